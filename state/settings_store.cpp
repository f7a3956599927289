// Settings-store semantics over the registry: sections as subkeys, every value a NUL-terminated string.
#include "state/settings_store.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "platform/app_error.h"

namespace {

// Decimal text with an optional sign, nothing else; nullopt for anything that is no number or out of range.
std::optional<int> ParseDecimal(const std::string& text)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    int value = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

}  // namespace

std::string SettingsSectionPath(const std::string& section)
{
    return std::string(kSettingsKey) + "\\" + section;
}

SettingsStore::SettingsStore(Registry& registry) : registry_(registry)
{
    registry_.CreateKey(kSettingsKey);
}

void SettingsStore::WriteString(const std::string& section, const std::string& name, const std::string& text)
{
    const std::string path = SettingsSectionPath(section);
    registry_.CreateKey(path);
    registry_.SetString(path, name, text + '\0');
}

void SettingsStore::WriteInteger(const std::string& section, const std::string& name, int number)
{
    WriteString(section, name, std::to_string(number));
}

std::string SettingsStore::ReadString(const std::string& section, const std::string& name,
                                      const std::string& fallback)
{
    const auto value = registry_.QueryValue(SettingsSectionPath(section), name);
    if (!value)
        return fallback;
    if (value->byteSize == 0)
        return {};
    if (value->kind == ValueKind::Other)
        throw InvalidDataTypeError(name);
    return value->text.substr(0, value->text.find('\0'));
}

// A missing section or value reads as empty text, which is no number either.
int SettingsStore::ReadInteger(const std::string& section, const std::string& name, int fallback)
{
    return ParseDecimal(ReadString(section, name, {})).value_or(fallback);
}

void SettingsStore::DeleteKey(const std::string& section, const std::string& name)
{
    registry_.DeleteValue(SettingsSectionPath(section), name);
}

bool SettingsStore::KeyExists(const std::string& section)
{
    return registry_.KeyExists(SettingsSectionPath(section));
}
