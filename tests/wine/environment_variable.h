// A variable of this process's environment set for a test, and put back afterwards however the test ends.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win/text.h"

// While it lives, the variable `name` is `value`, or absent for nullopt; afterwards what it was, or absent again.
class EnvironmentVariable {
public:
    EnvironmentVariable(const std::wstring& name, const std::optional<std::string>& value) : name_(name)
    {
        const DWORD size = GetEnvironmentVariableW(name_.c_str(), nullptr, 0);
        if (size != 0) {
            std::wstring saved(size, L'\0');
            saved.resize(GetEnvironmentVariableW(name_.c_str(), saved.data(), size));
            saved_ = saved;
        }
        Set(value ? std::optional<std::wstring>(Widen(*value)) : std::nullopt);
    }
    ~EnvironmentVariable() { Set(saved_); }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    void Set(const std::optional<std::wstring>& value)
    {
        SetEnvironmentVariableW(name_.c_str(), value ? value->c_str() : nullptr);
    }

    std::wstring name_;
    std::optional<std::wstring> saved_;
};
