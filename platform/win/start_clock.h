// Stopwatches on the steps of the program's start, so that the benchmark can say where the start's time goes.
// Only the benchmark's copy of the program installs a clock; in the program users get, each stopwatch is one test
// of a null pointer.
#pragma once

#include <windows.h>

#include <array>

enum class StartStep {
    DllSearch,       // the DLL search restricted
    CommonControls,  // the common controls loaded and made ready
    Settings,        // the start-up routine: folders, registry, Launch enabled or not
    Fonts,           // the windows' fonts made
    Pictures,        // the title picture, the glyph and the icons found and drawn
    Windows,         // the main window and its controls made (less the steps above, which happen inside)
    Shown,           // the main window shown
    FirstPaint,      // every control painted for the first time
    Count
};

// The names the benchmark prints, in the order of the steps.
const char* StartStepName(StartStep step);

class StartClock {
public:
    // The clock the stopwatches charge; none in the program users get.
    static StartClock* installed;

    double Seconds(StartStep step) const;

private:
    friend class StartStopwatch;
    void Enter(StartStep step);
    void Leave();
    void Charge();

    std::array<LONGLONG, static_cast<std::size_t>(StartStep::Count)> ticks_{};
    std::array<StartStep, 16> open_{};
    std::size_t depth_ = 0;
    LONGLONG since_ = 0;
};

// Charges its scope's time to a step, less the time of the steps that are timed inside it (the controls' fonts are
// made while the window is being made), so that the steps add up to the whole.
class StartStopwatch {
public:
    explicit StartStopwatch(StartStep step) : clock_(StartClock::installed)
    {
        if (clock_ != nullptr)
            clock_->Enter(step);
    }
    ~StartStopwatch()
    {
        if (clock_ != nullptr)
            clock_->Leave();
    }
    StartStopwatch(const StartStopwatch&) = delete;
    StartStopwatch& operator=(const StartStopwatch&) = delete;

private:
    StartClock* clock_;
};
