// The start-up routine over the real registry and disk: folders, the completion flag and the Launch decision.
#include "state/install_state.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win/environment_win.h"
#include "platform/win/file_system_win.h"
#include "platform/win/payload_win.h"
#include "platform/win/registry_win.h"
#include "platform/win/shell_win.h"
#include "tests/harness/settings_probe.h"
#include "tests/harness/test_folder.h"
#include "tests/wine/environment_variable.h"

namespace {

// The start-up routine shows nothing; any use of the windows is a fault.
class NoWindows final : public UserInterface {
public:
    // ADD_FAILURE marks the test failed but lets it go on, so the later expectations still report.
    void ShowNotice(const std::string& text, NoticeIcon) override { ADD_FAILURE() << "notice: " << text; }
    bool AskYesNo(const std::string& text) override
    {
        ADD_FAILURE() << "question: " << text;
        // Reached only after the failure is recorded; the value merely satisfies the signature.
        return false;
    }
    void ProcessMessages() override { ADD_FAILURE() << "message pumping"; }
    std::unique_ptr<ProgressWindow> CreateProgressWindow() override
    {
        ADD_FAILURE() << "progress window";
        return nullptr;
    }
};

// The stored data is compared with its terminating NUL. The explicit length 2 is needed because a
// wstring built from the literal alone would stop before it.
const auto kFlagZero = std::make_pair(static_cast<DWORD>(REG_SZ), std::wstring(L"0\0", 2));
const auto kFlagOne = std::make_pair(static_cast<DWORD>(REG_SZ), std::wstring(L"1\0", 2));

bool IsFolder(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass as a folder.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// contentRoot must end in a backslash, since names are appended to it directly. An ASSERT in here
// leaves only this helper, not the calling test.
void MakeStartPage(const std::string& contentRoot)
{
    // The root may exist already, but the folder inside it must not.
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot).c_str(), nullptr) || IsFolder(contentRoot));
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot + "正規版").c_str(), nullptr));
    // An empty file is enough: the tests depend on the page's existence, not its content.
    WinFileSystem().WriteNewFile(contentRoot + "正規版\\index.htm", {});
}

// Every test starts without the program's settings and with "APPDATA" of its own; both are put back afterwards.
class InstallStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        ClearSettings();
        // Only the "APPDATA" folder is made; the program's root below it is left for
        // InitInstallState to create.
        ASSERT_TRUE(CreateDirectoryW(Widen(appData).c_str(), nullptr));
    }

    void TearDown() override { ClearSettings(); }

    WinEnvironment environment;
    WinRegistry registry;
    WinFileSystem files;
    WinPayload payload;
    NoWindows ui;
    WinShell shell;
    // Members are built in declaration order, so the parts above exist before os takes them.
    Platform os{environment, registry, files, payload, ui, shell};

    TestFolder base{"install"};
    const std::string appData = base / "Ωμέγα😀";
    const std::string contentRoot = appData + "\\VorlakinTavelor\\";
    // Declared after appData, whose value it needs, and destroyed before base, so the variable is
    // put back before the folder object goes.
    const EnvironmentVariable variable{L"APPDATA", appData};
};

TEST_F(InstallStateTest, FirstStartMakesTheRootAndClearsTheFlag)
{
    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(ContentRoot, contentRoot);
    EXPECT_EQ(ContentDir(), contentRoot + "正規版\\");
    EXPECT_TRUE(IsFolder(contentRoot));
    // Start-up makes the root only, not the guide's folder inside it.
    EXPECT_FALSE(IsFolder(ContentDir()));
    EXPECT_FALSE(StoredSetting("AppData"));
    // The flag was absent before; with no start page on disk it is written as "0".
    EXPECT_EQ(StoredSetting("SetCompleteRegular"), kFlagZero);
}

TEST_F(InstallStateTest, ProgramDirIsTheExecutablesFolder)
{
    InitInstallState(os);
    wchar_t exe[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::string path = Narrow(std::wstring_view(exe, length));
    // The + 1 keeps the backslash: "C:\a\b.exe" has its last one at index 4, so the first 5
    // characters, "C:\a\", remain.
    EXPECT_EQ(ProgramDir, path.substr(0, path.find_last_of('\\') + 1));
}

TEST_F(InstallStateTest, SettingsKeyAndSectionExistAfterwards)
{
    InitInstallState(os);
    EXPECT_TRUE(SettingsSectionExists());
}

TEST_F(InstallStateTest, CompletedSetupWithItsStartPageIsLaunchable)
{
    WriteSetting("SetCompleteRegular", "1");
    MakeStartPage(contentRoot);
    EXPECT_TRUE(InitInstallState(os));
    EXPECT_EQ(StoredSetting("SetCompleteRegular"), kFlagOne);
    EXPECT_FALSE(StoredSetting("AppData"));
}

TEST_F(InstallStateTest, MissingStartPageClearsTheFlag)
{
    WriteSetting("SetCompleteRegular", "1");
    EXPECT_FALSE(InitInstallState(os));
    // A completed flag without its page is corrected in the registry, not just ignored for this
    // start.
    EXPECT_EQ(StoredSetting("SetCompleteRegular"), kFlagZero);
}

TEST_F(InstallStateTest, StartPageThatIsAFolderCountsAsMissing)
{
    WriteSetting("SetCompleteRegular", "1");
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot + "正規版").c_str(), nullptr));
    // The name exists but as a folder, so a check for mere existence would wrongly report the
    // guide as launchable.
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot + "正規版\\index.htm").c_str(), nullptr));
    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(StoredSetting("SetCompleteRegular"), kFlagZero);
}

TEST_F(InstallStateTest, StartPageAloneIsNotLaunchable)
{
    MakeStartPage(contentRoot);
    EXPECT_FALSE(InitInstallState(os));
    // With the page present the flag is left alone, so an absent one stays absent, unlike at a
    // first start.
    EXPECT_FALSE(StoredSetting("SetCompleteRegular"));
}

TEST_F(InstallStateTest, FlagThatIsNoNumberIsNotLaunchable)
{
    WriteSetting("SetCompleteRegular", "yes");
    MakeStartPage(contentRoot);
    EXPECT_FALSE(InitInstallState(os));
    // The unusable text is kept as it was: three letters and the NUL make the length 4.
    EXPECT_EQ(StoredSetting("SetCompleteRegular"), std::make_pair(static_cast<DWORD>(REG_SZ), std::wstring(L"yes\0", 4)));
}

TEST_F(InstallStateTest, MissingParentOfTheRootIsIgnored)
{
    const std::string missing = base / "missing\\deeper";
    // Overrides the fixture's value; its destructor still restores the one saved before the test.
    ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", Widen(missing).c_str()));
    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(ContentRoot, missing + "\\VorlakinTavelor\\");
    // Neither missing level is created, and the failure to make the root raises no error.
    EXPECT_EQ(AttributesOf(base / "missing"), INVALID_FILE_ATTRIBUTES);
}

// Without "APPDATA" the root comes from the shell's roaming folder of the profile.
TEST_F(InstallStateTest, WithoutAppDataTheShellsRoamingFolderIsUsed)
{
    const std::string roaming = environment.RoamingAppDataFolder();
    ASSERT_FALSE(roaming.empty());
    const std::string expected = roaming + "\\VorlakinTavelor\\";
    // Noted before the start-up routine runs, because this is the profile's real folder and not
    // one under base.
    const bool existed = IsFolder(expected);
    // A null value removes the variable from the environment.
    ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", nullptr));

    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(ContentRoot, expected);
    EXPECT_TRUE(IsFolder(expected));
    EXPECT_FALSE(StoredSetting("AppData"));
    // Removes the folder only if this test caused it; RemoveDirectoryW also refuses a folder that
    // is not empty.
    if (!existed)
        RemoveDirectoryW(Widen(expected).c_str());
}

}  // namespace
