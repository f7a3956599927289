// The program's settings: HKEY_CURRENT_USER\Software\Quirrabel, one subkey per section, REG_SZ values.
#pragma once

#include <string>

#include "platform/registry.h"

inline constexpr const char* kSettingsKey = "Software\\Quirrabel";
inline constexpr const char* kSettingsSection = "Tavelor2";
// "0" or "1": whether a setup run has completed since the start page was last found missing.
inline constexpr const char* kSetCompleteRegular = "SetCompleteRegular";

// The registry path of a section, below HKEY_CURRENT_USER: "Software\Quirrabel\" + section.
std::string SettingsSectionPath(const std::string& section);

// Created for one use and dropped right after, like the registry object it stands for.
class SettingsStore {
public:
    // Opens the settings key with all access, creating it when missing.
    explicit SettingsStore(Registry& registry);

    void WriteString(const std::string& section, const std::string& name, const std::string& text);
    void WriteInteger(const std::string& section, const std::string& name, int number);
    std::string ReadString(const std::string& section, const std::string& name, const std::string& fallback);
    int ReadInteger(const std::string& section, const std::string& name, int fallback);
    // Deletes the value (not the section).
    void DeleteKey(const std::string& section, const std::string& name);
    bool KeyExists(const std::string& section);

private:
    Registry& registry_;
};
