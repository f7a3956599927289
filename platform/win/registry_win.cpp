// Registry keys and string values under HKEY_CURRENT_USER; every key handle is closed on the way out.
#include "platform/win/registry_win.h"

#include <windows.h>

#include "platform/app_error.h"
#include "platform/win/text.h"
#include "platform/win/unique_handle.h"

namespace {

// An empty owner when the key is missing or the access is refused. The handle is taken only from a call that
// succeeded: what a failed call leaves in its out-parameter is no handle to close.
UniqueKey OpenKey(const std::string& path, REGSAM access)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, access, &opened) != ERROR_SUCCESS)
        return UniqueKey();
    return UniqueKey(opened);
}

}  // namespace

void WinRegistry::CreateKey(const std::string& path)
{
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &created, nullptr) != ERROR_SUCCESS)
        throw KeyCreationError(path);
    // Only opened to be made; closed at once.
    const UniqueKey key(created);
}

bool WinRegistry::KeyExists(const std::string& path)
{
    return static_cast<bool>(OpenKey(path, KEY_READ));
}

// Any failure to read counts as a missing value: the settings store then falls back to its default.
std::optional<RegistryValue> WinRegistry::QueryValue(const std::string& path, const std::string& name)
{
    const UniqueKey key = OpenKey(path, KEY_QUERY_VALUE);
    if (!key)
        return std::nullopt;
    const std::wstring wideName = Widen(name);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;

    RegistryValue value;
    value.kind = type == REG_SZ ? ValueKind::String : type == REG_EXPAND_SZ ? ValueKind::ExpandString : ValueKind::Other;
    value.byteSize = size;
    if (value.kind == ValueKind::Other)
        return value;

    // The value may grow between the two calls; ask again with the size the registry reports then.
    std::wstring data;
    LONG result = ERROR_MORE_DATA;
    while (result == ERROR_MORE_DATA) {
        data.assign((size + 1) / 2, L'\0');
        result = RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                  &size);
    }
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    value.byteSize = size;
    data.resize(size / 2);
    value.text = Narrow(data);
    return value;
}

void WinRegistry::SetString(const std::string& path, const std::string& name, const std::string& data)
{
    const UniqueKey key = OpenKey(path, KEY_SET_VALUE);
    const std::wstring wide = Widen(data);
    const auto bytes = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
    if (!key || RegSetValueExW(key.get(), Widen(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.data()),
                               bytes) != ERROR_SUCCESS)
        throw SetDataError(name);
}

void WinRegistry::DeleteValue(const std::string& path, const std::string& name)
{
    if (const UniqueKey key = OpenKey(path, KEY_SET_VALUE))
        RegDeleteValueW(key.get(), Widen(name).c_str());
}
