// The program's notices and its one question, modal to the whole program.
#pragma once

#include <windows.h>

#include <string>

// Control ids of the confirmation dialog besides IDYES and IDNO, the same as a system message box's text.
inline constexpr int kConfirmationTextId = 0xFFFF;
inline constexpr int kConfirmationIconId = 0x0014;

// A notice: the application is brought to the front, then its message box shows the text with one OK button and
// the given icon (MB_ICONERROR, or 0 for none). Returns when the user has closed it.
void ShowNoticeBox(const std::string& text, UINT icon);

// The confirmation dialog: caption "確認", the question icon, the text, and the buttons "はい(&Y)" (IDYES, the
// default) and "いいえ(&N)" (IDNO; also Esc and the close box), in these words on every display language.
// True for Yes.
bool AskConfirmation(const std::string& text);
