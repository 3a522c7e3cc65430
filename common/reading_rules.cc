#include "common/reading_rules.h"
