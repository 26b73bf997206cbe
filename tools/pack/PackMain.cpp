// pandrel-pack: makes the archive resources a program embeds, enciphers
// and deciphers them, and lists and extracts them through the library's own
// zip reader engine.  See PackUsage.cpp for the commands.
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackConsole.h"
#include "tools/pack/PackOptions.h"

#include <cstdio>
#include <cstring>

namespace {

struct PackCommand {
  const char* name;
  int (*run)(const PackArgs& args);
};

const PackCommand kCommands[] = {
    {"create", PackCreateCommand},   {"encrypt", PackEncryptCommand},
    {"decrypt", PackDecryptCommand}, {"list", PackListCommand},
    {"extract", PackExtractCommand}, {"seal", PackSealCommand},
    {"unseal", PackUnsealCommand},   {"append-resources", PackAppendResourcesCommand},
};

bool AsksForHelp(const PackArgs& args) {
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const PackArgs args = PackCommandLine(argc, argv);
  if (args.empty()) {
    return PackFail("no command given", 2);
  }
  if (args[0] == "--version") {
    std::printf("pandrel-pack (Pandrel) %s\n", PANDREL_VERSION);
    return 0;
  }
  if (args[0] == "help" || AsksForHelp(args)) {
    std::fputs(PackUsage(), stdout);
    return 0;
  }
  for (const PackCommand& command : kCommands) {
    if (args[0] == command.name) {
      return command.run(PackArgs(args.begin() + 1, args.end()));
    }
  }
  return PackFail("unknown command " + args[0], 2);
}
