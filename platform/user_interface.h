// What the program's logic asks of its windows: notices, the one question, message pumping, the progress window.
#pragma once

#include <memory>
#include <string>

enum class NoticeIcon { None, Error };

// The setup run's progress window (TForm3); destroying the object releases the window.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;
    // Like the progress bar control: a maximum below the minimum (or the reverse) throws
    // AppError "プロパティ %s の範囲を超えています"; a position outside the range is held at its end.
    virtual void SetMin(int value) = 0;
    virtual void SetMax(int value) = 0;
    virtual void SetPosition(int value) = 0;
    virtual int Position() const = 0;
    virtual void Show() = 0;
};

class UserInterface {
public:
    virtual ~UserInterface() = default;
    // Brings the application to the front, then shows text captioned "Vorlakin Tavelor" with one OK button.
    virtual void ShowNotice(const std::string& text, NoticeIcon icon) = 0;
    // The confirmation dialog "確認" with "はい(&Y)" and "いいえ(&N)"; true for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // Dispatches every pending window message, then returns.
    virtual void ProcessMessages() = 0;
    virtual std::unique_ptr<ProgressWindow> CreateProgressWindow() = 0;
};
