#include "platform/linux/WinMbString.h"
