#include "common/banners.h"
