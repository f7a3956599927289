// The progress bar's range rule, which both the progress window and the run's test stand-in follow.
#include "platform/progress_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/app_error.h"

namespace {

// Runs scripted calls against a fresh ProgressRange and checks every call's outcome as well as the
// final range. Each case in the table lists steps in order, and each step says which setter to
// call, with what value, and whether it must be refused. A refused step has to throw AppError with
// the progress bar's message; the others have to return normally. The case's last three numbers
// are the minimum, maximum and position expected once its steps are done.
struct Step {
    enum Kind { Min, Max, Position } kind;
    int value;
    bool refused = false;
};

struct RangeCase {
    const char* name;
    std::vector<Step> steps;
    int min;
    int max;
    int position;
};

class ProgressRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(ProgressRangeTest, FollowsTheBarsRules)
{
    ProgressRange range;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "step " << step.kind << " " << step.value);
        // Taken before the call so that the catch block can show that a refusal left no
        // half-applied change behind.
        const int min = range.Min(), max = range.Max(), position = range.Position();
        try {
            switch (step.kind) {
            case Step::Min: range.SetMin(step.value); break;
            case Step::Max: range.SetMax(step.value); break;
            case Step::Position: range.SetPosition(step.value); break;
            }
            EXPECT_FALSE(step.refused) << "taken";
        } catch (const AppError& error) {
            EXPECT_TRUE(step.refused) << error.what();
            EXPECT_STREQ(error.what(), "プロパティ TProgressBar の範囲を超えています");
            // A refused call changes nothing at all.
            EXPECT_EQ(range.Min(), min);
            EXPECT_EQ(range.Max(), max);
            EXPECT_EQ(range.Position(), position);
        }
    }
    EXPECT_EQ(range.Min(), GetParam().min);
    EXPECT_EQ(range.Max(), GetParam().max);
    EXPECT_EQ(range.Position(), GetParam().position);
}

using S = Step;

// An end that would cross the other is refused, while a position outside the range is only held at
// the nearer end: with 0..550, position 551 becomes 550. Equal ends are allowed, so maximum 0 is
// taken but maximum -1 is not. An empty step list shows the starting state, 0..100 at 0.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressRangeTest,
    testing::Values(
        RangeCase{"DesignersRange", {}, 0, 100, 0},
        RangeCase{"RunsRangeInTheRunsOrder", {{S::Min, 0}, {S::Max, 550}, {S::Position, 0}}, 0, 550, 0},
        RangeCase{"EmptyManifestIsRefused", {{S::Min, 0}, {S::Max, -1, true}}, 0, 100, 0},
        RangeCase{"MinimumAboveTheMaximumIsRefused", {{S::Position, 30}, {S::Min, 101, true}}, 0, 100, 30},
        RangeCase{"EqualEndsAreARange", {{S::Max, 0}, {S::Position, 1}}, 0, 0, 0},
        RangeCase{"PositionPastTheMaximumIsHeld", {{S::Max, 550}, {S::Position, 551}}, 0, 550, 550},
        RangeCase{"PositionBelowTheMinimumIsHeld", {{S::Min, 5}, {S::Position, -3}}, 5, 100, 5},
        RangeCase{"LoweredMaximumPullsThePositionDown", {{S::Position, 80}, {S::Max, 50}}, 0, 50, 50},
        RangeCase{"RaisedMinimumPushesThePositionUp", {{S::Position, 3}, {S::Min, 10}}, 10, 100, 10},
        RangeCase{"RefusalKeepsTheEarlierRange",
                  {{S::Max, 10}, {S::Position, 7}, {S::Min, 11, true}, {S::Max, -1, true}}, 0, 10, 7}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
