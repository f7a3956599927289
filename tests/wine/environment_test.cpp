// WinEnvironment: the executable's path, variables with their terminating NUL, the shell's roaming folder.
#include "platform/win/environment_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/harness/test_folder.h"
#include "tests/wine/environment_variable.h"

namespace {

// Each test reads through GetEnvString, ExeName or RoamingAppDataFolder and compares the answer
// with what Windows itself holds for this process. Variables are written straight with
// SetEnvironmentVariableW, so a set value and the text read back take separate paths. A variable
// that is set comes back with its NUL counted in the string's length, while the two paths must
// hold no NUL at all.
const std::string kVariable = "TAVELOR_LAYER_TEST";

class EnvironmentTest : public testing::Test {
protected:
    // A null value deletes the variable. This also runs after a failed ASSERT, so no value is left
    // for the next test in the same process.
    void TearDown() override { SetEnvironmentVariableW(Widen(kVariable).c_str(), nullptr); }

    WinEnvironment environment;
};

struct VariableCase {
    const char* name;
    std::string value;
};

// Failures name the case, not its bytes.
void PrintTo(const VariableCase& c, std::ostream* out)
{
    *out << c.name;
}

class SetVariableTest : public EnvironmentTest, public testing::WithParamInterface<VariableCase> {};

TEST_P(SetVariableTest, TextEndsWithOneNul)
{
    const std::string& value = GetParam().value;
    ASSERT_TRUE(SetEnvironmentVariableW(Widen(kVariable).c_str(), Widen(value).c_str()));
    // The NUL is part of the expected length: "Empty" must give a string of size 1, "Long" one of
    // 5001.
    EXPECT_EQ(environment.GetEnvString(kVariable), value + '\0');
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Values, SetVariableTest,
    testing::Values(VariableCase{"Folder", "C:\\users\\me\\AppData\\Roaming"},
        VariableCase{"Empty", ""},
        VariableCase{"Japanese", "C:\\ユーザー\\正規版"},
        VariableCase{"OutsideCodePage932", "C:\\Ωμέγα😀"},
        VariableCase{"Spaces", "C:\\Documents and Settings\\me\\Application Data"},
        VariableCase{"Long", std::string(5000, 'x')}),
    [](const auto& info) { return info.param.name; });

TEST_F(EnvironmentTest, UnsetVariableGivesEmptyText)
{
    // The result is not checked, since deleting a variable that does not exist fails.
    SetEnvironmentVariableW(Widen(kVariable).c_str(), nullptr);
    EXPECT_EQ(environment.GetEnvString(kVariable), "");
}

TEST_F(EnvironmentTest, NamesCompareWithoutCase)
{
    ASSERT_TRUE(SetEnvironmentVariableW(Widen(kVariable).c_str(), L"v"));
    // The explicit length 2 keeps the NUL, at which the constructor from a plain literal would
    // stop.
    EXPECT_EQ(environment.GetEnvString("tavelor_layer_test"), std::string("v\0", 2));
}

TEST_F(EnvironmentTest, ExeNameIsTheRunningTestProgram)
{
    const std::string exe = environment.ExeName();
    ASSERT_GT(exe.size(), 3u);
    EXPECT_EQ(exe.substr(1, 2), ":\\") << exe;
    const std::string leaf = exe.substr(exe.find_last_of('\\') + 1);
    EXPECT_EQ(CompareStringOrdinal(Widen(leaf).c_str(), -1, L"wine_tests.exe", -1, TRUE), CSTR_EQUAL) << exe;
    EXPECT_EQ(exe.find('\0'), std::string::npos);
    const DWORD attributes = AttributesOf(exe);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << exe;
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(EnvironmentTest, RoamingFolderIsTheProfilesAppData)
{
    const std::string folder = environment.RoamingAppDataFolder();
    // back() below is undefined on an empty string, so the test has to stop here.
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    EXPECT_EQ(folder.find('\0'), std::string::npos);
    const DWORD attributes = AttributesOf(folder);
    // INVALID_FILE_ATTRIBUTES has every bit set, so a missing folder would otherwise pass the
    // directory check below.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << folder;
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
    // Wine sets "APPDATA" from the same profile folder when the process starts.
    EXPECT_EQ(environment.GetEnvString("APPDATA"), folder + '\0');
}

// The shell's answer does not follow the variable: it is what the program falls back on when "APPDATA" is gone.
TEST_F(EnvironmentTest, RoamingFolderDoesNotFollowTheVariable)
{
    const std::string before = environment.RoamingAppDataFolder();
    std::string during;
    {
        const EnvironmentVariable elsewhere(L"APPDATA", "C:\\elsewhere");
        during = environment.RoamingAppDataFolder();
    }
    EXPECT_EQ(during, before);
}

}  // namespace
