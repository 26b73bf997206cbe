#include "platform/linux/WinCodePage.h"
