#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

// The median and the worst of `runs` runs of `run`, in milliseconds.
struct Timing
{
    double median = 0;
    double worst = 0;

    template <typename F>
    static Timing of(int runs, F &&run)
    {
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer clock;
            clock.start();
            run();
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        return {ms[ms.size() / 2], ms.back()};
    }
};
