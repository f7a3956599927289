// The registry under HKEY_CURRENT_USER as the settings store uses it, through the wide-character API.
#pragma once

#include "platform/registry.h"

class WinRegistry final : public Registry {
public:
    void CreateKey(const std::string& path) override;
    bool KeyExists(const std::string& path) override;
    std::optional<RegistryValue> QueryValue(const std::string& path, const std::string& name) override;
    void SetString(const std::string& path, const std::string& name, const std::string& data) override;
    void DeleteValue(const std::string& path, const std::string& name) override;
};
