// The program's notices and its one question, modal to the whole program.
#pragma once

#include <windows.h>

#include <string>

// The control id of a system message box's static text.
inline constexpr int kBoxTextId = 0xFFFF;
// Control ids of the confirmation dialog besides IDYES and IDNO: its text has a message box's id, so that it reads
// as one.
inline constexpr int kConfirmationTextId = kBoxTextId;
inline constexpr int kConfirmationIconId = 0x0014;

// A notice: the application is brought to the front, then its message box shows the text with one OK button and
// the given icon (MB_ICONERROR, or 0 for none). Returns when the user has closed it.
void ShowNoticeBox(const std::string& text, UINT icon);

// What shows a dialog from a template and returns its result, 0 (an owner that is not a valid window) or -1 (any
// other failure) when the dialog cannot be made: DialogBoxIndirectParamW.
using DialogBoxFunction = INT_PTR(WINAPI*)(HINSTANCE, LPCDLGTEMPLATEW, HWND, DLGPROC, LPARAM);

// The confirmation dialog: caption "確認", the question icon, the text, and the buttons "はい(&Y)" (IDYES, the
// default) and "いいえ(&N)" (IDNO; also Esc and the close box), in these words on every display language.
// True for Yes. Where the dialog cannot be made (no memory for it, a desktop that refuses windows), the system's
// message box asks instead, with the same caption, text, icon and buttons (in the system's words).
bool AskConfirmation(const std::string& text, DialogBoxFunction showDialog = &DialogBoxIndirectParamW);
