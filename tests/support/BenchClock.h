// What the benchmarks time with: the performance counter in seconds and the median of a run's samples;
// and whether a run is the test command's smoke run on small inputs.
#pragma once

#include <vector>

namespace lorva::test {

// Seconds since an arbitrary start, from the performance counter.
double BenchSeconds();
// The middle sample (the upper one of an even count); 0 for none.
double Median(std::vector<double> samples);
// The smoke run: the only argument is --small, or LORVA_BENCH_SMALL is 1.
bool SmallBenchRun(int argc, wchar_t** argv);

} // namespace lorva::test
