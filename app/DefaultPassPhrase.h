// The pass phrase the program starts with, and that "Reset Key" puts back.
// It is a build setting (PANDREL_DEFAULT_PASSPHRASE in the CMake cache); the
// build makes the encrypted archive under its digest, so the two match.
#pragma once

#ifndef PANDREL_DEFAULT_PASSPHRASE
#error "PANDREL_DEFAULT_PASSPHRASE must be defined by the build"
#endif

const char* const kDefaultPassPhrase = PANDREL_DEFAULT_PASSPHRASE;
