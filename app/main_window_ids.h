// The main window's control ids, fixed so that a test driver can find the controls: the window (TForm1) and every
// driver take them from here. Exit is the window's IDCANCEL, which is also what Esc sends.
#pragma once

#include <windows.h>

namespace MainWindowIds {

inline constexpr int kImage1 = 1100;
inline constexpr int kLabel1 = 1101;
inline constexpr int kLabel2 = 1102;
inline constexpr int kGroupBox1 = 1201;
inline constexpr int kGroupBox2 = 1202;

// The buttons by what they do.
inline constexpr int kSetupButton = 1001;
inline constexpr int kLaunchButton = 1003;
inline constexpr int kHelpButton = 1004;
inline constexpr int kExitButton = IDCANCEL;

}  // namespace MainWindowIds
