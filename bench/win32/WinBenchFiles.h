// Extraction to files by name in the Windows build: 1,000 small members
// into new names and over the files of a run before, in nested folders and
// ten after ten in one, and one deflated member of 16 MiB.
#pragma once

#include "bench/win32/Timing.h"

#include <vector>

void TimeFiles(std::vector<winbench::Timed>& results);
