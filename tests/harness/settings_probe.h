// The program's settings section, HKEY_CURRENT_USER\Software\Quirrabel\Tavelor2, read and prepared from outside,
// for the Wine and end-to-end tests. The key is written out here rather than taken from the program, so that the
// tests check the program's. Every program of the prefix shares that registry, so each test starts by clearing it.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

// Removes the key "Software\Quirrabel" with everything in it.
void ClearSettings();
bool SettingsSectionExists();
// A value exactly as stored: its type and its data as UTF-16 code units, terminating NULs included. nullopt when
// the value is absent.
std::optional<std::pair<DWORD, std::wstring>> StoredSetting(const std::string& name);
// A value as text: a string value's data without its one terminating NUL (any further NUL stays, so that a
// comparison shows it); for a value of another type "(type N)". nullopt when the value is absent.
std::optional<std::string> ReadSetting(const std::string& name);
// Removes the value; nothing happens when it is absent.
void DeleteSetting(const std::string& name);
// Stores text as a string value, making the key and section as needed.
void WriteSetting(const std::string& name, const std::string& text);
