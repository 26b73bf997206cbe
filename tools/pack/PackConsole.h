// The packer's text in and out, UTF-8 inside on every system.  On Windows
// the command line is read as UTF-16 and turned into UTF-8, and text for a
// console is written to it as UTF-16, so that any name shows as it is;
// text for a file or a pipe is written as its UTF-8 bytes.
#pragma once

#include "tools/pack/PackCommands.h"

#include <cstdio>
#include <string>

// The arguments after the program's name, as UTF-8.  On Windows they are
// read again from the process's UTF-16 command line (`argv` holds the ANSI
// code page's lossy form); elsewhere they are `argv` as it is.
PackArgs PackCommandLine(int argc, char** argv);

// The value of the environment variable `name`, as UTF-8 (on Windows read
// as UTF-16, so that a pass phrase gives the same bytes, and so the same
// key, as on Linux); FALSE when it is not set.
bool PackEnvironmentValue(const std::string& name, std::string& value);

// Writes `text` (UTF-8) to `stream`, which is stdout or stderr.
void PackWrite(std::FILE* stream, const std::string& text);
