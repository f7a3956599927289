// Registry reads and writes of the settings section, straight through the W functions.
#include "tests/harness/settings_probe.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

// Lets a test set up and inspect stored settings without going through the program. Each function
// opens the section by its full path under HKEY_CURRENT_USER, so calls share nothing but the
// registry itself. ReadSetting builds on StoredSetting, which hands out the raw type and data. The
// section key must stay below the store key, because ClearSettings deletes the one and then checks
// that the other has gone.
constexpr wchar_t kStoreKey[] = L"Software\\Quirrabel";
constexpr wchar_t kSectionKey[] = L"Software\\Quirrabel\\Tavelor2";

}  // namespace

void ClearSettings()
{
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, kStoreKey);
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)
        RegDeleteKeyW(HKEY_CURRENT_USER, kStoreKey);
    // This check decides the outcome, so settings that were never there count as cleared.
    if (SettingsSectionExists())
        throw std::runtime_error("cannot clear HKCU\\Software\\Quirrabel");
}

bool SettingsSectionExists()
{
    UniqueKey section;
    return RegOpenKeyExW(HKEY_CURRENT_USER, kSectionKey, 0, KEY_READ, section.put()) == ERROR_SUCCESS;
}

std::optional<std::pair<DWORD, std::wstring>> StoredSetting(const std::string& name)
{
    UniqueKey section;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSectionKey, 0, KEY_READ, section.put()) != ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring valueName = Widen(name);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(section.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // One element more than the size needs, which also covers an odd byte count: 7 bytes get 3 + 1
    // elements, or 8 bytes.
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(section.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) != ERROR_SUCCESS)
        return std::nullopt;
    // A stored terminator stays in the text: "ab" written by WriteSetting comes back as 3
    // characters.
    return std::make_pair(type, std::wstring(data.data(), size / sizeof(wchar_t)));
}

std::optional<std::string> ReadSetting(const std::string& name)
{
    std::optional<std::pair<DWORD, std::wstring>> stored = StoredSetting(name);
    if (!stored)
        return std::nullopt;
    auto& [type, text] = *stored;
    // Another type is returned as a visible marker, "(type 4)" for a REG_DWORD, instead of being
    // read as text.
    if (type != REG_SZ)
        return "(type " + std::to_string(type) + ")";
    if (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return Narrow(text);
}

void WriteSetting(const std::string& name, const std::string& text)
{
    UniqueKey section;
    // Opens the section when it exists and otherwise creates it, with any missing parent.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSectionKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, section.put(),
                        nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot create HKCU\\Software\\Quirrabel\\Tavelor2");
    const std::wstring data = Widen(text);
    RegSetValueExW(section.get(), Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
}

void DeleteSetting(const std::string& name)
{
    UniqueKey section;
    // A missing section or value is no error here: there is nothing to delete.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSectionKey, 0, KEY_SET_VALUE, section.put()) == ERROR_SUCCESS)
        RegDeleteValueW(section.get(), Widen(name).c_str());
}
