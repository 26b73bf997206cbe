// list and extract: the commands that read an archive through the engine.
#include "embedded/SealCrypto.h"
#include "tools/pack/PackArchive.h"
#include "tools/pack/PackCipher.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackConsole.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackOptions.h"
#include "tools/pack/PackSeal.h"
#include "tools/pack/PackSecret.h"

#include <cstdio>

namespace {

// Parses the arguments (`count` positional ones, the first the archive) and
// opens the archive, deciphered when a pass phrase is given.  The exit status
// on failure, or -1 when open.
int OpenArchive(const PackArgs& args, size_t count, const char* usage, CPackOptions& options,
                CPackArchive& archive) {
  std::string error;
  if (!options.Parse(args, kPackPassPhraseOptions, {}, error)) {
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
  ZipBytes bytes;
  CPackWipeOnExit<ZipBytes> wipeBytes(bytes);
  if (!PackReadFile(path, bytes, error)) {
    return PackFail(error);
  }
  if (PackIsSealed(bytes)) {
    // A sealed archive is known by its magic and needs its pass phrase.
    ZipBytes plain;
    CPackWipeOnExit<ZipBytes> wipePlain(plain);
    if (!enciphered) {
      return PackFail(path + ": sealed; give its pass phrase");
    }
    if (!PackUnsealBytes(bytes, passPhrase, plain, error)) {
      return PackFail(path + ": " + error);
    }
    bytes.swap(plain);
  } else if (enciphered) {
    unsigned char key[16];
    PackMakeKey(passPhrase, key);
    ZipBytes plain = PackDecipher(bytes, key);
    SealWipe(key, sizeof(key));
    bytes.swap(plain);
  }
  return archive.Open(bytes, path, enciphered, error) ? -1 : PackFail(error);
}

}  // namespace

int PackListCommand(const PackArgs& args) {
  CPackOptions options;
  CPackArchive archive;
  const int status = OpenArchive(args, 1, "list takes <archive>", options, archive);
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
  const int status = OpenArchive(args, 2, "extract takes <archive> <dir>", options, archive);
  if (status >= 0) {
    return status;
  }
  std::string error;
  return PackExtractAll(archive, options.Positional()[1], error) ? 0 : PackFail(error);
}
