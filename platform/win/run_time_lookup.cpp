// The program's one question for Windows' optional functions: alone in this file, so that a test build can answer
// it differently (see run_time_lookup.h).
#include "platform/win/run_time_lookup.h"

FARPROC LookUpFunction(HMODULE module, const char* name)
{
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
