// The progress bar's range and position rules.
#include "platform/progress_range.h"

#include <algorithm>

#include "platform/app_error.h"

// Routes both range setters through SetRange, which checks the pair before assigning anything.
void ProgressRange::SetMin(int value)
{
    SetRange(value, max_);
}

void ProgressRange::SetMax(int value)
{
    SetRange(min_, value);
}

void ProgressRange::SetRange(int min, int max)
{
    if (max < min)
        throw PropertyRangeError("TProgressBar");
    min_ = min;
    max_ = max;
    // Lowering the maximum to 50 pulls position 80 down to 50; clamp requires min_ <= max_,
    // ensured above.
    position_ = std::clamp(position_, min_, max_);
}

void ProgressRange::SetPosition(int value)
{
    position_ = std::clamp(value, min_, max_);
}
