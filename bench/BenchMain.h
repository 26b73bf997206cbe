// Each group of benchmarks registers its systems side by side, in the
// order they run, and the ratios that compare them.
#pragma once

#include <vector>

#include "bench/RatioReport.h"

namespace bench {

// "Twice zlib" is a target only where bare libdeflate leads bare zlib by at
// least this much: elsewhere (the binary corpus, about 1.7 times) no reader
// built on libdeflate could meet it, and 0.90 of libdeflate is the target.
const double kLeadForTwiceZlib = 2.3;

void RegisterDescribe(std::vector<Ratio>& ratios);
void RegisterExtract(std::vector<Ratio>& ratios);
void RegisterExtractFiles(std::vector<Ratio>& ratios);
void RegisterFile(std::vector<Ratio>& ratios);
void RegisterDigest(std::vector<Ratio>& ratios);
void RegisterDecrypt(std::vector<Ratio>& ratios);
void RegisterSeal(std::vector<Ratio>& ratios);
void RegisterLimits(std::vector<Ratio>& ratios);
void RegisterPack(std::vector<Ratio>& ratios);
void RegisterInPlace(std::vector<Ratio>& ratios);
// The archive sizes of the packing benchmarks against zip's; returns the
// number of size targets missed.
int PrintPackSizes();

}  // namespace bench
