// For the tests of the program's windows in this process: the application ready as at a start, and in-memory
// stand-ins for the system, with a user's profile whose roaming application-data folder exists.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/fake/fake_platform.h"
#include "platform/win/application.h"
#include "state/process_state.h"

// yuki's profile: %APPDATA% set, and its folders there.
inline void GiveProfile(FakeSystem& system)
{
    const std::string appData = "C:\\Users\\yuki\\AppData\\Roaming";
    system.environment.variables["APPDATA"] = appData;
    for (const char* dir : {"C:\\Users", "C:\\Users\\yuki", "C:\\Users\\yuki\\AppData"})
        system.files.dirs.insert(dir);
    system.files.dirs.insert(appData);
}

class FormsOverFakes : public testing::Test {
protected:
    FormsOverFakes()
    {
        Application.Initialize();
        Application.SetTitle("Vorlakin Tavelor");
        ResetProcessState();
        GiveProfile(system);
    }
    // Windows released during a test are destroyed once their own messages are handled.
    ~FormsOverFakes() override { Application.ProcessMessages(); }

    FakeSystem system;
};
