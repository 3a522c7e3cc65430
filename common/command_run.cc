#include "common/command_run.h"
