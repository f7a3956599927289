// WinRegistry against the real registry of the prefix, in a key of the tests' own.
#include "platform/win/registry_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/app_error.h"
#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

// Exercises WinRegistry below one key of the current user, which is deleted before and after each
// test so that no value carries over. Text is given as narrow strings and stored as UTF-16, with a
// closing NUL counted as part of the data rather than added on the way. SetRaw and GetRaw call the
// registry directly, so a fault in writing cannot be hidden by a matching one in reading. The
// parameterised suites cover the round trip of strings and the reading of other stored types.
const std::string kRoot = "Software\\Quirrabel-test-registry";

class RegistryTest : public testing::Test {
protected:
    // Also clears what an interrupted run left behind. The result is ignored because the key is
    // normally absent here.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, Widen(kRoot).c_str()); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, Widen(kRoot).c_str()); }

    // Writes a value of any type around the code under test.
    static void SetRaw(const std::string& path, const std::string& name, DWORD type, const void* data, DWORD size)
    {
        UniqueKey key;
        // Creates the key when it is missing, so callers need no CreateKey first. A failed ASSERT
        // leaves only this helper, not the calling test.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  key.put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.get(), Widen(name).c_str(), 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }

    // The stored type and bytes, read around the code under test.
    static std::optional<std::pair<DWORD, std::string>> GetRaw(const std::string& path, const std::string& name)
    {
        UniqueKey key;
        // A missing key and a missing value both come back as nullopt.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
            return std::nullopt;
        DWORD type = 0;
        DWORD size = 0;
        // The first query has no buffer and yields only type and size; the second fills a string
        // of exactly that size.
        if (RegQueryValueExW(key.get(), Widen(name).c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
            return std::nullopt;
        std::string bytes(size, '\0');
        RegQueryValueExW(key.get(), Widen(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
        return std::make_pair(type, bytes);
    }

    static std::string Utf16Bytes(const std::wstring& text)
    {
        // Takes the length from the string, so embedded and closing NULs are included and no
        // terminator is added.
        return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    }

    WinRegistry registry;
};

TEST_F(RegistryTest, CreateKeyMakesMissingParents)
{
    const std::string section = kRoot + "\\Quirrabel\\Tavelor2";
    EXPECT_FALSE(registry.KeyExists(kRoot));
    registry.CreateKey(section);
    EXPECT_TRUE(registry.KeyExists(kRoot));
    EXPECT_TRUE(registry.KeyExists(kRoot + "\\Quirrabel"));
    EXPECT_TRUE(registry.KeyExists(section));
    EXPECT_FALSE(registry.KeyExists(section + "\\Other"));
}

TEST_F(RegistryTest, CreateKeyKeepsWhatTheKeyHolds)
{
    registry.CreateKey(kRoot);
    // The explicit length keeps the NUL; built from the literal alone, the string would end after
    // "1".
    registry.SetString(kRoot, "Kept", std::string("1\0", 2));
    registry.CreateKey(kRoot);
    const auto value = registry.QueryValue(kRoot, "Kept");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->text, std::string("1\0", 2));
}

// A volatile key can only have volatile subkeys, and the program creates its keys non-volatile: a refusal that the
// registry gives without any access rules.
TEST_F(RegistryTest, RefusedCreateKeyRaisesTheProgramsText)
{
    const std::string parent = kRoot + "\\Volatile";
    {
        // The block closes the handle before the test goes on; the volatile key itself stays until
        // TearDown deletes it.
        UniqueKey key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(parent).c_str(), 0, nullptr, REG_OPTION_VOLATILE,
                                  KEY_ALL_ACCESS, nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
    }
    const std::string path = parent + "\\Tavelor2";
    try {
        registry.CreateKey(path);
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), ("キー " + path + " を作成できません").c_str());
    }
    // The refused call must not leave a key behind.
    EXPECT_FALSE(registry.KeyExists(path));
}

template <typename Char>
std::basic_string<Char> WithNul(const Char* text)
{
    // Adds one NUL that counts in size(): two characters become three, stored as six bytes.
    return std::basic_string<Char>(text) + Char{};
}

struct StringCase {
    const char* name;
    std::string data;
    std::wstring stored;  // what the registry must hold, as UTF-16
};

// Failures name the case, not its bytes.
void PrintTo(const StringCase& c, std::ostream* out)
{
    *out << c.name;
}

class StringValueTest : public RegistryTest, public testing::WithParamInterface<StringCase> {};

TEST_P(StringValueTest, StoresExactlyTheGivenCharactersAndReadsThemBack)
{
    const StringCase& c = GetParam();
    // SetString does not create a missing key, so this has to come first.
    registry.CreateKey(kRoot);
    registry.SetString(kRoot, "Value", c.data);

    const auto raw = GetRaw(kRoot, "Value");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->first, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw->second, Utf16Bytes(c.stored));

    const auto value = registry.QueryValue(kRoot, "Value");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->kind, ValueKind::String);
    // Two bytes for each UTF-16 unit. The text with the emoji has five letters, a surrogate pair
    // and the NUL: 8 units, 16 bytes. The empty text is stored as 0 bytes, without a terminator.
    EXPECT_EQ(value->byteSize, c.stored.size() * 2);
    EXPECT_EQ(value->text, c.data);
}

INSTANTIATE_TEST_SUITE_P(Texts, StringValueTest,
    testing::Values(
        StringCase{"Digit", std::string("1\0", 2), std::wstring(L"1\0", 2)},
        StringCase{"EmbeddedNul", std::string("a\0b\0", 4), std::wstring(L"a\0b\0", 4)},
        StringCase{"Empty", "", L""},
        StringCase{"JapaneseFolder", WithNul("C:\\ユーザー\\正規版"), WithNul(L"C:\\ユーザー\\正規版")},
        StringCase{"OutsideCodePage932", WithNul("Ωμέγα😀"), WithNul(L"Ωμέγα😀")}),
    [](const auto& info) { return info.param.name; });

TEST_F(RegistryTest, SetStringOnAMissingKeyRaisesTheProgramsText)
{
    try {
        registry.SetString(kRoot + "\\Missing", "AppData", std::string("x\0", 2));
        FAIL() << "no error";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "'AppData' にデータを設定できません");
    }
    EXPECT_FALSE(registry.KeyExists(kRoot + "\\Missing"));
}

TEST_F(RegistryTest, SetStringReplacesAValueOfAnotherType)
{
    // The number and the new text both take four bytes, so only the type and the contents tell
    // them apart.
    const DWORD number = 1;
    SetRaw(kRoot, "SetCompleteRegular", REG_DWORD, &number, sizeof number);
    registry.SetString(kRoot, "SetCompleteRegular", std::string("0\0", 2));
    const auto raw = GetRaw(kRoot, "SetCompleteRegular");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->first, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw->second, Utf16Bytes(std::wstring(L"0\0", 2)));
}

TEST_F(RegistryTest, ValueNamesMayHoldAnyCharacter)
{
    registry.CreateKey(kRoot);
    registry.SetString(kRoot, "値Ω😀", std::string("v\0", 2));
    EXPECT_TRUE(GetRaw(kRoot, "値Ω😀"));
    ASSERT_TRUE(registry.QueryValue(kRoot, "値Ω😀"));
    // The shorter name is a prefix of the stored one; names must match in full.
    EXPECT_FALSE(registry.QueryValue(kRoot, "値Ω"));
}

TEST_F(RegistryTest, QueryOfAMissingKeyOrValueIsEmpty)
{
    EXPECT_FALSE(registry.QueryValue(kRoot, "AppData"));
    registry.CreateKey(kRoot);
    EXPECT_FALSE(registry.QueryValue(kRoot, "AppData"));
}

TEST_F(RegistryTest, NumberValueIsOtherWithItsSize)
{
    const DWORD number = 1;
    SetRaw(kRoot, "SetCompleteRegular", REG_DWORD, &number, sizeof number);
    const auto value = registry.QueryValue(kRoot, "SetCompleteRegular");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->kind, ValueKind::Other);
    // The size is reported even for a type whose text is left empty.
    EXPECT_EQ(value->byteSize, 4u);
    EXPECT_EQ(value->text, "");
}

// A value as stored, and the kind and text that QueryValue must make of it.
struct RawCase {
    const char* name;
    DWORD type;
    std::string bytes;
    ValueKind kind;
    std::string text;
};

// Failures name the case, not its bytes.
void PrintTo(const RawCase& c, std::ostream* out)
{
    *out << c.name;
}

class RawValueTest : public RegistryTest, public testing::WithParamInterface<RawCase> {};

TEST_P(RawValueTest, KindSizeAndTextAsStored)
{
    const RawCase& c = GetParam();
    SetRaw(kRoot, "Value", c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
    const auto value = registry.QueryValue(kRoot, "Value");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->kind, c.kind);
    // Counts the stored bytes, not those of the text: the odd-sized case reports 3 although only
    // "a" is returned.
    EXPECT_EQ(value->byteSize, c.bytes.size());
    EXPECT_EQ(value->text, c.text);
}

// Needed beside Utf16Bytes, which is a protected member of the fixture and out of reach of the
// case list below.
std::string Bytes(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// SzOddSize cuts the four bytes of "ab" to three, so half of the second character is dropped. Text
// after a NUL is kept, and %APPDATA% comes back unexpanded. Types other than the two string ones
// give Other and no text, even REG_MULTI_SZ.
INSTANTIATE_TEST_SUITE_P(Types, RawValueTest,
    testing::Values(
        RawCase{"Sz", REG_SZ, Bytes(std::wstring(L"C:\\x\0", 5)), ValueKind::String, std::string("C:\\x\0", 5)},
        RawCase{"SzEmpty", REG_SZ, "", ValueKind::String, ""},
        RawCase{"SzOddSize", REG_SZ, Bytes(L"ab").substr(0, 3), ValueKind::String, "a"},
        RawCase{"SzTextAfterNul", REG_SZ, Bytes(std::wstring(L"1\0xyz\0", 6)), ValueKind::String,
            std::string("1\0xyz\0", 6)},
        RawCase{"ExpandSz", REG_EXPAND_SZ, Bytes(std::wstring(L"%APPDATA%\0", 10)), ValueKind::ExpandString,
            std::string("%APPDATA%\0", 10)},
        RawCase{"Binary", REG_BINARY, std::string("\x01\x02\x03", 3), ValueKind::Other, ""},
        RawCase{"BinaryEmpty", REG_BINARY, "", ValueKind::Other, ""},
        RawCase{"MultiSz", REG_MULTI_SZ, Bytes(std::wstring(L"a\0b\0\0", 5)), ValueKind::Other, ""},
        RawCase{"Qword", REG_QWORD, std::string(8, '\x07'), ValueKind::Other, ""}),
    [](const auto& info) { return info.param.name; });

TEST_F(RegistryTest, DeleteValueRemovesOnlyTheValue)
{
    registry.CreateKey(kRoot);
    registry.SetString(kRoot, "AppData", std::string("x\0", 2));
    // A second value shows that the deletion takes neither its neighbour nor the key.
    registry.SetString(kRoot, "SetCompleteRegular", std::string("1\0", 2));
    registry.DeleteValue(kRoot, "AppData");
    EXPECT_FALSE(GetRaw(kRoot, "AppData"));
    EXPECT_TRUE(GetRaw(kRoot, "SetCompleteRegular"));
    EXPECT_TRUE(registry.KeyExists(kRoot));
}

TEST_F(RegistryTest, DeleteOfAMissingValueOrKeyIsSilent)
{
    // Deleting below a missing key must neither throw nor create that key.
    EXPECT_NO_THROW(registry.DeleteValue(kRoot + "\\Missing", "AppData"));
    EXPECT_FALSE(registry.KeyExists(kRoot + "\\Missing"));
    registry.CreateKey(kRoot);
    EXPECT_NO_THROW(registry.DeleteValue(kRoot, "AppData"));
}

}  // namespace
