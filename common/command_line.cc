#include "common/command_line.h"
