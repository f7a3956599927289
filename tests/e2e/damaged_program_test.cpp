// A damaged copy of the program as a user meets it: a copy with one byte of one item changed stops its setup at that
// item with a message naming it, leaving only whole files and no completion; a copy without the checksum table, or
// with a manifest other than the one the table was made for, is refused at the first click with nothing written.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/win/text.h"
#include "tests/e2e/e2e_fixture.h"
#include "tests/e2e/installed_tree.h"
#include "tests/e2e/options.h"
#include "tests/e2e/program_resources.h"
#include "tests/harness/settings_probe.h"
#include "tests/harness/whole_file.h"

namespace {

// The message of a damaged program, in the program's words, naming the part that is not as it was built.
std::string DamagedMessage(const std::string& part)
{
    return "プログラムが壊れています（" + part + " のデータが正しくありません）。プログラムをもう一度入手してください。";
}

class DamagedProgram : public EndToEnd {
protected:
    std::string PlacedProgram() const { return ProgramFolder() + "\\Tavelor2.exe"; }

    // Changes the placed copy's bytes, found through its resource directory, and writes them back.
    void ChangePlacedProgram(const std::function<void(std::string&)>& change)
    {
        std::optional<std::string> program = ReadWholeFile(PlacedProgram());
        ASSERT_TRUE(program) << "cannot read " << PlacedProgram();
        change(*program);
        std::ofstream out(std::filesystem::path(Widen(PlacedProgram())), std::ios::binary | std::ios::trunc);
        out << *program;
        out.close();
        ASSERT_TRUE(out) << "cannot write " << PlacedProgram();
    }

    // Clicks Setup and reads the report that comes: with the error icon and the title as the caption, the progress
    // window gone before it; answers it.
    std::string ReportOfASetupClick(const std::string& what)
    {
        Click(Button(kSetupButton));
        const BoxView report = AwaitBox(what);
        EXPECT_EQ(VisibleWindowOf(Program().Id(), "TForm3"), nullptr) << "the progress window goes before the report";
        EXPECT_EQ(report.caption, "Vorlakin Tavelor");
        EXPECT_NE(report.icon, nullptr);
        EXPECT_EQ(report.buttons.size(), 1u);
        Answer(report, IDOK);
        return report.text;
    }
};

// One byte flipped in the middle of the item in the middle of the list a setup writes.
TEST_F(DamagedProgram, AnItemInTheMiddleStopsTheRunThereNamingIt)
{
    const std::vector<SetupWrite> writes = WritesOfASetup(Options.payload);
    ASSERT_GE(writes.size(), 3u) << "the guide is too small to have a middle";
    const SetupWrite& damaged = writes[writes.size() / 2];
    ChangePlacedProgram([&](std::string& program) {
        const std::optional<FileBytes> item = RcdataDataInFile(program, damaged.item);
        ASSERT_TRUE(item) << "no resource " << damaged.item << " in " << PlacedProgram();
        ASSERT_GT(item->size, 0u) << damaged.item << " has no byte to change";
        program[item->offset + item->size / 2] ^= '\xFF';
    });
    if (HasFatalFailure())
        return;
    Start();
    const std::optional<std::string> flagBefore = ReadSetting("SetCompleteRegular");

    const std::string message = ReportOfASetupClick("damaged-item-report");
    EXPECT_EQ(message, DamagedMessage(damaged.path));
    EXPECT_TRUE(IsWindowEnabled(MainWindow()));
    EXPECT_FALSE(IsEnabled(kLaunchButton));
    const std::optional<std::string> flag = ReadSetting("SetCompleteRegular");
    EXPECT_EQ(flag, flagBefore);
    EXPECT_NE(flag, "1");

    // Every file before the damaged one, whole; nothing of it.
    std::vector<std::string> before;
    for (std::size_t i = 0; i < writes.size() / 2; ++i)
        before.push_back(writes[i].path);
    std::sort(before.begin(), before.end());
    before.erase(std::unique(before.begin(), before.end()), before.end());
    const TreeListing installed = ListTree(ContentDir());
    EXPECT_EQ(installed.files, before);
    EXPECT_EQ(DifferingFiles(installed.files, Options.payload, ContentDir()), std::vector<std::string>{});
    EXPECT_FALSE(ReadWholeFile(ContentDir() + "\\" + damaged.path)) << damaged.path << " is on disk";
    // What a maintainer reads in the test's log: the report, the files, the flag.
    std::printf("damaged item %s (%s), item %zu of %zu written\nreport: %s\nfiles written: %zu, all whole; %s absent\n"
                "SetCompleteRegular: %s\n",
                damaged.item.c_str(), damaged.path.c_str(), writes.size() / 2 + 1, writes.size(), message.c_str(),
                installed.files.size(), damaged.path.c_str(), flag ? ("\"" + *flag + "\"").c_str() : "(none)");
    ExitWithButton();
}

struct RefusalCase {
    const char* name;
    std::function<void(std::string& program)> change;
    const char* named;
};

class RefusedProgram : public DamagedProgram, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedProgram, IsRefusedAtTheFirstClickWithNothingWritten)
{
    ChangePlacedProgram(GetParam().change);
    if (HasFatalFailure())
        return;
    Start();
    const std::optional<std::string> flagBefore = ReadSetting("SetCompleteRegular");
    const std::string message = ReportOfASetupClick("refusal");
    EXPECT_EQ(message, DamagedMessage(GetParam().named));
    EXPECT_EQ(ListTree(ContentDir()).files, std::vector<std::string>{});
    EXPECT_EQ(ReadSetting("SetCompleteRegular"), flagBefore);
    EXPECT_FALSE(IsEnabled(kLaunchButton));
    // And again at the next click.
    EXPECT_EQ(ReportOfASetupClick("refusal-again"), message);
    std::printf("%s: report: %s; files written: %zu\n", GetParam().name, message.c_str(),
                ListTree(ContentDir()).files.size());
    ExitWithButton();
}

// The table's name changed in the resource directory, as a program built without it: the loader finds none.
void HideTheTable(std::string& program)
{
    const std::optional<FileBytes> name = RcdataNameInFile(program, "FILES.CRC32");
    ASSERT_TRUE(name) << "the program carries no checksum table";
    program[name->offset + name->size - 2] = 'X';  // "FILES.CRC3X", still sorted where the table was
}

// One byte of the manifest's last line changed: the table was made for the manifest as the build embedded it.
void ChangeTheManifest(std::string& program)
{
    const std::optional<FileBytes> manifest = RcdataDataInFile(program, "FILES");
    ASSERT_TRUE(manifest);
    ASSERT_GT(manifest->size, 4u);
    program[manifest->offset + manifest->size - 4] ^= 0x20;
}

INSTANTIATE_TEST_SUITE_P(Copies, RefusedProgram,
    testing::Values(RefusalCase{"WithoutItsChecksumTable", HideTheTable, "FILES.CRC32"},
                    RefusalCase{"WithAnotherManifest", ChangeTheManifest, "files.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
