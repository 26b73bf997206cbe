#include "platform/linux/WinResource.h"
