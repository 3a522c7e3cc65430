#include "common/terminal.h"
