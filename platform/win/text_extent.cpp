// Text measured the way the controls and dialogs that show it draw it.
#include "platform/win/text_extent.h"

SIZE TextSize(HDC dc, const std::wstring& text, UINT format, int wrapWidth)
{
    RECT bounds{0, 0, wrapWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, format | DT_CALCRECT);
    return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}
