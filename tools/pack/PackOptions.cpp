/*
 * Sorts a subcommand's arguments against the option names it passes in, then answers queries from
 * what was stored. Parse has to succeed before the queries mean anything, as a failed run leaves
 * the arguments gathered so far. The pass phrase and job count helpers report trouble through
 * `error`, and PackFail prints such a message and hands its status back.
 */
#include "tools/pack/PackOptions.h"

#include "tools/pack/PackCipher.h"
#include "tools/pack/PackConsole.h"

#include <cstdio>

const std::set<std::string> kPackPassPhraseOptions = {"--passphrase-file", "--passphrase-env"};

bool CPackOptions::Parse(const PackArgs& args, const std::set<std::string>& valued,
                         const std::set<std::string>& flags, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" or "-x" counts as positional, while "--" by itself goes on to be looked up as an
    // option name.
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      m_positional.push_back(arg);
    } else if (flags.count(arg) != 0) {
      m_flags.insert(arg);
    } else if (valued.count(arg) == 0) {
      error = "unknown option " + arg;
      return false;
    } else if (i + 1 == args.size()) {
      error = arg + " needs a value";
      return false;
    } else {
      // The next argument is taken unchecked, even one starting with "--"; ++i keeps the loop from
      // reading it again.
      m_values[arg].push_back(args[++i]);
    }
  }
  return true;
}

std::string CPackOptions::Value(const std::string& name) const {
  const auto found = m_values.find(name);
  // A name enters the map only along with a value, so back() has an element to return.
  return found == m_values.end() ? std::string() : found->second.back();
}

std::vector<std::string> CPackOptions::Values(const std::string& name) const {
  const auto found = m_values.find(name);
  return found == m_values.end() ? std::vector<std::string>() : found->second;
}

int PackPassPhraseOptionCount(const CPackOptions& options) {
  return (options.Has("--passphrase-file") ? 1 : 0) + (options.Has("--passphrase-env") ? 1 : 0);
}

bool PackPassPhraseFromOptions(const CPackOptions& options, std::string& passPhrase,
                               std::string& error) {
  if (PackPassPhraseOptionCount(options) != 1) {
    error = "give the pass phrase with one of --passphrase-file and --passphrase-env";
    return false;
  }
  return PackReadPassPhrase(options.Value("--passphrase-file"), options.Value("--passphrase-env"),
                            passPhrase, error);
}

bool PackParseJobs(const std::string& text, unsigned& jobs, std::string& error) {
  unsigned value = 0;
  // Longer text fails even with leading zeros, as "0008" does; whatever `value` wraps to then no
  // longer matters.
  bool ok = !text.empty() && text.size() <= 3;
  for (const char c : text) {
    ok = ok && c >= '0' && c <= '9';
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (!ok || value < 1 || value > 256) {
    error = "--jobs takes a whole number from 1 to 256, not \"" + text + "\"";
    return false;
  }
  jobs = value;
  return true;
}

int PackFail(const std::string& error, int status) {
  PackWrite(stderr, "pandrel-pack: " + error + "\n");
  if (status == 2) {
    std::fprintf(stderr, "Try 'pandrel-pack --help'.\n");
  }
  return status;
}
