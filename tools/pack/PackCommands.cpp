// create, encrypt and decrypt: the commands that write an archive file.
#include "tools/pack/PackCommands.h"

#include "tools/pack/PackCipher.h"
#include "tools/pack/PackCreate.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackOptions.h"
#include "tools/pack/PackTable.h"

#include <filesystem>

namespace {

bool AddFromTable(const CPackOptions& options, CZipWriter& writer, std::string& error) {
  const std::string table = options.Value("--table");
  std::string base = options.Value("--base");
  if (base.empty()) {
    base = std::filesystem::path(table).parent_path().string();
    base = base.empty() ? "." : base;
  }
  return PackAddTable(table, base, writer, error);
}

int Cipher(const PackArgs& args, bool encipher) {
  CPackOptions options;
  std::string error;
  if (!options.Parse(args, kPackPassPhraseOptions, {}, error)) {
    return PackFail(error, 2);
  }
  if (options.Positional().size() != 2) {
    return PackFail(std::string(encipher ? "encrypt" : "decrypt") + " takes <in> <out>", 2);
  }
  if (PackPassPhraseOptionCount(options) != 1) {
    return PackFail("give the pass phrase with one of --passphrase-file and --passphrase-env", 2);
  }
  std::string passPhrase;
  ZipBytes in;
  if (!PackPassPhraseFromOptions(options, passPhrase, error) ||
      !PackReadFile(options.Positional()[0], in, error)) {
    return PackFail(error);
  }
  unsigned char key[16];
  PackMakeKey(passPhrase, key);
  ZipBytes out = encipher ? PackEncipher(in, key) : PackDecipher(in, key);
  if (!encipher) {
    PackTrimZipPadding(out);
  }
  return PackWriteFile(options.Positional()[1], out, error) ? 0 : PackFail(error);
}

}  // namespace

int PackCreateCommand(const PackArgs& args) {
  CPackOptions options;
  std::string error;
  if (!options.Parse(args, {"--base", "--table"}, {"--store", "--deflate"}, error)) {
    return PackFail(error, 2);
  }
  const std::vector<std::string>& positional = options.Positional();
  const bool table = options.Has("--table");
  if (positional.empty() || (table ? positional.size() != 1 : positional.size() < 2)) {
    return PackFail(table ? "create --table takes <out.zip> alone"
                          : "create takes <out.zip> and at least one file or folder",
                    2);
  }
  if (options.Has("--store") && options.Has("--deflate")) {
    return PackFail("give one of --store and --deflate", 2);
  }
  CZipWriter writer;
  PackCreateOptions create;
  create.inputs.assign(positional.begin() + 1, positional.end());
  create.base = options.Value("--base");
  create.store = options.Has("--store");
  const bool added =
      table ? AddFromTable(options, writer, error) : PackAddInputs(create, writer, error);
  if (!added || !PackWriteFile(positional[0], writer.Build(), error)) {
    return PackFail(error);
  }
  return 0;
}

int PackEncryptCommand(const PackArgs& args) { return Cipher(args, true); }

int PackDecryptCommand(const PackArgs& args) { return Cipher(args, false); }
