// The contents the extraction is measured on, made from fixed seeds so that
// every run, native or under Wine, measures the same bytes.  Plain C++, so
// that the Windows timing program makes them too.
#pragma once

#include <cstddef>
#include <vector>

namespace bench {

// Words of a large made-up vocabulary in lines: deflates to about 20 %.
std::vector<unsigned char> MakeTextCorpus(size_t size);
// Fixed-size records of counters, codes and noise: deflates to about 47 %.
std::vector<unsigned char> MakeBinaryCorpus(size_t size);
// Words of a 16-word vocabulary with stray bytes, the original sample.
std::vector<unsigned char> MakeSampleCorpus(size_t size);

}  // namespace bench
