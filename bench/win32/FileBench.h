// Extraction to files by name, timed in the Windows build.
#pragma once

#include <vector>

#include "bench/win32/Timing.h"

// Times 1,000 small members extracted by name: into new names, and over the
// files a previous run left.
void TimeFileReplacement(std::vector<winbench::Timed>& results);
