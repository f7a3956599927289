// The switch of withheld_system_folder.cpp, for the tests of a Windows that cannot say where its system folder is.
#pragma once

// While true, SystemFolder() answers as GetSystemDirectoryW does when it fails: nothing.
extern bool SystemFolderWithheld;
