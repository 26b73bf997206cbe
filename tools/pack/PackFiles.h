// Whole-file reads and writes for the packer.  Failures come back as one
// line of text that names the file and the reason.
#pragma once

#include "tools/zipwriter/ZipWriter.h"

#include <cstdint>
#include <string>

// Reads the whole of `path` into `bytes`.
bool PackReadFile(const std::string& path, ZipBytes& bytes, std::string& error);
// Writes `bytes` as the whole of `path`, replacing it; with `privateMode`
// the file is readable by its owner only.  The bytes go to a new file of
// their own in the same folder, which takes the name only when written
// whole: a failure leaves `path` as it was (it may be the input just read)
// and no partial file.
bool PackWriteFile(const std::string& path, const ZipBytes& bytes, std::string& error,
                   bool privateMode = false);
// Makes a new file of its own beside `path`, for writing, with `mode`
// (O_EXCL: never one another run made), and names it in `partial`
// ("<path>.partial-<process>-<n>"); its descriptor, or -1 with errno set.
int PackOpenPartial(const std::string& path, int mode, std::string& partial);
// "<path>: <reason of errno>", the path shown on one line (PackShownName).
std::string PackSystemError(const std::string& path);
// Sets the access and modification times of `path` (seconds since 1970,
// UTC), where the file system lets it; a failure is not reported, the file
// then keeps the present time.  On Windows a folder keeps its time.
void PackSetModified(const std::string& path, int64_t unixTime);
