// The setup run's loop in scripted situations: complete, cancelled, failed, abandoned, re-entered.
#include "installer/setup_run.h"

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "platform/app_error.h"
#include "platform/fake/fake_platform.h"
#include "state/install_state.h"
#include "state/settings_store.h"

namespace {

const std::string kSection = SettingsSectionPath(kSettingsSection);
const std::string kRoot = "C:\\Roaming\\VorlakinTavelor";
const std::string kDir = kRoot + "\\正規版\\";

const std::string kManifest =
    "FILES RCDATA \"files.txt\"\r\n"
    "INDEX RCDATA \"index.htm\"\r\n"
    "_INDEX RCDATA \"_index.htm\"\r\n"
    "ABOUT RCDATA \"about.htm\"\r\n"
    "MAGIC_MAG1 RCDATA \"magic\\mag1.gif\"\r\n"
    "MAGIC_MAG2 RCDATA \"magic\\mag2.jpg\"\r\n";

struct SetupScene : FakeSystem {
    explicit SetupScene(const std::string& manifest = kManifest)
    {
        files.dirs.insert("C:\\Roaming");
        files.dirs.insert(kRoot);
        ContentRoot = kRoot + "\\";
        payload.items = {{"FILES", manifest}, {"INDEX", "<index>"}, {"_INDEX", "<draft>"}, {"ABOUT", "<about>"},
                         {"MAGIC_MAG1", "GIF89a"}, {"MAGIC_MAG2", std::string("\xFF\xD8\xFF\0jpeg", 8)}};
    }
    // Runs, and turns an error into a journal line as the application's error report would show it.
    void Start()
    {
        try {
            RunSetup(os, [this] {
                ++completions;
                journal.push_back("complete");
            });
        } catch (const AppError& error) {
            journal.push_back(std::string("failed ") + error.what());
        }
    }
    std::optional<std::string> Flag()
    {
        const auto value = registry.QueryValue(kSection, "SetCompleteRegular");
        return value ? std::optional(value->text) : std::nullopt;
    }
    int completions = 0;
};

const Journal kCompleteRun = {
    "mkdir " + kRoot + "\\正規版",
    "create progress",
    "range 0..5",
    "show progress",
    "write " + kDir + "index.htm",
    "pump",
    "write " + kDir + "about.htm",
    "pump",
    "mkdir " + kDir + "magic",
    "write " + kDir + "magic\\mag1.gif",
    "pump",
    "write " + kDir + "magic\\mag2.jpg",
    "pump",
    "release progress",
    "notice セットアップが完了しました。",
    "complete",
    "ask \r今すぐTavelorを起動しますか？",
};

TEST(RunSetup, CompleteRunWritesEveryFileRecordsAndAsks)
{
    SetupScene run;
    run.Start();
    EXPECT_EQ(run.journal, kCompleteRun);
    EXPECT_EQ(run.files.files.size(), 4u);
    EXPECT_EQ(run.files.files[kDir + "magic\\mag2.jpg"], std::string("\xFF\xD8\xFF\0jpeg", 8));
    EXPECT_EQ(run.files.files[kDir + "index.htm"], "<index>");
    EXPECT_EQ(run.Flag(), std::string("1\0", 2));
    EXPECT_EQ(run.completions, 1);
    EXPECT_FALSE(SetupRunning());
}

TEST(RunSetup, YesOpensTheInstalledStartPage)
{
    SetupScene run;
    run.ui.answerYes = true;
    run.Start();
    EXPECT_EQ(run.journal.back(), "open " + kDir + "index.htm");
}

TEST(RunSetup, ProgressAdvancesForEveryLineAndHoldsAtTheEnd)
{
    SetupScene run;
    run.Start();
    // Range 0..5 for six lines: 0 at the start, then one step per line, the last one held at the maximum.
    EXPECT_EQ(run.ui.positions, (std::vector<int>{0, 1, 2, 3, 4, 5, 5}));
}

TEST(RunSetup, CancelDuringTheFirstWriteStopsAfterIt)
{
    SetupScene run;
    run.registry.Put(kSection, "SetCompleteRegular", {ValueKind::String, std::string("0\0", 2), 4});
    run.ui.onPump = [](int pump) {
        if (pump == 1)
            SetupCancelled = 1;
    };
    run.Start();
    EXPECT_EQ(run.journal, (Journal{"mkdir " + kRoot + "\\正規版", "create progress", "range 0..5", "show progress",
                                    "write " + kDir + "index.htm", "pump", "error セットアップが中断されました。",
                                    "release progress"}));
    EXPECT_EQ(run.files.files.size(), 1u);
    EXPECT_EQ(run.Flag(), std::string("0\0", 2));
    EXPECT_EQ(run.completions, 0);
}

struct FailureCase {
    const char* name;
    std::function<void(SetupScene&)> arrange;
    std::string error;
    std::size_t filesLeft;
};

class FailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(FailureTest, EndsAtOnceReleasingTheWindowOnce)
{
    SetupScene run;
    GetParam().arrange(run);
    run.Start();
    EXPECT_EQ(run.journal.back(), "failed " + GetParam().error);
    EXPECT_EQ(std::count(run.journal.begin(), run.journal.end(), "release progress"),
              std::count(run.journal.begin(), run.journal.end(), "create progress"));
    EXPECT_EQ(run.files.files.size(), GetParam().filesLeft);
    EXPECT_EQ(run.Flag(), std::nullopt);
    EXPECT_EQ(run.completions, 0);
    EXPECT_EQ(std::count_if(run.journal.begin(), run.journal.end(),
                            [](const std::string& line) { return line.starts_with("notice") || line.starts_with("ask"); }),
              0);
    EXPECT_FALSE(SetupRunning());
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureTest,
    testing::Values(
        FailureCase{"MissingItem", [](SetupScene& run) { run.payload.items.erase("MAGIC_MAG1"); },
                    "MAGIC_MAG1 リソースが見つかりません", 2},
        FailureCase{"MissingManifest", [](SetupScene& run) { run.payload.items.erase("FILES"); },
                    "FILES リソースが見つかりません", 0},
        FailureCase{"ContentRootMissing", [](SetupScene& run) { run.files.dirs.erase(kRoot); },
                    "ファイル " + kDir + "index.htm を作成できません", 0},
        FailureCase{"TargetIsAFolder", [](SetupScene& run) { run.files.dirs.insert(kRoot + "\\正規版"); run.files.dirs.insert(kDir + "about.htm"); },
                    "ファイル " + kDir + "about.htm を作成できません", 1},
        FailureCase{"DiskFull", [](SetupScene& run) { run.files.failingWrites.insert(kDir + "magic\\mag2.jpg"); },
                    "ストリームへの書き込みエラー", 3},
        FailureCase{"EmptyManifest", [](SetupScene& run) { run.payload.items["FILES"] = ""; },
                    "プロパティ TProgressBar の範囲を超えています", 0}),
    [](const auto& info) { return info.param.name; });

TEST(RunSetup, FullDiskLeavesNoFileCutShortEvenWhereAWholeOneWas)
{
    SetupScene run;
    run.Start();
    run.files.failingWrites.insert(kDir + "magic\\mag1.gif");
    run.Start();
    EXPECT_EQ(run.journal.back(), "failed ストリームへの書き込みエラー");
    EXPECT_FALSE(run.files.FileExists(kDir + "magic\\mag1.gif"));
    EXPECT_EQ(run.files.files[kDir + "about.htm"], "<about>");
    EXPECT_EQ(run.files.files[kDir + "magic\\mag2.jpg"], std::string("\xFF\xD8\xFF\0jpeg", 8));
}

TEST(RunSetup, EmptyManifestFailsBeforeShowingTheWindow)
{
    SetupScene run("");
    run.Start();
    EXPECT_EQ(run.journal, (Journal{"mkdir " + kRoot + "\\正規版", "create progress", "release progress",
                                    "failed プロパティ TProgressBar の範囲を超えています"}));
}

TEST(RunSetup, CancelFromAnEarlierRunIsForgotten)
{
    SetupScene run;
    SetupCancelled = 1;
    run.Start();
    EXPECT_EQ(run.journal, kCompleteRun);
}

TEST(RunSetup, OnlySkippedLinesCompleteWithoutPumping)
{
    SetupScene run("FILES RCDATA \"files.txt\"\r\n_INDEX RCDATA \"_index.htm\"\r\n");
    run.Start();
    EXPECT_EQ(run.ui.pumps, 0);
    EXPECT_EQ(run.completions, 1);
    EXPECT_EQ(run.Flag(), std::string("1\0", 2));
}

TEST(RunSetup, IsNotEnteredAgainFromItsOwnPumping)
{
    SetupScene run;
    run.ui.onPump = [&run](int) { RunSetup(run.os, [&run] { run.journal.push_back("inner complete"); }); };
    run.Start();
    EXPECT_EQ(run.journal, kCompleteRun);
}

TEST(RunSetup, AbandonedRunStopsSilently)
{
    SetupScene run;
    run.ui.onPump = [](int pump) {
        if (pump == 2) {
            SetupCancelled = 1;
            SetupAbandoned = true;
        }
    };
    run.Start();
    EXPECT_EQ(run.journal.back(), "release progress");
    EXPECT_EQ(run.files.files.size(), 2u);
    EXPECT_EQ(run.Flag(), std::nullopt);
    EXPECT_EQ(run.completions, 0);
}

TEST(RunSetup, SecondRunOverwritesAndLeavesOtherFilesAlone)
{
    SetupScene run;
    run.Start();
    run.files.files[kDir + "index.htm"] = "edited";
    run.files.files[kDir + "notes.txt"] = "mine";
    run.journal.clear();
    run.Start();
    EXPECT_EQ(run.files.files[kDir + "index.htm"], "<index>");
    EXPECT_EQ(run.files.files[kDir + "notes.txt"], "mine");
    EXPECT_EQ(std::count_if(run.journal.begin(), run.journal.end(),
                            [](const std::string& line) { return line.starts_with("write"); }),
              4);
}

TEST(RunSetup, ProbesEachSubfolderOnceARun)
{
    // The folder's files are apart in the manifest: one probe all the same, and the folder made before its first file.
    SetupScene run("FILES RCDATA \"files.txt\"\r\n"
                   "MAGIC_MAG1 RCDATA \"magic\\mag1.gif\"\r\n"
                   "INDEX RCDATA \"index.htm\"\r\n"
                   "MAGIC_MAG2 RCDATA \"magic\\mag2.jpg\"\r\n");
    run.Start();
    EXPECT_EQ(run.files.probes[kDir + "magic"], 1);
    EXPECT_EQ(std::count(run.journal.begin(), run.journal.end(), "mkdir " + kDir + "magic"), 1);
    EXPECT_LT(std::find(run.journal.begin(), run.journal.end(), "mkdir " + kDir + "magic"),
              std::find(run.journal.begin(), run.journal.end(), "write " + kDir + "magic\\mag1.gif"));
    EXPECT_EQ(run.files.files.size(), 3u);
    EXPECT_EQ(run.completions, 1);
}

TEST(RunSetup, NextRunLooksAtTheDiskAgain)
{
    SetupScene run;
    run.Start();
    // Someone removes the subfolder between two runs: the second run finds it missing and makes it again.
    run.files.files.erase(kDir + "magic\\mag1.gif");
    run.files.files.erase(kDir + "magic\\mag2.jpg");
    run.files.dirs.erase(kDir + "magic");
    run.journal.clear();
    run.Start();
    EXPECT_EQ(run.files.probes[kDir + "magic"], 2);
    // As the first run, but for the content folder, which is still there.
    EXPECT_EQ(run.journal, Journal(kCompleteRun.begin() + 1, kCompleteRun.end()));
    EXPECT_EQ(run.files.files[kDir + "magic\\mag2.jpg"], std::string("\xFF\xD8\xFF\0jpeg", 8));
}

}  // namespace
