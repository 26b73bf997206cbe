#include "platform/linux/WinFile.h"
