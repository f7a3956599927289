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
#include "tests/wine/test_folder.h"

namespace {

using UniqueKey = UniqueHandle<HKEY, RegCloseKey>;

const std::wstring kSettingsKeyPath = L"Software\\Quirrabel";
const std::wstring kSectionPath = L"Software\\Quirrabel\\Tavelor2";

// The start-up routine shows nothing; any use of the windows is a fault.
class NoWindows final : public UserInterface {
public:
    void ShowNotice(const std::string& text, NoticeIcon) override { ADD_FAILURE() << "notice: " << text; }
    bool AskYesNo(const std::string& text) override
    {
        ADD_FAILURE() << "question: " << text;
        return false;
    }
    void ProcessMessages() override { ADD_FAILURE() << "message pumping"; }
    std::unique_ptr<ProgressWindow> CreateProgressWindow() override
    {
        ADD_FAILURE() << "progress window";
        return nullptr;
    }
};

// The section's value as stored: type and UTF-16 data; nullopt when it is missing.
std::optional<std::pair<DWORD, std::wstring>> StoredValue(const wchar_t* name)
{
    UniqueKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSectionPath.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    std::wstring data(size / 2, L'\0');
    RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    return std::make_pair(type, data);
}

void StoreFlag(const std::wstring& text)
{
    UniqueKey key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kSectionPath.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);
    const std::wstring data = text + L'\0';
    ASSERT_EQ(RegSetValueExW(key.get(), L"SetCompleteRegular", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

const auto kFlagZero = std::make_pair(static_cast<DWORD>(REG_SZ), std::wstring(L"0\0", 2));
const auto kFlagOne = std::make_pair(static_cast<DWORD>(REG_SZ), std::wstring(L"1\0", 2));

bool IsFolder(const std::string& path)
{
    const DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void MakeStartPage(const std::string& contentRoot)
{
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot).c_str(), nullptr) || IsFolder(contentRoot));
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot + "正規版").c_str(), nullptr));
    WinFileSystem().WriteNewFile(contentRoot + "正規版\\index.htm", {});
}

// Every test starts without the program's settings and with "APPDATA" of its own; both are put back afterwards.
class InstallStateTest : public testing::Test {
protected:
    void SetUp() override
    {
        savedAppData = environment.GetEnvString("APPDATA");
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKeyPath.c_str());
        ASSERT_TRUE(CreateDirectoryW(Widen(appData).c_str(), nullptr));
        ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", Widen(appData).c_str()));
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(
            L"APPDATA", savedAppData.empty() ? nullptr : Widen(savedAppData.substr(0, savedAppData.size() - 1)).c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKeyPath.c_str());
    }

    WinEnvironment environment;
    WinRegistry registry;
    WinFileSystem files;
    WinPayload payload;
    NoWindows ui;
    WinShell shell;
    Platform os{environment, registry, files, payload, ui, shell};

    TestFolder base{"install"};
    const std::string appData = base / "Ωμέγα😀";
    const std::string contentRoot = appData + "\\VorlakinTavelor\\";
    std::string savedAppData;
};

TEST_F(InstallStateTest, FirstStartMakesTheRootAndClearsTheFlag)
{
    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(ContentRoot, contentRoot);
    EXPECT_EQ(ContentDir(), contentRoot + "正規版\\");
    EXPECT_TRUE(IsFolder(contentRoot));
    EXPECT_FALSE(IsFolder(ContentDir()));
    EXPECT_FALSE(StoredValue(L"AppData"));
    EXPECT_EQ(StoredValue(L"SetCompleteRegular"), kFlagZero);
}

TEST_F(InstallStateTest, ProgramDirIsTheExecutablesFolder)
{
    InitInstallState(os);
    wchar_t exe[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
    const std::string path = Narrow(std::wstring_view(exe, length));
    EXPECT_EQ(ProgramDir, path.substr(0, path.find_last_of('\\') + 1));
}

TEST_F(InstallStateTest, SettingsKeyAndSectionExistAfterwards)
{
    InitInstallState(os);
    UniqueKey key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kSectionPath.c_str(), 0, KEY_READ, key.put()), ERROR_SUCCESS);
}

TEST_F(InstallStateTest, CompletedSetupWithItsStartPageIsLaunchable)
{
    StoreFlag(L"1");
    MakeStartPage(contentRoot);
    EXPECT_TRUE(InitInstallState(os));
    EXPECT_EQ(StoredValue(L"SetCompleteRegular"), kFlagOne);
    EXPECT_FALSE(StoredValue(L"AppData"));
}

TEST_F(InstallStateTest, MissingStartPageClearsTheFlag)
{
    StoreFlag(L"1");
    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(StoredValue(L"SetCompleteRegular"), kFlagZero);
}

TEST_F(InstallStateTest, StartPageThatIsAFolderCountsAsMissing)
{
    StoreFlag(L"1");
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot + "正規版").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(Widen(contentRoot + "正規版\\index.htm").c_str(), nullptr));
    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(StoredValue(L"SetCompleteRegular"), kFlagZero);
}

TEST_F(InstallStateTest, StartPageAloneIsNotLaunchable)
{
    MakeStartPage(contentRoot);
    EXPECT_FALSE(InitInstallState(os));
    EXPECT_FALSE(StoredValue(L"SetCompleteRegular"));
}

TEST_F(InstallStateTest, FlagThatIsNoNumberIsNotLaunchable)
{
    StoreFlag(L"yes");
    MakeStartPage(contentRoot);
    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(StoredValue(L"SetCompleteRegular"), std::make_pair(static_cast<DWORD>(REG_SZ), std::wstring(L"yes\0", 4)));
}

TEST_F(InstallStateTest, MissingParentOfTheRootIsIgnored)
{
    const std::string missing = base / "missing\\deeper";
    ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", Widen(missing).c_str()));
    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(ContentRoot, missing + "\\VorlakinTavelor\\");
    EXPECT_EQ(AttributesOf(base / "missing"), INVALID_FILE_ATTRIBUTES);
}

// Without "APPDATA" the root comes from the shell's roaming folder of the profile.
TEST_F(InstallStateTest, WithoutAppDataTheShellsRoamingFolderIsUsed)
{
    const std::string roaming = environment.RoamingAppDataFolder();
    ASSERT_FALSE(roaming.empty());
    const std::string expected = roaming + "\\VorlakinTavelor\\";
    const bool existed = IsFolder(expected);
    ASSERT_TRUE(SetEnvironmentVariableW(L"APPDATA", nullptr));

    EXPECT_FALSE(InitInstallState(os));
    EXPECT_EQ(ContentRoot, expected);
    EXPECT_TRUE(IsFolder(expected));
    EXPECT_FALSE(StoredValue(L"AppData"));
    if (!existed)
        RemoveDirectoryW(Widen(expected).c_str());
}

}  // namespace
