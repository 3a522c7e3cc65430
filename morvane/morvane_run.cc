#include "morvane/morvane_run.h"
