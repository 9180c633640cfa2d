#include "headless/HeadlessBackend.h"
