// The Windows timing program's in-place reads (WinInPlace.cpp).
#pragma once

#include <vector>

#include "bench/win32/Timing.h"

void TimeInPlace(std::vector<winbench::Timed>& results);
