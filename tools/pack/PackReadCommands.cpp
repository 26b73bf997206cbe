// list and extract: the commands that read an archive through the engine.
#include "embedded/SealCrypto.h"
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackCipher.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackConsole.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackOptions.h"
#include "tools/pack/PackParallel.h"
#include "tools/pack/PackSeal.h"
#include "tools/pack/PackSecret.h"

#include <cstdio>

namespace {

// Parses the arguments (`count` positional ones, the first the archive,
// "-" for standard input; options of the pass phrase and `more`) and opens
// the archive, mapped in place, or deciphered when a pass phrase is given.
// The exit status on failure, or -1 when open.
int OpenArchive(const PackArgs& args, size_t count, const char* usage,
                const std::set<std::string>& more, CPackOptions& options, CPackArchive& archive) {
  std::string error;
  std::set<std::string> valued = kPackPassPhraseOptions;
  valued.insert(more.begin(), more.end());
  if (!options.Parse(args, valued, {}, error)) {
    return PackFail(error, 2);
  }
  if (options.Positional().size() != count) {
    return PackFail(usage, 2);
  }
  if (PackPassPhraseOptionCount(options) > 1) {
    return PackFail("give one of --passphrase-file and --passphrase-env", 2);
  }
  const std::string& path = options.Positional()[0];
  const bool enciphered = PackPassPhraseOptionCount(options) == 1;
  std::string passPhrase;
  CPackWipeOnExit<std::string> wipePhrase(passPhrase);
  if (enciphered && !PackPassPhraseFromOptions(options, passPhrase, error)) {
    return PackFail(error);
  }
  // Messages name standard input as such.
  const std::string shown = path == "-" ? "standard input" : path;
  CPackInput input;
  if (!input.Open(path, error)) {
    return PackFail(error);
  }
  // A file too large to map is read by the engine by name, as plain bytes.
  const unsigned char* bytes = input.Data();
  if (bytes == nullptr && enciphered) {
    return PackFail(shown + ": too large to be deciphered in memory");
  }
  if (bytes != nullptr && PackIsSealed(bytes, input.Size())) {
    // A sealed archive is known by its magic and needs its pass phrase.
    if (!enciphered) {
      return PackFail(shown + ": sealed; give its pass phrase");
    }
    std::unique_ptr<unsigned char[]> plain;
    size_t length = 0;
    if (!PackUnsealBytes(bytes, input.Size(), passPhrase, plain, length, error)) {
      return PackFail(shown + ": " + error);
    }
    input.Hold(std::move(plain), length);
  } else if (enciphered) {
    unsigned char key[16];
    PackMakeKey(passPhrase, key);
    input.Hold(PackDecipher(bytes, input.Size(), key));
    SealWipe(key, sizeof(key));
  }
  return archive.Open(std::move(input), shown, enciphered, error) ? -1 : PackFail(error);
}

}  // namespace

int PackListCommand(const PackArgs& args) {
  CPackOptions options;
  CPackArchive archive;
  const int status = OpenArchive(args, 1, "list takes <archive>", {}, options, archive);
  if (status >= 0) {
    return status;
  }
  std::vector<ZipMemberInfo> members;
  std::string error;
  if (!archive.Members(members, error)) {
    return PackFail(error);
  }
  for (const ZipMemberInfo& info : members) {
    PackWrite(stdout, PackListLine(info) + "\n");
  }
  return 0;
}

int PackExtractCommand(const PackArgs& args) {
  CPackOptions options;
  CPackArchive archive;
  const int status =
      OpenArchive(args, 2, "extract takes <archive> <dir>", {"--jobs"}, options, archive);
  if (status >= 0) {
    return status;
  }
  std::string error;
  unsigned jobs = PackDefaultJobs();
  if (options.Has("--jobs") && !PackParseJobs(options.Value("--jobs"), jobs, error)) {
    return PackFail(error, 2);
  }
  std::vector<std::string> errors;
  if (PackExtractAll(archive, options.Positional()[1], jobs, errors)) {
    return 0;
  }
  for (const std::string& line : errors) {
    PackFail(line);
  }
  return 1;
}
