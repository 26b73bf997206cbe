// append-resources: the bytes of a program's resource table appended to the
// linked program (see ElfAppend.h), as the build's CMake functions run it.
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackOptions.h"

#ifndef _WIN32
#include "platform/linux/AppendedResources.h"
#include "tools/pack/ElfAppend.h"

#include <cstdio>
#endif

namespace {
const char kUsage[] =
    "usage: pandrel-pack append-resources <program> <section> [--remove-on-failure] <files>...";
}  // namespace

int PackAppendResourcesCommand(const PackArgs& args) {
  CPackOptions options;
  std::string error;
  if (!options.Parse(args, {}, {"--remove-on-failure"}, error)) return PackFail(error, 2);
  const std::vector<std::string>& positional = options.Positional();
  if (positional.size() < 2) return PackFail(kUsage, 2);
#ifdef _WIN32
  return PackFail("append-resources: only for Linux programs, which this packer does not build", 2);
#else
  const std::string& program = positional[0];
  const std::string& section = positional[1];
  if (section.compare(0, sizeof kAppendedSectionPrefix - 1, kAppendedSectionPrefix) != 0)
    return PackFail(
        std::string("append-resources: the section's name starts with ") + kAppendedSectionPrefix,
        2);
  const std::vector<std::string> files(positional.begin() + 2, positional.end());
  if (ElfAppendResources(program, section, files, error)) return 0;
  // A build removes a program it could not complete, so that the next
  // build links it again rather than taking it as up to date.
  if (options.Has("--remove-on-failure") && std::remove(program.c_str()) == 0)
    error += " (the program is removed)";
  return PackFail(error);
#endif
}
