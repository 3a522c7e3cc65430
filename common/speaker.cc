#include "common/speaker.h"
