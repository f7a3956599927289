// Linked into a test build in place of platform/win/run_time_lookup.cpp: Windows answers as one from before the
// functions of kMissingFunctions came, and as itself for everything else.
#include "platform/win/run_time_lookup.h"

#include <cstring>

#include "tests/older_windows/missing_functions.h"

FARPROC LookUpFunction(HMODULE module, const char* name)
{
    for (const char* missing : kMissingFunctions)
        if (std::strcmp(name, missing) == 0)
            return nullptr;
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
