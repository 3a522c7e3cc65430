#include "tov/tov_run.h"
