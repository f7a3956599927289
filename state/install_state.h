// Where the program keeps the guide, and whether the installed guide may be launched.
#pragma once

#include <string>

#include "platform/platform.h"
#include "state/process_state.h"

// The guide's start page, inside the folder that holds the guide.
inline constexpr const char* kStartPageName = "index.htm";

// ContentRoot + "正規版\": the folder that receives the guide.
std::string ContentDir();

// The start-up routine: sets ProgramDir and ContentRoot, brings "SetCompleteRegular" up to date with the disk,
// creates ContentRoot and returns whether the guide may be launched.
bool InitInstallState(Platform& os);
