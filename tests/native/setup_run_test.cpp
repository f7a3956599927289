// The setup run's loop in scripted situations: complete, cancelled, failed, abandoned, re-entered.
#include "installer/setup_run.h"

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "platform/app_error.h"
#include "platform/fake/fake_platform.h"
#include "state/install_state.h"
#include "state/settings_store.h"

namespace {

// Runs RunSetup against a fake system and judges it by the journal of its visible actions, the
// files left, the completion flag in the registry and the number of completion callbacks.
// SetupScene builds a machine and a payload that install without error; a test changes one thing
// in it, calls Start and compares. The payload carries a checksum table, so a test that changes
// the manifest or an item must rebuild the table unless the mismatch is what it tests.
// ContentRoot, SetupCancelled and SetupAbandoned live outside the scene and are shared by all
// tests here.
const std::string kSection = SettingsSectionPath(kSettingsSection);
const std::string kRoot = "C:\\Roaming\\VorlakinTavelor";
const std::string kDir = kRoot + "\\正規版\\";

// Six lines but four installed files: the manifest's own line and the one whose name starts with
// an underscore are skipped. Skipped lines still count for the progress range.
const std::string kManifest =
    "FILES RCDATA \"files.txt\"\r\n"
    "INDEX RCDATA \"index.htm\"\r\n"
    "_INDEX RCDATA \"_index.htm\"\r\n"
    "ABOUT RCDATA \"about.htm\"\r\n"
    "MAGIC_MAG1 RCDATA \"magic\\mag1.gif\"\r\n"
    "MAGIC_MAG2 RCDATA \"magic\\mag2.jpg\"\r\n";

// Inherits the fake system, so tests reach its files, registry, payload, ui and journal directly
// as members of the scene.
struct SetupScene : FakeSystem {
    explicit SetupScene(const std::string& manifest = kManifest)
    {
        files.dirs.insert("C:\\Roaming");
        // The root exists but the edition's folder under it does not, so a first run always begins
        // its journal by making that folder.
        files.dirs.insert(kRoot);
        ContentRoot = kRoot + "\\";
        // The explicit length of 8 keeps the NUL inside the JPEG bytes, so a write that treated
        // them as text would be noticed.
        payload.items = {{"FILES", manifest}, {"INDEX", "<index>"}, {"_INDEX", "<draft>"}, {"ABOUT", "<about>"},
                         {"MAGIC_MAG1", "GIF89a"}, {"MAGIC_MAG2", std::string("\xFF\xD8\xFF\0jpeg", 8)}};
        // Comes after the items because the table is made from them. Whatever a test changes later
        // no longer matches it.
        payload.AddChecksumTable();
    }
    // Runs, and turns an error into a journal line as the application's error report would show it.
    void Start()
    {
        try {
            // The callback both counts and journals, so tests can check that completion came once
            // and where it fell among the other actions.
            RunSetup(os, [this] {
                ++completions;
                journal.push_back("complete");
            });
        } catch (const AppError& error) {
            // Added only when the error has left RunSetup, so in a failed run this line follows
            // the window's release.
            journal.push_back(std::string("failed ") + error.what());
        }
    }
    std::optional<std::string> Flag()
    {
        // An empty result means that nothing was ever recorded, which differs from a stored "0".
        // The text is returned with its NUL, hence the comparisons with two-character strings.
        const auto value = registry.QueryValue(kSection, "SetCompleteRegular");
        return value ? std::optional(value->text) : std::nullopt;
    }
    // A run that ended on an error: no completion recorded or reported, nothing asked, nothing left running.
    void ExpectEndedUncompleted()
    {
        EXPECT_EQ(Flag(), std::nullopt);
        EXPECT_EQ(completions, 0);
        EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                                [](const std::string& line) { return line.starts_with("notice") || line.starts_with("ask"); }),
                  0);
        // A run still marked as running after an error would keep the next one from starting.
        EXPECT_FALSE(SetupRunning());
    }
    int completions = 0;
};

// The exact order of a run without trouble: one pump after each written file and none for skipped
// lines, the subfolder made just before its first file, and the window released before the notice.
// Completion is reported before the question about starting, so it does not depend on the answer.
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
    // The six manifest lines less the two skipped ones.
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
    // A "0" from earlier shows that a cancelled run leaves the stored flag alone, neither setting
    // nor removing it.
    run.registry.Put(kSection, "SetCompleteRegular", {ValueKind::String, std::string("0\0", 2), 4});
    run.ui.onPump = [](int pump) {
        // The first pump comes after index.htm has been written, so the run stops between two
        // files and the one already there is whole.
        if (pump == 1)
            SetupCancelled = 1;
    };
    run.Start();
    // On a cancel the message appears while the window is still up, and the release follows it; a
    // complete run releases first.
    EXPECT_EQ(run.journal, (Journal{"mkdir " + kRoot + "\\正規版", "create progress", "range 0..5", "show progress",
                                    "write " + kDir + "index.htm", "pump", "error セットアップが中断されました。",
                                    "release progress"}));
    EXPECT_EQ(run.files.files.size(), 1u);
    EXPECT_EQ(run.Flag(), std::string("0\0", 2));
    EXPECT_EQ(run.completions, 0);
}

// arrange changes a scene that would otherwise complete. filesLeft is the number of files written
// before the failure, which shows where the run stopped.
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
    // The error must be the very last entry: no notice, question or release may come after it.
    EXPECT_EQ(run.journal.back(), "failed " + GetParam().error);
    // Compared with the number of windows created and not with 1, so the check also holds for a
    // case that fails before there is a window.
    EXPECT_EQ(std::count(run.journal.begin(), run.journal.end(), "release progress"),
              std::count(run.journal.begin(), run.journal.end(), "create progress"));
    EXPECT_EQ(run.files.files.size(), GetParam().filesLeft);
    run.ExpectEndedUncompleted();
}

// The file counts follow the manifest's order, index, about, mag1, mag2: a missing mag1 leaves 2
// files and a failed write of mag2 leaves 3. "EmptyManifest" rebuilds the table so that the run
// gets past the checksum check and fails on the range, whose maximum would be -1.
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
        FailureCase{"EmptyManifest", [](SetupScene& run) { run.payload.items["FILES"] = ""; run.payload.AddChecksumTable(); },
                    "プロパティ TProgressBar の範囲を超えています", 0}),
    [](const auto& info) { return info.param.name; });

TEST(RunSetup, FullDiskLeavesNoFileCutShortEvenWhereAWholeOneWas)
{
    SetupScene run;
    run.Start();
    // Set only after a whole first run, so the failing write meets a good file of the same name.
    run.files.failingWrites.insert(kDir + "magic\\mag1.gif");
    run.Start();
    EXPECT_EQ(run.journal.back(), "failed ストリームへの書き込みエラー");
    // The earlier whole mag1.gif is gone as well: after a failed write there is no file rather
    // than a part of one. mag2.jpg below is still the first run's, because the second never
    // reached it.
    EXPECT_FALSE(run.files.FileExists(kDir + "magic\\mag1.gif"));
    EXPECT_EQ(run.files.files[kDir + "about.htm"], "<about>");
    EXPECT_EQ(run.files.files[kDir + "magic\\mag2.jpg"], std::string("\xFF\xD8\xFF\0jpeg", 8));
}

TEST(RunSetup, EmptyManifestFailsBeforeShowingTheWindow)
{
    SetupScene run("");
    run.Start();
    // No lines make the maximum 0 - 1 = -1, which the range refuses after the window is created
    // and before it is shown. The window still has to be released.
    EXPECT_EQ(run.journal, (Journal{"mkdir " + kRoot + "\\正規版", "create progress", "release progress",
                                    "failed プロパティ TProgressBar の範囲を超えています"}));
}

TEST(RunSetup, CancelFromAnEarlierRunIsForgotten)
{
    SetupScene run;
    // Left set as if by an earlier run. The new run has to clear it at its start, or it would stop
    // after the first file.
    SetupCancelled = 1;
    run.Start();
    EXPECT_EQ(run.journal, kCompleteRun);
}

TEST(RunSetup, OnlySkippedLinesCompleteWithoutPumping)
{
    // Both lines are skipped, so nothing is written and nothing pumped, yet the run counts as
    // complete and records its flag.
    SetupScene run("FILES RCDATA \"files.txt\"\r\n_INDEX RCDATA \"_index.htm\"\r\n");
    run.Start();
    EXPECT_EQ(run.ui.pumps, 0);
    EXPECT_EQ(run.completions, 1);
    EXPECT_EQ(run.Flag(), std::string("1\0", 2));
}

TEST(RunSetup, IsNotEnteredAgainFromItsOwnPumping)
{
    SetupScene run;
    // Every pump tries to start a second run. The journal must equal that of a plain run, so the
    // inner call neither acts nor reports completion.
    run.ui.onPump = [&run](int) { RunSetup(run.os, [&run] { run.journal.push_back("inner complete"); }); };
    run.Start();
    EXPECT_EQ(run.journal, kCompleteRun);
}

TEST(RunSetup, AbandonedRunStopsSilently)
{
    SetupScene run;
    run.ui.onPump = [](int pump) {
        // The second pump follows about.htm, which is why two files remain. Cancelling stops the
        // loop, and the abandoned mark is what sets this case apart from a cancel by the user.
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
    // One file the setup owns and one it knows nothing about: the first must be restored, the
    // second must survive.
    run.files.files[kDir + "index.htm"] = "edited";
    run.files.files[kDir + "notes.txt"] = "mine";
    run.journal.clear();
    run.Start();
    EXPECT_EQ(run.files.files[kDir + "index.htm"], "<index>");
    EXPECT_EQ(run.files.files[kDir + "notes.txt"], "mine");
    // The journal was cleared, so four writes mean that the second run wrote every file again and
    // not just the changed one.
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
    // One look at the disk serves both files of the folder, although index.htm comes between them.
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
    // The fake keeps files and folders in separate collections, so the folder's files have to be
    // removed one by one along with it.
    run.files.files.erase(kDir + "magic\\mag2.jpg");
    run.files.dirs.erase(kDir + "magic");
    run.journal.clear();
    run.Start();
    // The counter runs on across both runs: one probe in each makes 2. An answer remembered from
    // the first run would leave it at 1 and the folder missing.
    EXPECT_EQ(run.files.probes[kDir + "magic"], 2);
    // As the first run, but for the content folder, which is still there.
    EXPECT_EQ(run.journal, Journal(kCompleteRun.begin() + 1, kCompleteRun.end()));
    EXPECT_EQ(run.files.files[kDir + "magic\\mag2.jpg"], std::string("\xFF\xD8\xFF\0jpeg", 8));
}

// A damaged item: the run stops before writing it, as at any other error, and names it; every file before it whole.
struct DamageCase {
    const char* name;
    std::function<void(SetupScene&)> damage;  // after the build's table was made
    std::string named;
    std::vector<std::string> whole;  // the files written before it, relative to the content folder
    std::string folderNotMade;       // the damaged item's subfolder when it would have been its first file
};

class DamagedItemTest : public testing::TestWithParam<DamageCase> {};

// The scene's manifest with an item of zero bytes and a last item in a subfolder of its own.
const std::string kWithEmptyAndLast =
    kManifest + "EMPTY RCDATA \"empty.htm\"\r\nSTORY_LAST RCDATA \"story\\last.jpg\"\r\n";
// Leads from a written path back to its item, so a file on the disk can be compared with the bytes
// it came from. Paths that should never be written, such as _index.htm, are absent and make at()
// throw.
const std::map<std::string, std::string> kItemOfPath{
    {"index.htm", "INDEX"}, {"about.htm", "ABOUT"}, {"magic\\mag1.gif", "MAGIC_MAG1"},
    {"magic\\mag2.jpg", "MAGIC_MAG2"}, {"empty.htm", "EMPTY"}, {"story\\last.jpg", "STORY_LAST"}};

// The base constructor made its table while these two items did not exist yet, so the table is
// made again once they are added.
struct SceneWithEmptyAndLast : SetupScene {
    SceneWithEmptyAndLast() : SetupScene(kWithEmptyAndLast)
    {
        payload.items["EMPTY"] = "";
        payload.items["STORY_LAST"] = std::string("\xFF\xD8\xFF\xE0last", 8);
        payload.AddChecksumTable();
    }
};

TEST_P(DamagedItemTest, StopsTheRunBeforeItNamingItAndLeavesNothingOfIt)
{
    const DamageCase& c = GetParam();
    SceneWithEmptyAndLast run;
    // A copy from before the damage, the standard by which the written files are judged whole.
    const std::map<std::string, std::string> built = run.payload.items;
    // The table is deliberately not rebuilt afterwards; the mismatch is what the run has to find.
    c.damage(run);
    run.Start();

    EXPECT_EQ(run.journal.back(), "failed プログラムが壊れています（" + c.named +
                                      " のデータが正しくありません）。プログラムをもう一度入手してください。");
    EXPECT_EQ(std::count(run.journal.begin(), run.journal.end(), "create progress"), 1);
    EXPECT_EQ(std::count(run.journal.begin(), run.journal.end(), "release progress"), 1);
    std::vector<std::string> written;
    for (const auto& [path, bytes] : run.files.files) {
        written.push_back(path.substr(kDir.size()));
        EXPECT_EQ(bytes, built.at(kItemOfPath.at(written.back()))) << written.back() << " is not whole";
    }
    // The case lists its files in manifest order, while those on the disk were collected in path
    // order; sorting lets the two be compared.
    std::vector<std::string> whole = c.whole;
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(written, whole);
    // The name in the error message is also the item's path under the content folder, so it serves
    // for both checks.
    EXPECT_FALSE(run.files.FileExists(kDir + c.named));
    if (!c.folderNotMade.empty()) {
        EXPECT_FALSE(run.files.DirectoryExists(kDir + c.folderNotMade)) << "a folder made for the damaged item alone";
    }
    run.ExpectEndedUncompleted();
}

// Covers flipped bits, an item emptied, one grown from zero bytes and one cut short, at the start,
// middle and end of the manifest. "SecondItemOfItsFolder" names no missing folder, because
// mag1.gif had already been written to magic by then.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedItemTest,
    testing::Values(
        DamageCase{"FirstItem", [](SetupScene& run) { run.payload.items["INDEX"][3] ^= 0x01; }, "index.htm", {}, ""},
        DamageCase{"ItemInTheMiddleOneByteFlipped", [](SetupScene& run) { run.payload.items["MAGIC_MAG1"][2] ^= '\xFF'; },
                   "magic\\mag1.gif", {"index.htm", "about.htm"}, "magic"},
        DamageCase{"SecondItemOfItsFolder", [](SetupScene& run) { run.payload.items["MAGIC_MAG2"][3] ^= 0x40; },
                   "magic\\mag2.jpg", {"index.htm", "about.htm", "magic\\mag1.gif"}, ""},
        DamageCase{"ItemEmptied", [](SetupScene& run) { run.payload.items["ABOUT"].clear(); }, "about.htm",
                   {"index.htm"}, ""},
        DamageCase{"ZeroByteItemGrown", [](SetupScene& run) { run.payload.items["EMPTY"] = "x"; }, "empty.htm",
                   {"index.htm", "about.htm", "magic\\mag1.gif", "magic\\mag2.jpg"}, ""},
        DamageCase{"LastItemOneByteFlipped", [](SetupScene& run) { run.payload.items["STORY_LAST"].back() ^= 0x80; },
                   "story\\last.jpg", {"index.htm", "about.htm", "magic\\mag1.gif", "magic\\mag2.jpg", "empty.htm"},
                   "story"},
        DamageCase{"LastItemCutShort", [](SetupScene& run) { run.payload.items["STORY_LAST"].pop_back(); },
                   "story\\last.jpg", {"index.htm", "about.htm", "magic\\mag1.gif", "magic\\mag2.jpg", "empty.htm"},
                   "story"}),
    [](const auto& info) { return info.param.name; });

TEST(RunSetup, ZeroByteItemAndLastItemAreCheckedAndWrittenWhole)
{
    SceneWithEmptyAndLast run;
    run.Start();
    EXPECT_EQ(run.completions, 1);
    // Has to come before the next line: indexing the collection adds an empty entry for a missing
    // path, which would then pass as the zero-byte file.
    ASSERT_TRUE(run.files.FileExists(kDir + "empty.htm"));
    EXPECT_EQ(run.files.files[kDir + "empty.htm"], "");
    EXPECT_EQ(run.files.files[kDir + "story\\last.jpg"], std::string("\xFF\xD8\xFF\xE0last", 8));
    EXPECT_EQ(run.Flag(), std::string("1\0", 2));
}

TEST(RunSetup, ADamagedItemLeavesTheWholeFileOfAnEarlierRun)
{
    SetupScene run;
    run.Start();
    // The item no longer matches the table, and this is noticed before its file is opened for
    // writing. The copy from the first run therefore stays, unlike after a failed write, where the
    // file is removed.
    run.payload.items["ABOUT"][0] ^= 0x20;
    run.Start();
    EXPECT_EQ(run.journal.back(), "failed プログラムが壊れています（about.htm のデータが正しくありません）。"
                                  "プログラムをもう一度入手してください。");
    EXPECT_EQ(run.files.files[kDir + "about.htm"], "<about>");
}

// A program whose table is missing or belongs to another manifest: refused at the click, before any window or file.
struct RefusalCase {
    const char* name;
    std::function<void(SetupScene&)> arrange;
    std::string named;
};

class RefusedProgramTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedProgramTest, IsRefusedBeforeAnythingIsWritten)
{
    SetupScene run;
    GetParam().arrange(run);
    run.Start();
    // The content folder is made before the table is checked, so its mkdir is the one trace a
    // refused run leaves.
    EXPECT_EQ(run.journal, (Journal{"mkdir " + kRoot + "\\正規版",
                                    "failed プログラムが壊れています（" + GetParam().named +
                                        " のデータが正しくありません）。プログラムをもう一度入手してください。"}));
    EXPECT_TRUE(run.files.files.empty());
    EXPECT_EQ(run.Flag(), std::nullopt);
    // Refused again at the next click: nothing of the first is kept.
    run.journal.clear();
    run.Start();
    // Only the failure line this time, since the folder already exists from the first attempt.
    EXPECT_EQ(run.journal.size(), 1u);
    EXPECT_FALSE(SetupRunning());
}

// The name in the message tells two kinds apart: FILES.CRC32 when the table is missing or cannot
// be read, files.txt when the table can be read but does not fit the manifest.
INSTANTIATE_TEST_SUITE_P(Refusals, RefusedProgramTest,
    testing::Values(
        RefusalCase{"BuiltWithoutTheTable", [](SetupScene& run) { run.payload.items.erase("FILES.CRC32"); },
                    "FILES.CRC32"},
        RefusalCase{"TableNotReadable",
                    [](SetupScene& run) { run.payload.items["FILES.CRC32"].replace(0, 5, "FI ES"); },
                    "FILES.CRC32"},
        RefusalCase{"TableCutShort", [](SetupScene& run) { run.payload.items["FILES.CRC32"].pop_back(); },
                    "FILES.CRC32"},
        RefusalCase{"ManifestChangedAfterTheTable",
                    [](SetupScene& run) { run.payload.items["FILES"] += "EXTRA RCDATA \"extra.htm\"\r\n"; },
                    "files.txt"},
        RefusalCase{"TableOfAnotherManifest",
                    [](SetupScene& run) {
                        // Makes the table from a one-line manifest and then puts the full one
                        // back, so the table is well formed but belongs to different contents.
                        const std::string other = run.payload.items["FILES"];
                        run.payload.items["FILES"] = "FILES RCDATA \"files.txt\"\r\n";
                        run.payload.AddChecksumTable();
                        run.payload.items["FILES"] = other;
                    },
                    "files.txt"},
        RefusalCase{"TableWithoutAnInstalledItem",
                    [](SetupScene& run) {
                        // The item is away only while the table is made. Afterwards both manifest
                        // and payload have it and the table alone does not.
                        const std::string magic = run.payload.items["MAGIC_MAG2"];
                        run.payload.items.erase("MAGIC_MAG2");
                        run.payload.AddChecksumTable();
                        run.payload.items["MAGIC_MAG2"] = magic;
                    },
                    "files.txt"}),
    [](const auto& info) { return info.param.name; });

TEST(RunSetup, WithoutTheCheckTheBenchmarksRunWritesWhatItFinds)
{
    SetupScene run;
    // Either change, the missing table or the altered item, would end a normal run. Without the
    // check the altered bytes are installed and completion is recorded as usual.
    run.payload.items.erase("FILES.CRC32");
    run.payload.items["ABOUT"] = "<changed>";
    // Called directly because Start does not pass a check mode; an error here would leave the test
    // uncaught and fail it.
    RunSetup(run.os, [] {}, ItemCheck::NoneForTheBenchmark);
    EXPECT_EQ(run.files.files[kDir + "about.htm"], "<changed>");
    EXPECT_EQ(run.Flag(), std::string("1\0", 2));
}

}  // namespace
