// Shared by the fixture generator and the tests.
#pragma once

// The pass phrase whose MD5 digest enciphers the "DEMOENC" resource.
constexpr const char* kFixturePassPhrase = "Otters sing at twelve";
