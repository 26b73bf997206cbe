// create, encrypt and decrypt: the commands that write an archive file.
#include "tools/pack/PackCommands.h"

#include "embedded/SealCrypto.h"
#include "tools/pack/PackCipher.h"
#include "tools/pack/PackCreate.h"
#include "tools/pack/PackDeflate.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackOptions.h"
#include "tools/pack/PackPath.h"
#include "tools/pack/PackSelect.h"
#include "tools/pack/PackSecret.h"
#include "tools/pack/PackStream.h"
#include "tools/pack/PackTable.h"

namespace {

// The base handed to PackAddTable is --base when given, else the folder holding the table: `lists`
// for `lists/all.txt`. A bare `all.txt` has an empty parent path, which becomes ".".
bool AddFromTable(const CPackOptions& options, CZipWriter& writer, std::string& error) {
  const std::string table = options.Value("--table");
  std::string base = options.Value("--base");
  if (base.empty()) {
    base = PackPathText(PackPath(table).parent_path());
    base = base.empty() ? "." : base;
  }
  return PackAddTable(table, base, writer, error);
}

// --store, --deflate and --best choose how files are written: one at most.
bool MethodOptions(const CPackOptions& options, std::string& error) {
  // --best sets a level, not a method, so it is not counted: `--deflate --best` gives 1 and
  // passes, while `--store --best` also gives 1 and needs the second test.
  const int given = (options.Has("--store") ? 1 : 0) + (options.Has("--deflate") ? 1 : 0);
  if (given > 1 || (options.Has("--store") && options.Has("--best"))) {
    error = options.Has("--best") ? "give one of --store and --best"
                                  : "give one of --store and --deflate";
    return false;
  }
  // The table branch of PackCreateCommand returns before it uses the level or the worker count, so
  // accepting these options would drop them silently.
  if (options.Has("--table") && (options.Has("--best") || options.Has("--jobs"))) {
    // The table names each member's method, for an archive that must come
    // out exactly so.
    error = "--best and --jobs apply to files and folders, not to --table";
    return false;
  }
  return true;
}

// --exclude and --include: globs, for files and folders (a table lists its
// members one by one).
bool PatternOptions(const CPackOptions& options, std::string& error) {
  for (const char* option : {"--exclude", "--include"}) {
    if (options.Has("--table") && options.Has(option)) {
      error = std::string(option) + " applies to files and folders, not to --table";
      return false;
    }
    // Checking globs before any input is looked at makes a bad one a usage error (status 2).
    // PackPatternProblem returns an empty text for a good pattern; otherwise its text has to read
    // on from "the pattern".
    for (const std::string& pattern : options.Values(option)) {
      const std::string problem = PackPatternProblem(pattern);
      if (!problem.empty()) {
        error = std::string(option) + " \"" + pattern + "\": the pattern " + problem;
        return false;
      }
    }
  }
  return true;
}

// Both directions share these steps; `encipher` picks the messages, the phrase check, the trimming
// and the output's permissions. Usage errors return 2 before the phrase or the input is read. The
// output is written last, so an earlier failure leaves its path untouched.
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
  // Set up before the phrase is read, so that each later return wipes it. Being declared after the
  // string, the wiper is destroyed first, while the string still exists.
  CPackWipeOnExit<std::string> wipePhrase(passPhrase);
  if (!PackPassPhraseFromOptions(options, passPhrase, error) ||
      (encipher && !PackCheckNewPassPhrase(passPhrase, error))) {
    return PackFail(error);
  }
  // The plain side: the input of encrypt, the output of decrypt.
  ZipBytes in;
  CPackWipeOnExit<ZipBytes> wipeIn(in);
  if (!PackReadFile(options.Positional()[0], in, error)) {
    return PackFail(error);
  }
  unsigned char key[16];
  PackMakeKey(passPhrase, key);
  ZipBytes out = encipher ? PackEncipher(in, key) : PackDecipher(in, key);
  CPackWipeOnExit<ZipBytes> wipeOut(out);
  // A return added between PackMakeKey and this line would leave the key on the stack.
  SealWipe(key, sizeof(key));
  // An archive of 100 bytes is enciphered as 104 and deciphers to 104, the last four zeros; they
  // are cut here. Content without a ZIP end record keeps its padding: 13 bytes of text come back
  // as 16.
  if (!encipher) {
    PackTrimZipPadding(out);
  }
  // Deciphered bytes are readable by their owner only.
  return PackWriteFile(options.Positional()[1], out, error, !encipher) ? 0 : PackFail(error);
}

}  // namespace

int PackCreateCommand(const PackArgs& args) {
  CPackOptions options;
  std::string error;
  if (!options.Parse(args, {"--base", "--table", "--jobs", "--exclude", "--include"},
                     {"--store", "--deflate", "--best"}, error)) {
    return PackFail(error, 2);
  }
  const std::vector<std::string>& positional = options.Positional();
  const bool table = options.Has("--table");
  if (positional.empty() || (table ? positional.size() != 1 : positional.size() < 2)) {
    return PackFail(table ? "create --table takes <out.zip> alone"
                          : "create takes <out.zip> and at least one file or folder",
                    2);
  }
  PackCreateOptions create;
  // PackParseJobs writes into `create`; without --jobs the count stays 0, one worker per
  // processor.
  if (!MethodOptions(options, error) || !PatternOptions(options, error) ||
      (options.Has("--jobs") && !PackParseJobs(options.Value("--jobs"), create.jobs, error))) {
    return PackFail(error, 2);
  }
  if (table) {
    CZipWriter writer;
    if (!AddFromTable(options, writer, error) ||
        !(positional[0] == "-" ? PackWriteStandardOutput(writer.Build(), error)
                               : PackWriteFile(positional[0], writer.Build(), error))) {
      return PackFail(error);
    }
    return 0;
  }
  create.inputs.assign(positional.begin() + 1, positional.end());
  create.base = options.Value("--base");
  create.store = options.Has("--store");
  create.excludes = options.Values("--exclude");
  create.includes = options.Values("--include");
  create.level = options.Has("--best") ? kPackBestLevel : kPackDefaultLevel;
  return PackCreateArchive(create, positional[0], error) ? 0 : PackFail(error);
}

int PackEncryptCommand(const PackArgs& args) { return Cipher(args, true); }

int PackDecryptCommand(const PackArgs& args) { return Cipher(args, false); }
