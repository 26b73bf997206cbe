// Reading a file piece by piece for `create`: each piece opened, read from
// its place and closed by the worker that makes it, so that no worker holds
// more than a piece and any worker can take any piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reads `length` bytes of the file at `path` from `offset` into `into`;
// with `atEnd`, the file must end there.  FALSE, with `error` naming the
// file and the reason, when it cannot be read, is a folder, or is shorter
// (or, `atEnd`, longer) than it was when listed.
bool PackReadPiece(const std::string& path, uint64_t offset, size_t length, bool atEnd,
                   unsigned char* into, std::string& error);
