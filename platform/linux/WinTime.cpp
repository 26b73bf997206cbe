#include "platform/linux/WinTime.h"
