// The progress bar's rules for its range and position, as the progress window and its test stand-in both obey them.
#pragma once

class ProgressRange {
public:
    // A minimum above the maximum, or a maximum below the minimum, throws PropertyRangeError("TProgressBar") and
    // leaves range and position as they were; otherwise the position is moved inside the new range.
    void SetMin(int value);
    void SetMax(int value);
    // A position outside the range is held at its nearer end.
    void SetPosition(int value);

    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    // At either end of the range.
    bool AtEnd() const { return position_ == min_ || position_ == max_; }

private:
    void SetRange(int min, int max);

    // The range the window designer left on the bar.
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};
