// The start's stopwatches.
#include "platform/win/start_clock.h"

StartClock* StartClock::installed = nullptr;

namespace {

LONGLONG Ticks()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

}  // namespace

const char* StartStepName(StartStep step)
{
    switch (step) {
    case StartStep::DllSearch: return "DLL search restricted";
    case StartStep::CommonControls: return "common controls ready";
    case StartStep::Settings: return "start-up routine (settings, folders)";
    case StartStep::Fonts: return "fonts made";
    case StartStep::Pictures: return "pictures and icons drawn";
    case StartStep::Windows: return "window and controls made";
    case StartStep::Shown: return "window shown";
    case StartStep::FirstPaint: return "first paint";
    case StartStep::Count: break;
    }
    return "?";
}

double StartClock::Seconds(StartStep step) const
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks_[static_cast<std::size_t>(step)]) / static_cast<double>(frequency.QuadPart);
}

// The time since the last change of step goes to the innermost open one.
void StartClock::Charge()
{
    const LONGLONG now = Ticks();
    // Deeper than the steps ever nest, the time goes to the deepest one kept.
    const std::size_t innermost = depth_ < open_.size() ? depth_ : open_.size();
    if (innermost > 0)
        ticks_[static_cast<std::size_t>(open_[innermost - 1])] += now - since_;
    since_ = now;
}

void StartClock::Enter(StartStep step)
{
    Charge();
    if (depth_ < open_.size())
        open_[depth_] = step;
    ++depth_;
}

void StartClock::Leave()
{
    Charge();
    if (depth_ > 0)
        --depth_;
}
