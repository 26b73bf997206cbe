#include "bench/Corpora.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace bench {
namespace {

// A small fixed generator, so that every run measures the same bytes.
class CRandom {
 public:
  explicit CRandom(uint64_t seed) : m_state(seed) {}
  uint32_t Next() {
    m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(m_state >> 33);
  }
  double Unit() { return Next() / 4294967296.0; }

 private:
  uint64_t m_state;
};

}  // namespace

// Text: 4,000 made-up words of one to three syllables, drawn with Zipf's
// law as words of a language are, in lines of about 70 characters with some
// punctuation.  Deflates to about 20 %.
std::vector<unsigned char> MakeTextCorpus(size_t size) {
  static const char* const syllables[] = {"ka", "ro", "mi", "te", "sa", "lo", "en",
                                          "ar", "is", "un", "po", "de", "ve", "na",
                                          "tu", "ri", "ho", "ba", "el", "qu"};
  const int kWords = 4000;
  CRandom random(1);
  std::vector<std::string> words;
  for (int i = 0; i < kWords; ++i) {
    const int parts = 1 + random.Next() % 3;
    std::string word;
    for (int k = 0; k < parts; ++k) word += syllables[random.Next() % 20];
    words.push_back(word);
  }
  std::vector<double> cumulative;
  double total = 0;
  for (int i = 0; i < kWords; ++i) cumulative.push_back(total += 1.0 / (i + 1));
  std::vector<unsigned char> bytes;
  bytes.reserve(size + 64);
  size_t column = 0;
  while (bytes.size() < size) {
    const double u = random.Unit() * total;
    const size_t pick =
        std::lower_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin();
    const std::string& word = words[std::min(pick, words.size() - 1)];
    bytes.insert(bytes.end(), word.begin(), word.end());
    column += word.size() + 1;
    const uint32_t mark = random.Next() % 100;
    if (mark < 6) bytes.push_back(',');
    if (mark >= 6 && mark < 10) bytes.push_back('.');
    if (column > 70) {
      bytes.push_back('\r');
      bytes.push_back('\n');
      column = 0;
    } else {
      bytes.push_back(' ');
    }
  }
  bytes.resize(size);
  return bytes;
}

// Binary: 16-byte records as a program's data files hold them: a rising
// little-endian counter, a type code, two bytes of noise, and padding that is
// mostly zero.  Deflates to about 47 %.
std::vector<unsigned char> MakeBinaryCorpus(size_t size) {
  CRandom random(2);
  std::vector<unsigned char> bytes;
  bytes.reserve(size + 16);
  uint32_t counter = 0;
  while (bytes.size() < size) {
    counter += 1 + random.Next() % 4;
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<unsigned char>(counter >> (8 * k)));
    bytes.push_back(static_cast<unsigned char>(random.Next() % 6));
    bytes.push_back(static_cast<unsigned char>(random.Next()));
    bytes.push_back(static_cast<unsigned char>(random.Next()));
    for (int k = 7; k < 16; ++k)
      bytes.push_back(random.Next() % 10 == 0 ? static_cast<unsigned char>(random.Next()) : 0);
  }
  bytes.resize(size);
  return bytes;
}

// The original sample: words of a 16-word vocabulary with stray bytes.
std::vector<unsigned char> MakeSampleCorpus(size_t size) {
  static const char* const words[] = {"archive ", "member ",       "central ", "directory ",
                                      "deflate ", "stream ",       "header ",  "local ",
                                      "record ",  "signature\r\n", "offset ",  "size ",
                                      "the ",     "of ",           "a ",       "zip "};
  std::vector<unsigned char> bytes;
  bytes.reserve(size);
  uint32_t state = 12345;
  while (bytes.size() < size) {
    state = state * 1103515245u + 12345u;
    const char* word = words[(state >> 16) & 15];
    for (const char* p = word; *p && bytes.size() < size; ++p) bytes.push_back(*p);
    // A few stray bytes keep the text from compressing too well.
    if (((state >> 8) & 7) == 0 && bytes.size() < size)
      bytes.push_back(static_cast<unsigned char>(state >> 24));
  }
  return bytes;
}

}  // namespace bench
