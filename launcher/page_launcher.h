// Handing the installed start page or the help page to the shell.
#pragma once

#include <string>

#include "platform/platform.h"

// Opens folder + "index.htm" (folder ends in a backslash), or says that nothing is set up.
void OpenStartPage(Platform& os, const std::string& folder);

// Opens folder + "Helptavelor2\index.html" (folder ends in a backslash: the program's, ProgramDir); a missing page
// is the shell's business.
void OpenHelpPage(Platform& os, const std::string& folder);
