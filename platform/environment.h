// What the start-up routine reads about where it runs.
#pragma once

#include <string>

class Environment {
public:
    virtual ~Environment() = default;
    // Full path of the running executable.
    virtual std::string ExeName() = 0;
    // The variable's text followed by one NUL when it exists; empty when it does not.
    virtual std::string GetEnvString(const std::string& name) = 0;
    // The user's roaming application-data folder as the shell knows it, without a trailing backslash.
    virtual std::string RoamingAppDataFolder() = 0;
};
