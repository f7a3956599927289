// Notices through the application's message box; the confirmation dialog from an in-memory dialog template, laid
// out in pixels from the program's font so that its Japanese buttons do not depend on the system's language, at the
// dialog's own DPI.
#include "platform/win/dialogs.h"

#include <algorithm>
#include <vector>

#include "platform/win/application.h"
#include "platform/win/controls.h"
#include "platform/win/dpi.h"
#include "platform/win/text.h"
#include "platform/win/text_extent.h"
#include "platform/win/window.h"

namespace {

// Builds a DLGTEMPLATE with its items in the layout the dialog manager reads (WORD stream, DWORD-aligned items).
class DialogTemplate {
public:
    DialogTemplate(DWORD style, const std::string& title, WORD itemCount)
    {
        Dword(style);
        Dword(0);
        words_.push_back(itemCount);
        Rectangle();
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the dialog class, #32770
        String(title);
    }

    void Item(DWORD style, WORD id, WORD classAtom, const std::string& text)
    {
        if (words_.size() % 2 != 0)
            words_.push_back(0);
        Dword(WS_CHILD | WS_VISIBLE | style);
        Dword(0);
        Rectangle();
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(classAtom);
        String(text);
        words_.push_back(0);  // no creation data
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Dword(DWORD value)
    {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    // Every place is set in pixels once the dialog exists.
    void Rectangle() { words_.insert(words_.end(), 4, 0); }
    void String(const std::string& text)
    {
        const std::wstring wide = Widen(text);
        words_.insert(words_.end(), wide.begin(), wide.end());
        words_.push_back(0);
    }

    std::vector<WORD> words_;
};

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;
constexpr int kIconSize = 32;  // at 96 DPI

// What the dialog owns while it is up: its font at its DPI, and the question icon in the size of that DPI.
struct ConfirmationLook {
    UniqueFont font;
    UniqueIcon icon;
};

// The icon and the font for the DPI; what the dialog had before goes once the controls have the new ones.
void Restyle(HWND dialog, ConfirmationLook& look, UINT dpi)
{
    ConfirmationLook old = std::move(look);
    look.font = CreateFormFont({}, dpi);
    // The system's shared question icon where its size is the one asked for; a copy of that size elsewhere.
    const int iconSize = ScaleToDpi(kIconSize, dpi);
    const auto question = MAKEINTRESOURCEW(32514);  // IDI_QUESTION
    if (iconSize != GetSystemMetrics(SM_CXICON))
        look.icon.reset(static_cast<HICON>(LoadImageW(nullptr, question, IMAGE_ICON, iconSize, iconSize, 0)));
    const HICON icon = look.icon ? look.icon.get() : LoadIconW(nullptr, question);
    for (const int id : {kConfirmationIconId, kConfirmationTextId, IDYES, IDNO})
        SendMessageW(GetDlgItem(dialog, id), WM_SETFONT, reinterpret_cast<WPARAM>(look.font.get()), FALSE);
    SendMessageW(GetDlgItem(dialog, kConfirmationIconId), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

// Where the dialog's controls go at a DPI, and the client area that holds them.
struct ConfirmationLayout {
    Bounds icon;
    Bounds text;
    Bounds buttons[2];
    SIZE client;
};

// Margins and buttons in dialog units of the program's font at the DPI, text wrapped at half the screen's width, the
// icon left of the text, the buttons centred below. Measures only: nothing is moved.
ConfirmationLayout Measure(HWND dialog, HFONT formFont, UINT dpi)
{
    const int iconSize = ScaleToDpi(kIconSize, dpi);

    const WindowDc window(dialog);
    const HDC dc = window.get();
    const Selection font(dc, formFont);
    const std::wstring alphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE letters{};
    GetTextExtentPoint32W(dc, alphabet.c_str(), static_cast<int>(alphabet.size()), &letters);
    const int unitX = (letters.cx / 26 + 1) / 2;
    const int unitY = letters.cy;

    const int horzMargin = MulDiv(8, unitX, 4);
    const int vertMargin = MulDiv(8, unitY, 8);
    const int horzSpacing = MulDiv(10, unitX, 4);
    const int vertSpacing = MulDiv(10, unitY, 8);
    const int buttonHeight = MulDiv(14, unitY, 8);
    const int buttonSpacing = MulDiv(4, unitX, 4);
    int buttonWidth = MulDiv(50, unitX, 4);
    for (const int id : {IDYES, IDNO}) {
        const SIZE caption = TextSize(dc, Widen(WindowText(GetDlgItem(dialog, id))), DT_SINGLELINE);
        buttonWidth = std::max<int>(buttonWidth, caption.cx + ScaleToDpi(8, dpi));
    }
    const SIZE textSize = TextSize(dc, Widen(WindowText(GetDlgItem(dialog, kConfirmationTextId))),
                                   DT_EXPANDTABS | DT_WORDBREAK | DT_NOPREFIX, GetSystemMetrics(SM_CXSCREEN) / 2);

    const int iconTextWidth = iconSize + horzSpacing + textSize.cx;
    const int iconTextHeight = std::max<int>(iconSize, textSize.cy);
    const int buttonGroupWidth = 2 * buttonWidth + buttonSpacing;
    ConfirmationLayout layout{};
    layout.client = {std::max(iconTextWidth, buttonGroupWidth) + 2 * horzMargin,
                     iconTextHeight + buttonHeight + vertSpacing + 2 * vertMargin};
    layout.icon = {horzMargin, vertMargin, iconSize, iconSize};
    layout.text = {horzMargin + iconSize + horzSpacing, vertMargin, textSize.cx, textSize.cy};
    int x = (layout.client.cx - buttonGroupWidth) / 2;
    for (Bounds& button : layout.buttons) {
        button = {x, iconTextHeight + vertMargin + vertSpacing, buttonWidth, buttonHeight};
        x += buttonWidth + buttonSpacing;
    }
    return layout;
}

void Place(HWND control, const Bounds& at)
{
    MoveWindow(control, at.left, at.top, at.width, at.height, FALSE);
}

// Styled and laid out at the DPI; centred on the screen, or in the frame Windows suggests after a move to a screen of
// another DPI (the one the dialog asked for, where Windows asked).
void LayOutAt(HWND dialog, ConfirmationLook& look, UINT dpi, const RECT* suggested = nullptr)
{
    Restyle(dialog, look, dpi);
    const ConfirmationLayout layout = Measure(dialog, look.font.get(), dpi);
    Place(GetDlgItem(dialog, kConfirmationIconId), layout.icon);
    Place(GetDlgItem(dialog, kConfirmationTextId), layout.text);
    Place(GetDlgItem(dialog, IDYES), layout.buttons[0]);
    Place(GetDlgItem(dialog, IDNO), layout.buttons[1]);
    const RECT frame = suggested != nullptr
                           ? *suggested
                           : CentredFrame(layout.client.cx, layout.client.cy,
                                          static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)),
                                          static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)), dpi);
    MoveWindow(dialog, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
               suggested != nullptr);
}

// The frame of the dialog's layout at a DPI it is not at yet, measured in a font made for that DPI.
SIZE FrameAtDpi(HWND dialog, UINT dpi)
{
    const UniqueFont font = CreateFormFont({}, dpi);
    return DpiScaledFrameSize(dialog, Measure(dialog, font.get(), dpi).client, dpi);
}

INT_PTR CALLBACK ConfirmationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) noexcept
{
    auto* look = reinterpret_cast<ConfirmationLook*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        LayOutAt(dialog, *reinterpret_cast<ConfirmationLook*>(lParam), DpiOfWindow(dialog));
        SetFocus(GetDlgItem(dialog, IDYES));
        return FALSE;  // the focus is set
    case WM_GETDPISCALEDSIZE:
        *reinterpret_cast<SIZE*>(lParam) = FrameAtDpi(dialog, static_cast<UINT>(wParam));
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_DPICHANGED:
        // Handled here, so that the dialog manager does not scale the pixel layout a second time.
        if (look == nullptr)
            return FALSE;
        LayOutAt(dialog, *look, LOWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDYES:
            EndDialog(dialog, IDYES);
            return TRUE;
        case IDNO:
        case IDCANCEL:  // Esc and the close box
            EndDialog(dialog, IDNO);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        EndDialog(dialog, IDNO);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

void ShowNoticeBox(const std::string& text, UINT icon)
{
    Application.BringToFront();
    Application.ShowMessageBox(text, MB_OK | icon);
}

bool AskConfirmation(const std::string& text, DialogBoxFunction showDialog)
{
    const std::string caption = "確認";
    DialogTemplate dialog(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, caption, 4);
    dialog.Item(SS_ICON, kConfirmationIconId, kStaticAtom, "");
    dialog.Item(SS_LEFT | SS_NOPREFIX, kConfirmationTextId, kStaticAtom, text);
    dialog.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDYES, kButtonAtom, "はい(&Y)");
    dialog.Item(BS_PUSHBUTTON | WS_TABSTOP, IDNO, kButtonAtom, "いいえ(&N)");

    const HWND owner = Application.ModalOwner();
    TaskWindowsDisabled others(owner);
    // Outlives the dialog: its controls use the font and the icon until it is gone.
    ConfirmationLook look;
    const INT_PTR answer =
        showDialog(GetModuleHandleW(nullptr), dialog.Get(), owner, &ConfirmationProc, reinterpret_cast<LPARAM>(&look));
    // The dialog itself ends only with IDYES or IDNO. DialogBoxIndirectParamW answers 0 when the owner is not a valid
    // window (kept so for compatibility) and -1 for any other failure: either way no question was asked.
    if (answer == 0 || answer == -1)
        return Application.ShowMessageBox(text, MB_YESNO | MB_ICONQUESTION, caption) == IDYES;
    return answer == IDYES;
}
