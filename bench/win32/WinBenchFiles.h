// Extraction to files by name in the Windows build: 1,000 small members
// in nested folders, one after another in different folders or ten after
// ten in one, and one deflated member of 16 MiB.
#pragma once

#include "bench/win32/Timing.h"

#include <vector>

void TimeFiles(std::vector<winbench::Timed>& results);
