/*
 * Supplies timing and run-size helpers for benchmarks: a caller subtracts two clock readings,
 * collects the differences and reduces them to a median.
 */
#include "support/BenchClock.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace lorva::test {

double BenchSeconds()
{
    // The frequency is fixed while the system runs, so one query on the first call serves later
    // ones.
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

double Median(std::vector<double> samples)
{
    if (samples.empty()) {
        return 0.0;
    }
    std::sort(samples.begin(), samples.end());
    // Four samples give index 2, the third smallest; five give index 2 as well, the exact middle.
    return samples[samples.size() / 2];
}

bool SmallBenchRun(int argc, wchar_t** argv)
{
    wchar_t value[8] = {};
    return (argc == 2 && std::wstring(argv[1]) == L"--small") ||
           (GetEnvironmentVariableW(L"LORVA_BENCH_SMALL", value, 8) > 0 && std::wstring(value) == L"1");
}

} // namespace lorva::test
