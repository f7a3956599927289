// The registry as the settings store needs it: keys under HKEY_CURRENT_USER named by backslash paths.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

enum class ValueKind { String, ExpandString, Other };

struct RegistryValue {
    ValueKind kind = ValueKind::String;
    // For the string kinds: every stored character as UTF-8, embedded and terminating NULs included.
    std::string text;
    // The stored size in bytes, whatever the kind.
    std::size_t byteSize = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // Opens the key with all access, creating it and any missing parents; throws AppError when refused.
    virtual void CreateKey(const std::string& path) = 0;
    virtual bool KeyExists(const std::string& path) = 0;
    // nullopt when the key or the value is missing.
    virtual std::optional<RegistryValue> QueryValue(const std::string& path, const std::string& name) = 0;
    // Stores data as a REG_SZ exactly as given (the caller adds the terminator); the key must exist.
    // Throws AppError when refused.
    virtual void SetString(const std::string& path, const std::string& name, const std::string& data) = 0;
    // Deletes the value; a missing key or value is left as it is, silently.
    virtual void DeleteValue(const std::string& path, const std::string& name) = 0;
};
