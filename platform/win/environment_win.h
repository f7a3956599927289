// The executable's path, the process environment and the shell's roaming application-data folder.
#pragma once

#include "platform/environment.h"

class WinEnvironment final : public Environment {
public:
    std::string ExeName() override;
    std::string GetEnvString(const std::string& name) override;
    std::string RoamingAppDataFolder() override;
};
