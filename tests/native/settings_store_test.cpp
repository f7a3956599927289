// The settings store's rules: sections as subkeys, NUL handling, defaults, integers and foreign value types.
#include "state/settings_store.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/app_error.h"
#include "platform/fake/fake_platform.h"

namespace {

// Checks SettingsStore over the in-memory FakeRegistry, looking both at what the store returns and
// at the raw value it leaves. Values go in through the store when writing is under test, and
// straight into the registry with Put when a test needs text or a type the store itself would not
// write. Opening the store creates the program's key, while a section appears with its first
// write. Integers are kept as decimal text, so they follow the same NUL and type rules as strings.
const std::string kSection = SettingsSectionPath(kSettingsSection);

TEST(SettingsStore, SectionsAreSubkeysOfTheProgramsKey)
{
    // The literal and the constant lead to the same path, which is why the tests below can write
    // under "Tavelor2" and query kSection.
    EXPECT_EQ(SettingsSectionPath("Tavelor2"), "Software\\Quirrabel\\Tavelor2");
    EXPECT_EQ(SettingsSectionPath(kSettingsSection), "Software\\Quirrabel\\Tavelor2");
}

TEST(SettingsStore, OpeningCreatesTheKeyButNoSection)
{
    FakeRegistry registry;
    SettingsStore store(registry);
    EXPECT_TRUE(registry.KeyExists(kSettingsKey));
    EXPECT_FALSE(store.KeyExists("Tavelor2"));
}

TEST(SettingsStore, WriteStringCreatesTheSectionAndAddsOneNul)
{
    FakeRegistry registry;
    SettingsStore store(registry);
    store.WriteString("Tavelor2", "AppData", "C:\\Roaming");
    EXPECT_TRUE(store.KeyExists("Tavelor2"));
    const auto stored = registry.QueryValue(kSection, "AppData");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->kind, ValueKind::String);
    // Ten characters and one NUL; the explicit length of 11 makes the NUL part of the comparison.
    EXPECT_EQ(stored->text, std::string("C:\\Roaming\0", 11));
}

TEST(SettingsStore, ReadStringStopsAtTheFirstNul)
{
    FakeRegistry registry;
    SettingsStore store(registry);
    // The text already ends in a NUL of its own, so the stored value holds one whatever the store
    // adds; the read must return only the ten characters before it.
    store.WriteString("Tavelor2", "AppData", std::string("C:\\Roaming\0", 11));
    EXPECT_EQ(store.ReadString("Tavelor2", "AppData", "x"), "C:\\Roaming");
}

TEST(SettingsStore, WriteIntegerStoresDecimalText)
{
    FakeRegistry registry;
    SettingsStore store(registry);
    store.WriteInteger("Tavelor2", "SetCompleteRegular", -17);
    EXPECT_EQ(registry.QueryValue(kSection, "SetCompleteRegular")->text, std::string("-17\0", 4));
    EXPECT_EQ(store.ReadInteger("Tavelor2", "SetCompleteRegular", 5), -17);
}

TEST(SettingsStore, MissingSectionOrValueGivesTheDefault)
{
    FakeRegistry registry;
    SettingsStore store(registry);
    EXPECT_EQ(store.ReadString("Tavelor2", "AppData", "default"), "default");
    EXPECT_EQ(store.ReadInteger("Tavelor2", "SetCompleteRegular", 7), 7);
    // Up to here the section itself was missing. This write creates it, so the same reads now test
    // a missing value in an existing section.
    store.WriteString("Tavelor2", "Other", "1");
    EXPECT_EQ(store.ReadString("Tavelor2", "AppData", "default"), "default");
    EXPECT_EQ(store.ReadInteger("Tavelor2", "SetCompleteRegular", 7), 7);
}

struct IntegerCase {
    const char* name;
    std::string text;
    int expected;
};

class ReadIntegerTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(ReadIntegerTest, ConvertsOrFallsBack)
{
    FakeRegistry registry;
    // The last field is the data's size in bytes, two for each UTF-16 character: "1" and its NUL
    // make 4.
    registry.Put(kSection, "SetCompleteRegular", {ValueKind::String, GetParam().text, GetParam().text.size() * 2});
    // No text in the table converts to 42, so a result of 42 can only be the default.
    EXPECT_EQ(SettingsStore(registry).ReadInteger("Tavelor2", "SetCompleteRegular", 42), GetParam().expected);
}

// The whole text up to the first NUL has to be a number that fits an int: "+12" gives 12, while
// "1x" and 99999999999 give the default. In "StopsAtNul" the literal is split because "\05" would
// be read as a single octal escape.
INSTANTIATE_TEST_SUITE_P(Texts, ReadIntegerTest,
    testing::Values(
        IntegerCase{"One", std::string("1\0", 2), 1},
        IntegerCase{"Zero", std::string("0\0", 2), 0},
        IntegerCase{"Signed", std::string("+12\0", 4), 12},
        IntegerCase{"Negative", std::string("-3\0", 3), -3},
        IntegerCase{"NoTerminator", "1", 1},
        IntegerCase{"Word", std::string("yes\0", 4), 42},
        IntegerCase{"TrailingText", std::string("1x\0", 3), 42},
        IntegerCase{"Empty", std::string("\0", 1), 42},
        IntegerCase{"TooLarge", std::string("99999999999\0", 12), 42},
        IntegerCase{"StopsAtNul", std::string("1\0" "5\0", 4), 1}),
    [](const auto& info) { return info.param.name; });

TEST(SettingsStore, ExpandStringIsReadLikeAString)
{
    FakeRegistry registry;
    registry.Put(kSection, "SetCompleteRegular", {ValueKind::ExpandString, std::string("1\0", 2), 4});
    EXPECT_EQ(SettingsStore(registry).ReadInteger("Tavelor2", "SetCompleteRegular", 0), 1);
}

TEST(SettingsStore, ForeignTypeWithDataIsAnError)
{
    FakeRegistry registry;
    registry.Put(kSection, "SetCompleteRegular", {ValueKind::Other, "", 4});
    SettingsStore store(registry);
    // Both reads must refuse the value in the same way, even though each is given a default it
    // could have returned.
    for (const auto& read : {std::function<void()>([&] { store.ReadInteger("Tavelor2", "SetCompleteRegular", 0); }),
                             std::function<void()>([&] { store.ReadString("Tavelor2", "SetCompleteRegular", ""); })}) {
        try {
            read();
            ADD_FAILURE() << "no error";
        } catch (const AppError& error) {
            // The message names the value, not its section.
            EXPECT_STREQ(error.what(), "'SetCompleteRegular' のデータ型が不正です");
        }
    }
}

TEST(SettingsStore, ForeignTypeWithoutDataReadsEmpty)
{
    FakeRegistry registry;
    registry.Put(kSection, "SetCompleteRegular", {ValueKind::Other, "", 0});
    SettingsStore store(registry);
    // The value exists, so its empty text is returned and not the default "x". ReadInteger then
    // finds no number in that text and does fall back, to 9.
    EXPECT_EQ(store.ReadString("Tavelor2", "SetCompleteRegular", "x"), "");
    EXPECT_EQ(store.ReadInteger("Tavelor2", "SetCompleteRegular", 9), 9);
}

TEST(SettingsStore, DeleteKeyRemovesTheValueNotTheSection)
{
    FakeRegistry registry;
    SettingsStore store(registry);
    store.WriteString("Tavelor2", "AppData", "x");
    store.DeleteKey("Tavelor2", "AppData");
    // Deleting a value that is already gone, or one in a section that was never made, passes
    // without an error.
    store.DeleteKey("Tavelor2", "AppData");
    store.DeleteKey("Missing", "AppData");
    EXPECT_FALSE(registry.QueryValue(kSection, "AppData"));
    EXPECT_TRUE(store.KeyExists("Tavelor2"));
}

TEST(SettingsStore, RefusedKeyIsAnError)
{
    FakeRegistry registry;
    registry.refused.insert(kSettingsKey);
    // The refusal comes from the constructor, which opens the key. The variable needs its name:
    // SettingsStore(registry); as a statement would declare a new variable called registry.
    EXPECT_THROW(SettingsStore store(registry), AppError);
}

}  // namespace
