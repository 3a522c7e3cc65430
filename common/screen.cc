#include "common/screen.h"
