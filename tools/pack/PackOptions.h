// A subcommand's arguments split into positional ones, options with a
// value and flags, against the options the subcommand knows.
#pragma once

#include "tools/pack/PackCommands.h"

#include <map>
#include <set>
#include <string>
#include <vector>

class CPackOptions {
 public:
  // `valued` and `flags` list the known option names ("--base").  FALSE,
  // with `error` saying why, for an unknown option or a missing value.
  bool Parse(const PackArgs& args, const std::set<std::string>& valued,
             const std::set<std::string>& flags, std::string& error);

  bool Has(const std::string& name) const {
    return m_values.count(name) != 0 || m_flags.count(name) != 0;
  }
  // The option's value (the last one when it is given more than once);
  // empty when it is not given.
  std::string Value(const std::string& name) const;
  // Every value the option is given, in the order given.
  std::vector<std::string> Values(const std::string& name) const;
  const std::vector<std::string>& Positional() const { return m_positional; }

 private:
  std::vector<std::string> m_positional;
  std::map<std::string, std::vector<std::string>> m_values;
  std::set<std::string> m_flags;
};

// The options that give the pass phrase.
extern const std::set<std::string> kPackPassPhraseOptions;
// How many of the pass phrase options are given (0 to 2).
int PackPassPhraseOptionCount(const CPackOptions& options);
// Reads the pass phrase the options name; FALSE (with `error`) when none or
// both are given, or it cannot be read.
bool PackPassPhraseFromOptions(const CPackOptions& options, std::string& passPhrase,
                               std::string& error);
// The workers of --jobs: a whole number from 1 to 256, digits only; FALSE
// (with `error`) for anything else.
bool PackParseJobs(const std::string& text, unsigned& jobs, std::string& error);
// Prints "pandrel-pack: <error>" and returns `status`.
int PackFail(const std::string& error, int status = 1);
