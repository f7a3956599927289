// The benchmarks' clock and medians.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

inline double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline LARGE_INTEGER Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now;
}

template <typename Work>
double Time(Work&& work)
{
    const LARGE_INTEGER from = Now();
    work();
    return Seconds(from, Now());
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// A ratio of two programs timed in the same turns: the median of the turns' own ratios, with the lowest and highest,
// so that a drift of the machine between turns moves the spread rather than the figure.
//   ratio run/limit: 1.08 (1.02-1.15 over 9 turns)
inline void PrintTurnRatio(const char* name, const std::vector<double>& numerators, const std::vector<double>& denominators)
{
    std::vector<double> ratios;
    for (std::size_t turn = 0; turn < numerators.size() && turn < denominators.size(); ++turn)
        if (denominators[turn] > 0)
            ratios.push_back(numerators[turn] / denominators[turn]);
    if (ratios.empty())
        return;
    const auto [lowest, highest] = std::minmax_element(ratios.begin(), ratios.end());
    std::printf("ratio %s: %.2f (%.2f-%.2f over %zu turns)\n", name, Median(ratios), *lowest, *highest, ratios.size());
}
