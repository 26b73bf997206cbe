// seal and unseal, and the sealed-format helpers that list and extract use.
#include "tools/pack/PackSeal.h"

#include "embedded/Seal.h"
#include "embedded/SealedEmbeddedFile.h"
#include "tools/pack/PackCipher.h"
#include "tools/pack/PackCommands.h"
#include "tools/pack/PackFiles.h"
#include "tools/pack/PackOptions.h"
#include "tools/pack/PackSecret.h"

#include <cerrno>
#include <cstdlib>

namespace {

// The --iterations value: a whole number the format accepts.
bool ParseIterations(const CPackOptions& options, unsigned long& iterations, std::string& error) {
  iterations = kSealDefaultIterations;
  if (!options.Has("--iterations")) {
    return true;
  }
  const std::string text = options.Value("--iterations");
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  // strtoull alone is too lenient: it turns "-18446744073709551615" into 1, stops quietly at the
  // 'x' of "5000x" and gives 0 for empty text. Overflow shows in errno, which is why that was
  // cleared before the call.
  if (text.empty() || text[0] == '-' || *end != '\0' || errno != 0 || value < kSealMinIterations ||
      value > kSealMaxIterations) {
    error = "--iterations takes a whole number from " + std::to_string(kSealMinIterations) +
            " to " + std::to_string(kSealMaxIterations);
    return false;
  }
  // The bounds were tested on the wide type: unsigned long has 32 bits on Windows, and narrowing
  // first could have wrapped a huge number into the range.
  iterations = static_cast<unsigned long>(value);
  return true;
}

// Parses <in> <out> and the pass phrase (one fit to seal under, when
// sealing); reads the input.  The exit status on failure, or -1.
int Prepare(const PackArgs& args, bool sealing, const std::set<std::string>& valued,
            CPackOptions& options, std::string& passPhrase, ZipBytes& in) {
  const char* name = sealing ? "seal" : "unseal";
  std::string error;
  if (!options.Parse(args, valued,
                     sealing ? std::set<std::string>{"--deterministic"} : std::set<std::string>{},
                     error)) {
    return PackFail(error, 2);
  }
  if (options.Positional().size() != 2) {
    return PackFail(std::string(name) + " takes <in> <out>", 2);
  }
  if (PackPassPhraseOptionCount(options) != 1) {
    return PackFail("give the pass phrase with one of --passphrase-file and --passphrase-env", 2);
  }
  // The input is read only once the phrase has passed. The check for new phrases is skipped when
  // unsealing, so that data sealed under a phrase it would refuse can still be opened.
  if (!PackPassPhraseFromOptions(options, passPhrase, error) ||
      (sealing && !PackCheckNewPassPhrase(passPhrase, error)) ||
      !PackReadFile(options.Positional()[0], in, error)) {
    return PackFail(error);
  }
  return -1;
}

}  // namespace

bool PackIsSealed(const ZipBytes& bytes) { return PackIsSealed(bytes.data(), bytes.size()); }

bool PackIsSealed(const unsigned char* bytes, size_t size) {
  // The size is tested before the cast, which would keep only the low 32 bits: 0x100000010 bytes
  // would pass as 0x10. Anything longer than a DWORD can count is reported as not sealed.
  return size <= 0xFFFFFFFFu && SealHasMagic(bytes, static_cast<DWORD>(size)) != FALSE;
}

bool PackSealBytes(const ZipBytes& plain, const std::string& passPhrase, unsigned long iterations,
                   bool deterministic, ZipBytes& sealed, std::string& error) {
  if (plain.size() > kSealMaxPlainLength) {
    error = "too large to seal";
    return false;
  }
  CSealKey key;
  BYTE salt[kSealSaltSize];
  // The random salt is drawn only for SealSeal; the deterministic call takes none, so salt then
  // stays unset and must not be read.
  if (!key.SetPassPhrase(reinterpret_cast<const BYTE*>(passPhrase.data()),
                         static_cast<DWORD>(passPhrase.size())) ||
      (!deterministic && !SealRandom(salt, kSealSaltSize))) {
    error = "cannot make a key";
    return false;
  }
  // Sized in full beforehand, because the sealing calls write through a bare pointer and cannot
  // grow the vector.
  sealed.assign(SealSealedSize(static_cast<DWORD>(plain.size())), 0);
  const DWORD length = static_cast<DWORD>(plain.size());
  if (!(deterministic ? SealSealDeterministic(key, static_cast<DWORD>(iterations), plain.data(),
                                              length, sealed.data())
                      : SealSeal(key, salt, static_cast<DWORD>(iterations), plain.data(), length,
                                 sealed.data()))) {
    error = "the platform's cryptography failed";
    return false;
  }
  return true;
}

bool PackUnsealBytes(const unsigned char* sealed, size_t size, const std::string& passPhrase,
                     std::unique_ptr<unsigned char[]>& plain, size_t& length, std::string& error) {
  CSealKey key;
  CSealedEmbeddedFile file;
  if (!key.SetPassPhrase(reinterpret_cast<const BYTE*>(passPhrase.data()),
                         static_cast<DWORD>(passPhrase.size()))) {
    error = "out of memory";
    return false;
  }
  if (size > 0xFFFFFFFFu || !file.OpenSealedBytes(sealed, static_cast<DWORD>(size), key)) {
    // For SEAL_NOT_SEALED the header check holds the finer reason; the other failures have only
    // the status to tell.
    error = file.GetStatus() == SEAL_NOT_SEALED ? SealHeaderCheckText(file.GetHeaderCheck())
                                                : SealStatusText(file.GetStatus());
    return false;
  }
  // The file's own buffer, taken over: no second copy of the plain text.
  length = static_cast<size_t>(file.GetLength());
  // plain frees with delete[], so the detached block has to come from new[]. From here the caller
  // owns it, and wiping it is the caller's task.
  plain.reset(file.DetachBuffer());
  return true;
}

bool PackUnsealBytes(const ZipBytes& sealed, const std::string& passPhrase, ZipBytes& plain,
                     std::string& error) {
  std::unique_ptr<unsigned char[]> block;
  size_t length = 0;
  if (!PackUnsealBytes(sealed.data(), sealed.size(), passPhrase, block, length, error)) {
    return false;
  }
  // Done before assign, which may move to a larger block and free the old one with its plain text
  // still in it.
  PackWipe(plain);
  plain.assign(block.get(), block.get() + length);
  // unique_ptr only frees the block, so its copy of the plain text is overwritten by hand first.
  SealWipe(block.get(), length);
  return true;
}

int PackSealCommand(const PackArgs& args) {
  CPackOptions options;
  std::string passPhrase;
  // Declared after the string it guards: locals are destroyed in reverse order, so the wipe runs
  // while the string still exists, on early returns too.
  CPackWipeOnExit<std::string> wipePhrase(passPhrase);
  ZipBytes in;
  CPackWipeOnExit<ZipBytes> wipeIn(in);
  std::set<std::string> valued = kPackPassPhraseOptions;
  valued.insert("--iterations");
  const int status = Prepare(args, true, valued, options, passPhrase, in);
  if (status >= 0) {
    return status;
  }
  std::string error;
  unsigned long iterations = 0;
  if (!ParseIterations(options, iterations, error)) {
    return PackFail(error, 2);
  }
  ZipBytes out;
  if (!PackSealBytes(in, passPhrase, iterations, options.Has("--deterministic"), out, error)) {
    return PackFail(options.Positional()[0] + ": " + error);
  }
  return PackWriteFile(options.Positional()[1], out, error) ? 0 : PackFail(error);
}

int PackUnsealCommand(const PackArgs& args) {
  CPackOptions options;
  std::string passPhrase;
  CPackWipeOnExit<std::string> wipePhrase(passPhrase);
  ZipBytes in;
  const int status = Prepare(args, false, kPackPassPhraseOptions, options, passPhrase, in);
  if (status >= 0) {
    return status;
  }
  std::string error;
  ZipBytes out;
  // Here the output is the plain text, so it is wiped and the sealed input is not; sealing does it
  // the other way round.
  CPackWipeOnExit<ZipBytes> wipeOut(out);
  if (!PackUnsealBytes(in, passPhrase, out, error)) {
    return PackFail(options.Positional()[0] + ": " + error);
  }
  // Plain text is readable by its owner only.
  return PackWriteFile(options.Positional()[1], out, error, true) ? 0 : PackFail(error);
}
