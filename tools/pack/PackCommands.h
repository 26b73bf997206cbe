// The packer's subcommands, each from its own arguments (those after the
// subcommand's name).  Each returns the exit status: 0 done, 1 bad input (one
// line on stderr naming the file and the reason), 2 a usage error.
#pragma once

#include <string>
#include <vector>

typedef std::vector<std::string> PackArgs;

int PackCreateCommand(const PackArgs& args);
int PackEncryptCommand(const PackArgs& args);
int PackDecryptCommand(const PackArgs& args);
int PackListCommand(const PackArgs& args);
int PackExtractCommand(const PackArgs& args);
int PackSealCommand(const PackArgs& args);
int PackUnsealCommand(const PackArgs& args);
int PackAppendResourcesCommand(const PackArgs& args);

// The --help text.
const char* PackUsage();
