// The main window TForm1 over the real windows and in-memory stand-ins for the registry, the disk, the payload and
// the shell: its layout, its start-up state and what its buttons do, during a setup run too.
#include "app/Unit1.h"
#include "installer/Unit3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "installer/setup_run.h"
#include "platform/fake/fake_platform.h"
#include "platform/win/application.h"
#include "platform/win/text.h"
#include "platform/win/user_interface_win.h"
#include "state/install_state.h"
#include "state/settings_store.h"
#include "tests/harness/window_probe.h"
#include "tests/wine/box_watcher.h"
#include "tests/wine/designers_frame.h"

namespace {

// Builds TForm1 over a FakeSystem, works its controls and reads the outcome from the windows, the
// boxes that a BoxWatcher answers, and the fakes' journal and registry. The form's constructor
// performs the start-up check, so a test sets the registry and disk before making the form, and
// changes them afterwards only to simulate a later loss. A setup run takes place inside the click
// on BitBtn1 and pumps messages as it writes. Messages posted before that click are therefore
// handled in the middle of the run, which is how the tests act during it.
const std::string kAppData = "C:\\Users\\yuki\\AppData\\Roaming";
const std::string kContentDir = kAppData + "\\VorlakinTavelor\\正規版\\";
const std::string kSection = SettingsSectionPath(kSettingsSection);

// The real windows, with a look at each pump and at each progress window made.
class WatchedUserInterface : public WinUserInterface {
public:
    WatchedUserInterface() : WinUserInterface(&CreateForm3) {}

    std::unique_ptr<ProgressWindow> CreateProgressWindow() override
    {
        // Counted before the window is made, so the tests can tell how many runs got as far as
        // asking for one.
        ++progressWindows;
        return WinUserInterface::CreateProgressWindow();
    }
    void ProcessMessages() override
    {
        // The pump comes first, so that onPump sees the state its messages left behind.
        WinUserInterface::ProcessMessages();
        // Most tests set no hook, and calling an empty std::function would throw.
        if (onPump)
            onPump();
    }

    int progressWindows = 0;
    std::function<void()> onPump;
};

class MainWindowTest : public testing::Test {
protected:
    MainWindowTest()
    {
        Application.Initialize();
        Application.SetTitle("Vorlakin Tavelor");
        // State such as ContentRoot is global and would otherwise carry over from the test before.
        ResetProcessState();
        fakes.environment.variables["APPDATA"] = kAppData;
        for (const char* dir : {"C:\\Users", "C:\\Users\\yuki", "C:\\Users\\yuki\\AppData"})
            fakes.files.dirs.insert(dir);
        fakes.files.dirs.insert(kAppData);
        // The manifest names each resource and the path it is written to. The FILES line stands
        // for the manifest itself, so a full run writes the three others: index.htm, about.htm and
        // magic\mag16.gif.
        fakes.payload.items["FILES"] = "FILES RCDATA \"files.txt\"\r\nINDEX RCDATA \"index.htm\"\r\nABOUT RCDATA "
                                 "\"about.htm\"\r\nMAGIC_MAG16 RCDATA \"magic\\mag16.gif\"\r\n";
        fakes.payload.items["INDEX"] = "<html>start</html>";
        fakes.payload.items["ABOUT"] = "<html>about</html>";
        fakes.payload.items["MAGIC_MAG16"] = "GIF89a";
        fakes.payload.AddChecksumTable();
    }
    // Handles messages still queued for this test's windows, so that they do not run into the next
    // test.
    ~MainWindowTest() override { Application.ProcessMessages(); }

    // A setup completed earlier, with the start page still on disk.
    void Installed()
    {
        // The stored text includes its terminating NUL, hence the explicit length 2; the literal
        // alone would end after "1".
        fakes.registry.keys[kSection]["SetCompleteRegular"] =
            RegistryValue{ValueKind::String, std::string("1\0", 2), 4};
        // Each folder level is entered by hand, as the fake's set of folders is filled directly
        // here.
        fakes.files.dirs.insert(kAppData + "\\VorlakinTavelor");
        fakes.files.dirs.insert(kAppData + "\\VorlakinTavelor\\正規版");
        fakes.files.files[kContentDir + "index.htm"] = "<html>";
    }

    int Writes() const
    {
        // rfind with position 0 can match only at the start, so this counts entries that begin
        // with "write " and not those that merely contain it.
        return static_cast<int>(std::count_if(fakes.journal.begin(), fakes.journal.end(),
                                              [](const std::string& step) { return step.rfind("write ", 0) == 0; }));
    }

    // Must stay above fakes, which takes it in its initialiser.
    WatchedUserInterface ui;
    FakeSystem fakes{ui};
};

// place is left, top, width and height, in the order PlaceOf returns them.
struct ControlRow {
    int id;
    const char* className;
    const char* text;
    std::array<LONG, 4> place;
};

TEST_F(MainWindowTest, ControlsAreWhereTheDesignerPutThemWithTheirTexts)
{
    TForm1 form(fakes.os);
    // The version label is sized to its text in its font: at 96 DPI, where these run, the designer's 12-pixel font.
    const SIZE version = LineExtentInFormFont("ver 1.00", 12);
    // The buttons drawn inside a group box are written as the box's corner plus an offset: BitBtn1
    // is at 5 + 8, 200 + 16, that is 13, 216 in the form.
    const ControlRow rows[] = {
        {TForm1::kImage1, "Static", "Vorlakin Tavelor", {1, 0, 400, 170}},
        {TForm1::kLabel1, "Static", "Vorlakin　Tavelor", {7, 178, 226, 17}},
        {TForm1::kLabel2, "Static", "ver 1.00", {360, 184, version.cx, version.cy}},
        {TForm1::kGroupBox1, "Button", "セットアップ（ご使用前の準備です）", {5, 200, 396, 81}},
        {TForm1::kBitBtn1, "Button", "正規版のセットアップ", {5 + 8, 200 + 16, 380, 25}},
        {TForm1::kGroupBox2, "Button", "Tavelor起動", {5, 288, 396, 81}},
        {TForm1::kBitBtn3, "Button", "正規版起動", {5 + 8, 288 + 16, 380, 25}},
        {TForm1::kBitBtn4, "Button", "ヘルプ", {224, 376, 85, 25}},
        {TForm1::kBitBtn5, "Button", "終了", {314, 376, 85, 25}},
    };
    for (const ControlRow& row : rows) {
        SCOPED_TRACE(row.text);
        // GetDlgItem searches direct children only, so this also requires the buttons in the group
        // boxes to be children of the form itself.
        const HWND control = GetDlgItem(form.Handle(), row.id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassOf(control), row.className);
        EXPECT_EQ(TextOf(control), row.text);
        EXPECT_EQ(PlaceOf(control), row.place);
    }
}

TEST_F(MainWindowTest, WindowIsTheDesignersSizeCaptionAndStyleCentredOnTheScreen)
{
    TForm1 form(fakes.os);
    const HWND window = form.Handle();
    EXPECT_EQ(ClassOf(window), "TForm1");
    EXPECT_EQ(TextOf(window), "Vorlakin Tavelor");
    ExpectDesignersFrame(window, 402, 405);
    EXPECT_FALSE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // A window class names a system colour as its background by the colour's index plus one.
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND), static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));
    ExpectCentredOnTheScreen(window);
}

TEST_F(MainWindowTest, TabOrderFollowsTheGroupBoxesAndOnlyButtonsAreTabStops)
{
    TForm1 form(fakes.os);
    std::vector<int> order;
    std::vector<int> tabStops;
    // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, which is also the order
    // in which Tab moves. Inserting a control elsewhere changes this list.
    for (HWND child = GetWindow(form.Handle(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        order.push_back(GetDlgCtrlID(child));
        if (GetWindowLongW(child, GWL_STYLE) & WS_TABSTOP)
            tabStops.push_back(GetDlgCtrlID(child));
    }
    EXPECT_EQ(order, (std::vector<int>{TForm1::kImage1, TForm1::kLabel1, TForm1::kLabel2, TForm1::kGroupBox1,
                                       TForm1::kBitBtn1, TForm1::kGroupBox2, TForm1::kBitBtn3, TForm1::kBitBtn4,
                                       TForm1::kBitBtn5}));
    EXPECT_EQ(tabStops, (std::vector<int>{TForm1::kBitBtn1, TForm1::kBitBtn3, TForm1::kBitBtn4, TForm1::kBitBtn5}));
}

TEST_F(MainWindowTest, FontsAreTheDesignersOnes)
{
    TForm1 form(fakes.os);
    for (const int id : {TForm1::kLabel2, TForm1::kGroupBox1, TForm1::kBitBtn1, TForm1::kBitBtn5}) {
        const LOGFONTW font = FontOf(GetDlgItem(form.Handle(), id));
        EXPECT_EQ(Narrow(font.lfFaceName), "ＭＳ Ｐゴシック");
        // A negative height is the character height without internal leading: 9 points at 96 DPI
        // is 9 * 96 / 72 = 12 pixels.
        EXPECT_EQ(font.lfHeight, -12);
        EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_FALSE(font.lfItalic);
    }
    const LOGFONTW title = FontOf(form.Label1.Handle());
    EXPECT_EQ(Narrow(title.lfFaceName), "ＭＳ Ｐゴシック");
    // 14 points at 96 DPI is 18.67 pixels, rounded to 19.
    EXPECT_EQ(title.lfHeight, -19);
    EXPECT_TRUE(title.lfItalic);
}

// completed and startPage are what an earlier run left behind; launchable is what the form must
// make of them.
struct StartCase {
    const char* name;
    bool completed;
    bool startPage;
    bool launchable;
};

class StartStates : public MainWindowTest, public testing::WithParamInterface<StartCase> {};

// Launch needs both the flag and the page; either one alone leaves the button disabled.
TEST_P(StartStates, LaunchIsEnabledOnlyWhenTheGuideIsLaunchable)
{
    if (GetParam().completed)
        fakes.registry.keys[kSection]["SetCompleteRegular"] =
            RegistryValue{ValueKind::String, std::string("1\0", 2), 4};
    if (GetParam().startPage) {
        fakes.files.dirs.insert(kAppData + "\\VorlakinTavelor");
        fakes.files.dirs.insert(kAppData + "\\VorlakinTavelor\\正規版");
        fakes.files.files[kContentDir + "index.htm"] = "<html>";
    }
    // Made only after the fakes are filled, because the button's state is settled during
    // construction.
    TForm1 form(fakes.os);
    EXPECT_EQ(form.BitBtn3.Enabled(), GetParam().launchable);
    EXPECT_TRUE(form.BitBtn1.Enabled());
    EXPECT_TRUE(form.BitBtn4.Enabled());
    EXPECT_TRUE(form.BitBtn5.Enabled());
    EXPECT_EQ(ContentRoot, kAppData + "\\VorlakinTavelor\\");
}

INSTANTIATE_TEST_SUITE_P(Cases, StartStates,
                         testing::Values(StartCase{"FirstStart", false, false, false},
                                         StartCase{"Installed", true, true, true},
                                         StartCase{"StartPageDeleted", true, false, false},
                                         StartCase{"CancelledRunLeftAStartPage", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StartUpErrorIsReportedAndTheWindowIsStillMade)
{
    fakes.registry.refused.insert("Software\\Quirrabel");
    // The box opens inside the form's constructor and blocks it until answered, so the watcher has
    // to be in place first.
    BoxWatcher watcher({ClickOn(IDOK)});
    TForm1 form(fakes.os);
    const auto seen = watcher.Seen();
    // Asserted rather than expected, because seen[0] is read next.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Vorlakin Tavelor");
    EXPECT_EQ(seen[0].text, "キー Software\\Quirrabel を作成できません");
    // The error is reported and swallowed by the constructor; the form stays usable for a setup,
    // but Launch is off.
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_FALSE(form.BitBtn3.Enabled());
    EXPECT_TRUE(form.BitBtn1.Enabled());
}

TEST_F(MainWindowTest, HelpOpensTheHelpPageBesideTheProgram)
{
    TForm1 form(fakes.os);
    form.BitBtn4.Click();
    // The path starts from the program's own folder, not from the content root that Launch uses.
    EXPECT_EQ(fakes.journal.back(), "open C:\\Games\\Guide\\Helptavelor2\\index.html");
}

TEST_F(MainWindowTest, LaunchOpensTheInstalledStartPage)
{
    Installed();
    TForm1 form(fakes.os);
    form.BitBtn3.Click();
    EXPECT_EQ(fakes.journal.back(), "open " + kContentDir + "index.htm");
}

TEST_F(MainWindowTest, LaunchWithTheStartPageGoneSaysNothingIsSetUp)
{
    Installed();
    TForm1 form(fakes.os);
    // Removed after the form enabled Launch, so the click itself has to look for the page again.
    fakes.files.files.erase(kContentDir + "index.htm");
    BoxWatcher watcher({ClickOn(IDOK)});
    form.BitBtn3.Click();
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Tavelorがセットアップされていません。");
    // With a null instance LoadIconW returns a shared system icon, so equal handles mean the same
    // icon.
    EXPECT_EQ(seen[0].icon, LoadIconW(nullptr, MAKEINTRESOURCEW(32513)));
    // The notice does not disable the button, so the user can try again.
    EXPECT_TRUE(form.BitBtn3.Enabled());
}

TEST_F(MainWindowTest, SetupRunsWithTheProgressWindowAndEnablesLaunch)
{
    TForm1 form(fakes.os);
    bool progressShown = false;
    // Checked at each pump and kept once true, because the progress window is gone again by the
    // time the click returns.
    ui.onPump = [&] { progressShown = progressShown || FindWindowW(L"TForm3", nullptr) != nullptr; };
    // A finished run shows two boxes in turn: the completion notice, answered with OK, and a
    // question, answered with No so that the run ends there.
    BoxWatcher watcher({ClickOn(IDOK), ClickOn(IDNO)});
    form.BitBtn1.Click();
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "セットアップが完了しました。");
    EXPECT_EQ(seen[1].caption, "確認");
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(FindWindowW(L"TForm3", nullptr), nullptr);
    EXPECT_EQ(Writes(), 3);
    // The button was disabled at the start, with nothing set up; the run enables it without a new
    // form being made.
    EXPECT_TRUE(form.BitBtn3.Enabled());
    EXPECT_EQ(fakes.registry.keys[kSection]["SetCompleteRegular"].text, std::string("1\0", 2));
}

TEST_F(MainWindowTest, SetupErrorIsReportedAndTheWindowStaysUsable)
{
    TForm1 form(fakes.os);
    // The manifest still lists ABOUT, so the run starts and then fails when it looks the resource
    // up.
    fakes.payload.items.erase("ABOUT");
    {
        // The inner block ends this watcher before the second one below is created.
        BoxWatcher watcher({ClickOn(IDOK)});
        form.BitBtn1.Click();
        const auto seen = watcher.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, "ABOUT リソースが見つかりません");
    }
    EXPECT_FALSE(form.BitBtn3.Enabled());
    // The running mark must be cleared on the error path too, or the second click below would
    // start nothing.
    EXPECT_FALSE(SetupRunning());
    EXPECT_EQ(FindWindowW(L"TForm3", nullptr), nullptr);

    // With the resource back, the same form must complete a run: two boxes, and Launch enabled.
    fakes.payload.items["ABOUT"] = "<html>about</html>";
    BoxWatcher watcher({ClickOn(IDOK), ClickOn(IDNO)});
    form.BitBtn1.Click();
    EXPECT_EQ(watcher.Seen().size(), 2u);
    EXPECT_TRUE(form.BitBtn3.Enabled());
}

TEST_F(MainWindowTest, SetupClickedDuringARunStartsNoSecondRun)
{
    TForm1 form(fakes.os);
    // Posted, not sent, so the click waits in the queue until the run started below pumps
    // messages.
    PostMessageW(form.BitBtn1.Handle(), BM_CLICK, 0, 0);
    BoxWatcher watcher({ClickOn(IDOK), ClickOn(IDNO)});
    form.BitBtn1.Click();
    // A second run would add boxes of its own, a second progress window and three more writes.
    EXPECT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(ui.progressWindows, 1);
    EXPECT_EQ(Writes(), 3);
}

TEST_F(MainWindowTest, HelpAndLaunchWorkDuringARun)
{
    // An earlier setup is needed so that Launch is enabled when its posted click is handled.
    Installed();
    TForm1 form(fakes.os);
    PostMessageW(form.BitBtn4.Handle(), BM_CLICK, 0, 0);
    PostMessageW(form.BitBtn3.Handle(), BM_CLICK, 0, 0);
    BoxWatcher watcher({ClickOn(IDOK), ClickOn(IDNO)});
    form.BitBtn1.Click();
    EXPECT_EQ(watcher.Seen().size(), 2u);
    // Both were handled after the first file, while the run went on.
    const Journal& journal = fakes.journal;
    const auto help = std::find(journal.begin(), journal.end(), "open C:\\Games\\Guide\\Helptavelor2\\index.html");
    const auto launch = std::find(journal.begin(), journal.end(), "open " + kContentDir + "index.htm");
    // index.htm is the first file of the run and mag16.gif the last, so their journal entries
    // bracket the time in which the run was writing.
    const auto firstWrite = std::find(journal.begin(), journal.end(), "write " + kContentDir + "index.htm");
    const auto lastWrite = std::find(journal.begin(), journal.end(), "write " + kContentDir + "magic\\mag16.gif");
    // A step that is not found gives end(), which would satisfy the comparison with firstWrite, so
    // its presence is asserted first.
    ASSERT_NE(help, journal.end());
    ASSERT_NE(launch, journal.end());
    EXPECT_LT(firstWrite, help);
    EXPECT_LT(launch, lastWrite);
}

struct CloseCase {
    const char* name;
    // Asks the main window to close, as the user would, while the run is writing.
    std::function<void(TForm1&)> close;
};

class ClosingDuringARun : public MainWindowTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingDuringARun, StopsTheRunQuietlyAndClosesOnceItHasReturned)
{
    auto form = std::make_unique<TForm1>(fakes.os);
    const HWND window = form->Handle();
    std::vector<bool> aliveAtPumps;
    // Notes after each pump whether the main window still exists.
    ui.onPump = [&] { aliveAtPumps.push_back(IsWindow(window) != FALSE); };
    // Each way of closing only posts its message, so nothing happens until the run's first pump.
    GetParam().close(*form);
    BoxWatcher watcher({ClickOn(IDOK)});
    SendMessageW(form->BitBtn1.Handle(), BM_CLICK, 0, 0);
    EXPECT_TRUE(watcher.Seen().empty());  // neither the cancellation notice nor any other
    // Exactly one pump, with the window still alive after it: the request is only remembered
    // there, because destroying the form while its own click handler is running would pull it from
    // under the run.
    EXPECT_EQ(aliveAtPumps, std::vector<bool>{true});
    // One of the three files was written before the pump; the run stops before the second.
    EXPECT_EQ(Writes(), 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(FindWindowW(L"TForm3", nullptr), nullptr);
    // Checked before the next line, where operator[] would add an empty entry if the value were
    // missing.
    EXPECT_EQ(fakes.registry.keys[kSection].count("SetCompleteRegular"), 1u);
    EXPECT_EQ(fakes.registry.keys[kSection]["SetCompleteRegular"].text, std::string("0\0", 2));
}

// The close box arrives as WM_SYSCOMMAND, which default handling turns into WM_CLOSE; the other
// two cases enter through the exit button and through WM_CLOSE itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingDuringARun,
    testing::Values(CloseCase{"CloseBox", [](TForm1& f) { PostMessageW(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
                    CloseCase{"Exit", [](TForm1& f) { PostMessageW(f.BitBtn5.Handle(), BM_CLICK, 0, 0); }},
                    CloseCase{"WmClose", [](TForm1& f) { PostMessageW(f.Handle(), WM_CLOSE, 0, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ExitClosesTheWindow)
{
    TForm1 form(fakes.os);
    // The handle is kept in a local so that it can still be tested after the window is gone.
    const HWND window = form.Handle();
    form.BitBtn5.Click();
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MainWindowTest, EscActsAsExit)
{
    TForm1 form(fakes.os);
    const HWND window = form.Handle();
    form.Show();
    SetForegroundWindow(window);
    SetActiveWindow(window);
    // Keyboard focus exists only in an active window, so the key below would have no target
    // without this.
    ASSERT_EQ(GetActiveWindow(), window);
    // Focus starts on the first tab stop, the setup button, so Esc has to work from a control that
    // is not the exit button.
    EXPECT_EQ(GetFocus(), form.BitBtn1.Handle());
    // Posted so that it goes through the loop in Application.ProcessMessages; a key sent directly
    // would reach the button's window procedure and bypass it.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
    Application.ProcessMessages();
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
