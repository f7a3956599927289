// Where the program's DLLs come from: the search restricted to the system folder before anything else runs, and
// the one place where the program loads a DLL itself.
#pragma once

#include <windows.h>

// From now on, DLLs that this process or any DLL in it asks for by name come from the system folder only, not from
// the program's folder (a Downloads folder holds whatever else a web page dropped there) nor the current one. The
// first call of the program: every DLL it brings in itself comes after it.
void RestrictDllSearch();

// The system library `name` ("shell32.dll"), loaded from the system folder on its first request and kept until the
// process ends; null when it cannot be loaded. Only ever used from the user-interface thread.
HMODULE SystemLibrary(const wchar_t* name);
