// The progress window TForm3: its layout, the range rules of its bar, and what Cancel, Esc and the close box do.
#include "installer/Unit3.h"

#include <gtest/gtest.h>

#include <array>

#include "installer/setup_run.h"
#include "platform/app_error.h"
#include "platform/win/application.h"
#include "platform/win/user_interface_win.h"
#include "tests/harness/window_probe.h"
#include "tests/wine/box_watcher.h"
#include "tests/wine/designers_frame.h"

namespace {

// Builds a fresh TForm3 for each test and compares two views of its bar: what the form answers
// through Position() and what the native control answers to progress-bar messages. Range tests
// start from the design range of 0 to 100, so the order of SetMin and SetMax decides which call is
// refused. The Cancel, Esc and close box tests read process-wide flags that outlive the form,
// which is why ResetProcessState runs first. The last test stands outside the fixture and gets its
// form through WinUserInterface.
class ProgressWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        Application.Initialize();
        ResetProcessState();
    }

    std::pair<int, int> Range() const
    {
        // With a structure in lParam the control fills in both limits; FALSE only chooses which
        // one the unused return value carries.
        PBRANGE range{};
        SendMessageW(form.ProgressBar1.Handle(), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
        return {range.iLow, range.iHigh};
    }

    // Constructed with the fixture object, so it exists before SetUp runs.
    TForm3 form{nullptr};
};

TEST_F(ProgressWindowTest, WindowIsTheDesignersSizeCaptionAndStyle)
{
    const HWND window = form.Handle();
    EXPECT_EQ(ClassOf(window), "TForm3");
    EXPECT_EQ(TextOf(window), "セットアップ中");
    ExpectDesignersFrame(window, 288, 79);
    EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(IsWindowVisible(window));  // until the run shows it
    ExpectCentredOnTheScreen(window);
}

TEST_F(ProgressWindowTest, ControlsAreWhereTheDesignerPutThem)
{
    const HWND bar = GetDlgItem(form.Handle(), TForm3::kProgressBar1);
    const HWND cancel = GetDlgItem(form.Handle(), TForm3::kBitBtn1);
    EXPECT_EQ(bar, form.ProgressBar1.Handle());
    EXPECT_EQ(cancel, form.BitBtn1.Handle());
    EXPECT_EQ(ClassOf(bar), "msctls_progress32");
    // Left, top, width and height: the bar ends at 19 + 16 = 35, above the button's top at 47.
    EXPECT_EQ(PlaceOf(bar), (std::array<LONG, 4>{8, 19, 273, 16}));
    EXPECT_EQ(ClassOf(cancel), "Button");
    EXPECT_EQ(TextOf(cancel), "キャンセル");
    EXPECT_EQ(PlaceOf(cancel), (std::array<LONG, 4>{107, 47, 75, 25}));
}

TEST_F(ProgressWindowTest, DesignRangeIsZeroToHundred)
{
    EXPECT_EQ(Range(), std::make_pair(0, 100));
    EXPECT_EQ(form.Position(), 0);
}

TEST_F(ProgressWindowTest, RunsRangeIsTakenInTheRunsOrder)
{
    form.SetMin(0);
    form.SetMax(550);
    form.SetPosition(0);
    EXPECT_EQ(Range(), std::make_pair(0, 550));
    EXPECT_EQ(form.Position(), 0);
}

struct RangeCase {
    const char* name;
    int min;
    int max;  // applied after min
};

class RefusedRanges : public ProgressWindowTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(RefusedRanges, MaximumBelowMinimumIsRefusedWithThePropertyErrorAndChangesNothing)
{
    // A position other than 0 shows up a refusal that resets the bar.
    form.SetPosition(40);
    // What the bar showed and answered right before the call that is refused.
    auto range = Range();
    int position = form.Position();
    bool refused = false;
    try {
        // An accepted minimum is a change of its own, so the expected values are read again after
        // it: with 5 and -100 they become 5 to 100. If SetMin itself throws, the values read
        // before the try still apply.
        form.SetMin(GetParam().min);
        range = Range();
        position = form.Position();
        form.SetMax(GetParam().max);
    } catch (const AppError& error) {
        refused = true;
        EXPECT_STREQ(error.what(), "プロパティ TProgressBar の範囲を超えています");
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(Range(), range);
    EXPECT_EQ(form.Position(), position);
    EXPECT_EQ(SendMessageW(form.ProgressBar1.Handle(), PBM_GETPOS, 0, 0), position);
}

// 0 and -1 fail in SetMax. 101 already fails in SetMin, being above the design maximum of 100, so
// 200 is never applied. 5 is accepted, then -100 is refused.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedRanges,
                         testing::Values(RangeCase{"EmptyManifest", 0, -1}, RangeCase{"MinimumAboveDesignMaximum", 101, 200},
                                         RangeCase{"MaximumFarBelow", 5, -100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgressWindowTest, RefusedMaximumLeavesTheRangeAsItWas)
{
    form.SetMin(0);
    EXPECT_THROW(form.SetMax(-1), AppError);
    EXPECT_EQ(Range(), std::make_pair(0, 100));
    EXPECT_THROW(form.SetMin(101), AppError);
    EXPECT_EQ(Range(), std::make_pair(0, 100));
}

TEST_F(ProgressWindowTest, MinimumEqualToMaximumIsAccepted)
{
    // Only a maximum strictly below the minimum is refused; 0 to 0 is a valid, empty range.
    form.SetMin(0);
    form.SetMax(0);
    EXPECT_EQ(Range(), std::make_pair(0, 0));
}

struct PositionCase {
    int min;
    int max;
    int asked;
    int held;
};

class PositionsHeld : public ProgressWindowTest, public testing::WithParamInterface<PositionCase> {};

TEST_P(PositionsHeld, PositionOutsideTheRangeIsHeldAtItsEnd)
{
    // For 10 and 20 the minimum is checked against the design maximum of 100 first, then 20
    // against the new minimum.
    form.SetMin(GetParam().min);
    form.SetMax(GetParam().max);
    form.SetPosition(GetParam().asked);
    EXPECT_EQ(form.Position(), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Cases, PositionsHeld,
                         testing::Values(PositionCase{0, 550, 300, 300}, PositionCase{0, 550, 550, 550},
                                         PositionCase{0, 550, 551, 550}, PositionCase{0, 550, -1, 0},
                                         PositionCase{10, 20, 5, 10}, PositionCase{10, 20, 25, 20},
                                         PositionCase{0, 0, 1, 0}));

TEST_F(ProgressWindowTest, AdvancingByOnePastTheEndStaysFull)
{
    form.SetMin(0);
    form.SetMax(2);
    form.SetPosition(0);
    std::vector<int> positions;
    // Three steps over a range of two: 1, 2, then the request for 3 is held at 2.
    for (int line = 0; line < 3; ++line) {
        form.SetPosition(form.Position() + 1);
        positions.push_back(form.Position());
    }
    EXPECT_EQ(positions, (std::vector<int>{1, 2, 2}));
}

// Asks the native control, which may lag behind form.Position().
int DrawnPosition(const TForm3& form)
{
    return static_cast<int>(SendMessageW(form.ProgressBar1.Handle(), PBM_GETPOS, 0, 0));
}

// The bar is redrawn at most every tenth of a second, but the position asked for is always answered, the
// drawn bar is full at the end of a run, and it catches up with the next step once the interval has passed.
TEST_F(ProgressWindowTest, DrawnBarFollowsTheRunAndEndsFull)
{
    form.SetMin(0);
    form.SetMax(550);
    form.SetPosition(0);
    form.Show();
    for (int line = 0; line < 300; ++line)
        form.SetPosition(form.Position() + 1);
    EXPECT_EQ(form.Position(), 300);
    // Longer than the redraw interval, so the very next step has to be drawn.
    Sleep(250);
    form.SetPosition(form.Position() + 1);
    EXPECT_EQ(DrawnPosition(form), 301);
    // No pause before the check: reaching the maximum must draw the bar at once, whatever the
    // interval.
    while (form.Position() < 550)
        form.SetPosition(form.Position() + 1);
    EXPECT_EQ(DrawnPosition(form), 550);
}

TEST_F(ProgressWindowTest, NarrowingTheRangePullsThePositionIn)
{
    form.SetPosition(80);
    form.SetMax(50);
    EXPECT_EQ(form.Position(), 50);
}

TEST_F(ProgressWindowTest, CancelButtonAsksTheRunToStopAndDoesNothingElse)
{
    form.Show();
    form.BitBtn1.Click();
    EXPECT_EQ(SetupCancelled, 1);
    EXPECT_FALSE(SetupAbandoned);
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
}

TEST_F(ProgressWindowTest, EscClicksCancel)
{
    form.Show();
    SetForegroundWindow(form.Handle());
    SetActiveWindow(form.Handle());
    // The key goes to the focused window of this thread. Without an active form GetFocus could
    // return null, and the message would be posted to the thread instead of a control.
    ASSERT_EQ(GetActiveWindow(), form.Handle());
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
    // PostMessageW only queues the key; this call dispatches it.
    Application.ProcessMessages();
    EXPECT_EQ(SetupCancelled, 1);
}

TEST_F(ProgressWindowTest, CloseBoxOnlyHidesTheWindow)
{
    form.Show();
    // The command that a click on the close box sends; it must neither destroy the window nor
    // count as a cancel.
    SendMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(SetupCancelled, 0);
}

TEST_F(ProgressWindowTest, ShowLeavesOtherWindowsUsable)
{
    // Stands in for the main window: a modal display would disable it.
    const HWND other = CreateWindowExW(0, L"Static", L"main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100,
                                       nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    form.Show();
    EXPECT_TRUE(IsWindowVisible(form.Handle()));
    EXPECT_TRUE(IsWindowEnabled(other));
    DestroyWindow(other);
}

TEST(ProgressWindowFromTheUserInterface, IsATForm3AndGoesWithItsObject)
{
    Application.Initialize();
    WinUserInterface ui(&CreateForm3);
    auto progress = ui.CreateProgressWindow();
    auto* form = dynamic_cast<TForm3*>(progress.get());
    ASSERT_NE(form, nullptr);
    // Kept apart because the form is gone after progress.reset(), when the handle is tested once
    // more.
    const HWND window = form->Handle();
    EXPECT_EQ(ClassOf(window), "TForm3");
    progress->Show();
    EXPECT_TRUE(IsWindowVisible(window));
    progress.reset();
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
