// What the benchmarks time with: the performance counter in seconds and the median of a run's samples.
#pragma once

#include <vector>

namespace lorva::test {

// Seconds since an arbitrary start, from the performance counter.
double BenchSeconds();
// The middle sample (the upper one of an even count); 0 for none.
double Median(std::vector<double> samples);

} // namespace lorva::test
