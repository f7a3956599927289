// The setup run as a user meets it: the progress window, the notices, the question, and what ends up on disk and in
// the registry, for a run that completes, is cancelled, is left by Exit, or fails.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "installer/Unit3.h"
#include "platform/win/text.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/installed_tree.h"
#include "tests/e2e/options.h"
#include "tests/harness/settings_probe.h"
#include "tests/harness/whole_file.h"
#include "tests/harness/window_probe.h"

namespace {

// What a full setup of the guide under test writes, read from its own files.txt: the files, sorted, without
// repeats (a file the manifest names twice is written twice, but is one file).
std::vector<std::string> FilesOfAFullSetup()
{
    std::vector<std::string> files = PathsASetupWrites(Options.payload);
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

// The folders those files make: every folder on the way to each, as ListTree names them.
std::vector<std::string> FoldersOf(const std::vector<std::string>& files)
{
    std::vector<std::string> folders;
    for (const std::string& file : files) {
        for (std::size_t slash = file.find('\\'); slash != std::string::npos; slash = file.find('\\', slash + 1))
            folders.push_back(file.substr(0, slash));
    }
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    return folders;
}

// The progress bar's end: one step for each line of the manifest after the first, counted here line by line.
int ProgressEndOfAFullSetup()
{
    const std::optional<std::string> list = ReadWholeFile(Options.payload + "\\files.txt");
    if (!list)
        return -1;
    return static_cast<int>(CrLfLineCount(*list)) - 1;
}

const std::map<int, std::string> kQuestionButtons{{IDYES, "はい(&Y)"}, {IDNO, "いいえ(&N)"}};

void WriteTextFile(const std::string& path, const std::string& text)
{
    std::ofstream(std::filesystem::path(Widen(path)), std::ios::binary) << text;
}

// The progress bar's end as it answers it; -1 when it does not answer (the window has gone).
int ProgressMaximum(HWND bar)
{
    return AskProgressBar(bar, PBM_GETRANGE, FALSE, std::chrono::seconds(5)).value_or(-1);
}

// Whether files (sorted) are what a run writes first: the files of the manifest's first lines, in its order.
bool WrittenFirst(const std::vector<std::string>& files)
{
    std::set<std::string> written;
    for (const SetupWrite& write : WritesOfASetup(Options.payload)) {
        written.insert(write.path);
        if (written.size() > files.size())
            return false;
        if (std::vector<std::string>(written.begin(), written.end()) == files)
            return true;
    }
    return false;
}

class SetupRun : public EndToEnd {
protected:
    // Every file a full setup writes is there with the site's bytes, in the expected folders.
    void ExpectCompleteInstall()
    {
        const std::vector<std::string> expected = FilesOfAFullSetup();
        ASSERT_FALSE(expected.empty()) << "the guide's files.txt installs nothing";
        const TreeListing installed = ListTree(ContentDir());
        EXPECT_EQ(installed.files, expected);
        EXPECT_EQ(installed.folders, FoldersOf(expected));
        EXPECT_EQ(DifferingFiles(expected, Options.payload, ContentDir()), std::vector<std::string>{});
    }

    // Clicks Setup and follows the run to its end, checking each step as a user sees it: the progress window, the
    // completion notice, the question answered Yes, the shell's request for the start page, Launch enabled, and
    // every file in place.
    void SetUpToTheEndCheckingEachStep()
    {
        // Held after one of its first files, however fast the run: read at leisure, then let go.
        const HWND progress = StartHeldRun();
        EXPECT_EQ(TextOf(progress), "セットアップ中");
        EXPECT_EQ(TextOf(GetDlgItem(progress, IDCANCEL)), "キャンセル");
        ASSERT_NE(GetDlgItem(progress, TForm3::kProgressBar1), nullptr) << "no progress bar";
        EXPECT_EQ(ProgressMaximum(GetDlgItem(progress, TForm3::kProgressBar1)), ProgressEndOfAFullSetup());
        EXPECT_TRUE(GetWindowLongW(progress, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_TRUE(IsWindowEnabled(MainWindow())) << "the progress window is not modal";
        Shot(progress, "progress-window");
        ReleaseRun();
        AwaitSetupThrough(progress);

        const BoxView notice = AwaitBox("completion-notice");
        EXPECT_FALSE(IsWindow(progress) && IsWindowVisible(progress))
            << "the progress window goes before the notice";
        EXPECT_EQ(notice.caption, "Vorlakin Tavelor");
        EXPECT_EQ(notice.text, "セットアップが完了しました。");
        EXPECT_EQ(notice.icon, nullptr);
        EXPECT_EQ(notice.buttons.size(), 1u);
        EXPECT_EQ(notice.buttons.count(IDOK), 1u);
        EXPECT_EQ(ReadSetting("SetCompleteRegular"), "1") << "recorded before the notice";
        EXPECT_FALSE(IsEnabled(kLaunchButton)) << "Launch is enabled after the notice";
        Answer(notice, IDOK);

        const BoxView question = AwaitBox("question");
        EXPECT_EQ(question.caption, "確認");
        EXPECT_EQ(question.text, "\r今すぐTavelorを起動しますか？");
        EXPECT_EQ(question.buttons, kQuestionButtons);
        EXPECT_NE(question.icon, nullptr);
        EXPECT_TRUE(IsEnabled(kLaunchButton)) << "Launch is enabled before the question is asked";
        Answer(question, IDYES);

        EXPECT_EQ(ShellOpens(1), std::vector<std::string>{ContentDir() + "\\index.htm"});
        EXPECT_TRUE(IsEnabled(kLaunchButton));
        EXPECT_EQ(ReadSetting("SetCompleteRegular"), "1");
        Shot(MainWindow(), "main-window-after");
        ExpectCompleteInstall();
    }

    // Clicks Setup, then Cancel while a file is written: the cancel notice, nothing opened, the flag as flagAfter,
    // and that file finished, no other begun. The program stays running.
    void CancelARun(const std::optional<std::string>& flagAfter)
    {
        const HWND progress = StartHeldRun();
        const std::vector<std::string> heldWith = ListTree(ContentDir()).files;
        Shot(progress, "progress-window");
        // The click is taken while the run is held, so the run stops after the file it has just written.
        Click(GetDlgItem(progress, IDCANCEL));
        ReleaseRun();

        const BoxView notice = AwaitBox("cancel-notice");
        if (notice.text == "セットアップが完了しました。") {
            Answer(notice, IDOK);
            Answer(AwaitBox("question"), IDNO);
            ExitWithButton();
            FAIL() << "the run completed after a Cancel click";
        }
        EXPECT_EQ(notice.caption, "Vorlakin Tavelor");
        EXPECT_EQ(notice.text, "セットアップが中断されました。");
        EXPECT_NE(notice.icon, nullptr);
        EXPECT_EQ(notice.buttons.size(), 1u);
        EXPECT_EQ(notice.buttons.count(IDOK), 1u);
        EXPECT_TRUE(IsWindow(progress) && IsWindowVisible(progress))
            << "the progress window stays behind the notice";
        Answer(notice, IDOK);
        AwaitGone(progress, "the progress window");

        EXPECT_EQ(ReadSetting("SetCompleteRegular"), flagAfter);
        EXPECT_FALSE(IsEnabled(kLaunchButton));
        EXPECT_EQ(ShellOpens(0), std::vector<std::string>{});
        ExpectStoppedWith(heldWith);
    }

    // Clicks Setup, then Exit while a file is written: the program ends with code 0, says nothing, records no
    // completion and leaves that file finished, no other begun.
    void ExitDuringARun()
    {
        StartHeldRun();
        const std::vector<std::string> heldWith = ListTree(ContentDir()).files;
        Click(Button(kExitButton));
        ReleaseRun();

        if (const std::optional<BoxView> box = AwaitBoxOrEnd("unexpected-box"))
            FAIL() << "a box came up after an Exit click: \"" << box->text << "\"";
        ExpectProgramEnds();
        EXPECT_NE(ReadSetting("SetCompleteRegular"), "1");
        ExpectStoppedWith(heldWith);
    }

    // A run held with these files on disk, then stopped, wrote no other: each whole, the manifest's first (the start
    // page comes first).
    void ExpectStoppedWith(const std::vector<std::string>& heldWith)
    {
        ASSERT_FALSE(heldWith.empty()) << "the run was held before its first file";
        EXPECT_TRUE(WrittenFirst(heldWith)) << "not the manifest's first files: " << testing::PrintToString(heldWith);
        EXPECT_LT(heldWith.size(), FilesOfAFullSetup().size()) << "the run was held only at its end";
        EXPECT_EQ(ListTree(ContentDir()).files, heldWith) << "a file was written after the click";
        EXPECT_EQ(DifferingFiles(heldWith, Options.payload, ContentDir()), std::vector<std::string>{});
    }

    // Clicks Setup with a file where the content folder belongs: the error report names the file that could not
    // be made, and afterwards the main window still works (Help opens its page, no box is left).
    void ExpectAnErrorReportAndAUsableWindow()
    {
        Click(Button(kSetupButton));

        const BoxView report = AwaitBox("error-report");
        EXPECT_EQ(VisibleWindowOf(Program().Id(), "TForm3"), nullptr)
            << "the progress window goes before the report";
        EXPECT_EQ(report.caption, "Vorlakin Tavelor");
        EXPECT_EQ(report.text, "ファイル " + ContentDir() + "\\index.htm を作成できません");
        EXPECT_NE(report.icon, nullptr);
        EXPECT_EQ(report.buttons.size(), 1u);
        Answer(report, IDOK);

        EXPECT_TRUE(IsWindowVisible(MainWindow()));
        EXPECT_TRUE(IsWindowEnabled(MainWindow()));
        EXPECT_FALSE(IsEnabled(kLaunchButton));
        EXPECT_EQ(ReadSetting("SetCompleteRegular"), "0");
        Click(Button(kHelpButton));
        EXPECT_EQ(ShellOpens(1), std::vector<std::string>{ProgramFolder() + "\\Helptavelor2\\index.html"});
        EXPECT_TRUE(VisibleBoxesOf(Program().Id()).empty());
    }
};

TEST_F(SetupRun, ToTheEndIntoAFolderNamedOutsideTheAnsiCodePage)
{
    UseAppData("Ωμέγα😀 ローミング");
    Start();
    Shot(MainWindow(), "main-window");
    SetUpToTheEndCheckingEachStep();
    ExitWithButton();
}

// A whole setup of whatever guide the program carries, checked by nothing that depends on the guide's size: the
// shipped program's case. Its progress window is read by the cases that hold a run (ToTheEnd...).
TEST_F(SetupRun, TheWholeGuideIntoAFolderNamedOutsideTheAnsiCodePage)
{
    UseAppData("Ωμέγα😀 ローミング");
    Start();
    CompleteSetup(IDYES);
    EXPECT_EQ(ShellOpens(1), std::vector<std::string>{ContentDir() + "\\index.htm"});
    EXPECT_TRUE(IsEnabled(kLaunchButton));
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), "1");
    Shot(MainWindow(), "main-window-after");
    ExpectCompleteInstall();
    ExitWithButton();
}

TEST_F(SetupRun, AnsweringNoLeavesTheGuideClosedButLaunchable)
{
    Start();
    CompleteSetup(IDNO);
    EXPECT_TRUE(IsEnabled(kLaunchButton));
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), "1");
    // Help's request is the only one the log may hold: none came from the question.
    Click(Button(kHelpButton));
    EXPECT_EQ(ShellOpens(1), std::vector<std::string>{ProgramFolder() + "\\Helptavelor2\\index.html"});
    ExitWithButton();
}

TEST_F(SetupRun, CancelStopsTheRunAndRecordsNothingAndANewRunWritesEverything)
{
    Start();
    // Absent, not "0": a cancelled run must not write the flag at all.
    DeleteSetting("SetCompleteRegular");
    CancelARun(std::nullopt);
    if (HasFatalFailure())
        return;

    CompleteSetup(IDNO);
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), "1");
    EXPECT_TRUE(IsEnabled(kLaunchButton));
    ExpectCompleteInstall();
    ExitWithButton();
}

TEST_F(SetupRun, ExitDuringARunEndsTheProgramWithoutAWord)
{
    Start();
    ExitDuringARun();
}

TEST_F(SetupRun, AFileWhereTheContentFolderBelongsIsReportedAndTheWindowStaysUsable)
{
    std::filesystem::create_directories(std::filesystem::path(Widen(ContentRoot())));
    WriteTextFile(ContentDir(), "not a folder");
    Start();
    ExpectAnErrorReportAndAUsableWindow();
    ExitWithButton();
}

// A start of the program under emulation costs about a minute: these follow a user through several steps in one
// start, so that the bench of the 32-bit program covers the setup run's ways with few starts.
class OneStart : public SetupRun {};

TEST_F(OneStart, FirstStartThenCancelThenAWholeSetupIntoAFolderNamedOutsideTheAnsiCodePage)
{
    UseAppData("Ωμέγα😀 ローミング");
    Start();
    ExpectFirstStartWindow();
    CancelARun("0");
    if (HasFatalFailure())
        return;
    SetUpToTheEndCheckingEachStep();
    if (HasFatalFailure())
        return;
    ExitWithButton();
}

TEST_F(OneStart, AnErrorReportThenHelpThenExitDuringARun)
{
    std::filesystem::create_directories(std::filesystem::path(Widen(ContentRoot())));
    WriteTextFile(ContentDir(), "not a folder");
    Start();
    ExpectAnErrorReportAndAUsableWindow();
    if (HasFatalFailure())
        return;
    // The content folder can be made now: the same window starts a run, and Exit ends the program in its middle.
    ASSERT_TRUE(DeleteFileW(Widen(ContentDir()).c_str()));
    ExitDuringARun();
}

TEST_F(SetupRun, ASecondRunRestoresEveryFileAndLeavesOtherFilesAlone)
{
    const std::vector<std::string> expected = FilesOfAFullSetup();
    ASSERT_GE(expected.size(), 2u) << "the guide's files.txt installs fewer than two files";
    // One installed file changed, the last one removed, and a file of the user's beside the guide and beside the
    // last file, in its subfolder when it has one.
    const std::string last = expected.back();
    const std::string lastFolder = last.find('\\') == std::string::npos ? "" : last.substr(0, last.rfind('\\') + 1);
    Start();
    CompleteSetup(IDNO);
    WriteTextFile(ContentDir() + "\\" + expected.front(), "changed");
    std::filesystem::remove(std::filesystem::path(Widen(ContentDir() + "\\" + last)));
    WriteTextFile(ContentDir() + "\\notes.txt", "mine");
    WriteTextFile(ContentDir() + "\\" + lastFolder + "extra.jpg", "mine too");

    CompleteSetup(IDNO);
    EXPECT_EQ(DifferingFiles(expected, Options.payload, ContentDir()), std::vector<std::string>{});
    EXPECT_EQ(ReadWholeFile(ContentDir() + "\\notes.txt"), "mine");
    EXPECT_EQ(ReadWholeFile(ContentDir() + "\\" + lastFolder + "extra.jpg"), "mine too");
    EXPECT_EQ(ListTree(ContentDir()).files.size(), expected.size() + 2);
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), "1");
    ExitWithButton();
}

// The application-data folder on a small disk that fills up part way through the run (run with ctest, whose
// fixture mounts the disk: e2e_full_disk).
class FullDisk : public SetupRun {
protected:
    void SetUp() override
    {
        SetupRun::SetUp();
        const char* disk = std::getenv("TAVELOR_BENCH_SMALL_DISK");
        ASSERT_TRUE(disk != nullptr && *disk != '\0')
            << "TAVELOR_BENCH_SMALL_DISK is not set: run this through ctest (e2e_full_disk)";
        folder_ = std::string(disk) + "\\e2e";
        RemoveFolder();
        UseAppDataFolder(folder_);
    }
    // The disk is shared with the Windows layer's full-disk tests: it is left empty.
    void TearDown() override
    {
        SetupRun::TearDown();
        RemoveFolder();
    }

private:
    void RemoveFolder()
    {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(std::filesystem::path(Widen(folder_)), ignored);
    }

    std::string folder_;
};

// The write error is reported and the program goes on; the file being written when the disk filled is not left
// cut short under its name, so every file that is there is whole and the guide is not taken for set up.
TEST_F(FullDisk, IsReportedAndLeavesOnlyWholeFiles)
{
    Start();
    Click(Button(kSetupButton));
    const BoxView report = AwaitBox("disk-full-report");
    EXPECT_EQ(VisibleWindowOf(Program().Id(), "TForm3"), nullptr) << "the progress window goes before the report";
    EXPECT_EQ(report.caption, "Vorlakin Tavelor");
    EXPECT_EQ(report.text, "ストリームへの書き込みエラー");
    EXPECT_NE(report.icon, nullptr);
    Answer(report, IDOK);

    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    EXPECT_FALSE(IsEnabled(kLaunchButton));
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), "0");
    const TreeListing installed = ListTree(ContentDir());
    EXPECT_FALSE(installed.files.empty()) << "the disk should fill part way, not at the first file";
    EXPECT_LT(installed.files.size(), FilesOfAFullSetup().size());
    EXPECT_EQ(DifferingFiles(installed.files, Options.payload, ContentDir()), std::vector<std::string>{});
    ExitWithButton();
}

}  // namespace
