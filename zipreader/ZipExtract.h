// Member extraction into memory, an OS file handle or a named file
// (ZipArchive::Extract).  The directories and the checks of a named target
// are in ZipTargetPath.h, the write-then-replace of a named file in
// ZipReplacement.h.
#pragma once

#include "zipreader/ZipArchiveHandle.h"
#include "zipreader/ZipTargetPath.h"
