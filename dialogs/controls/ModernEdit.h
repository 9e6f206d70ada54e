// The restyled single-line edit of the dialogs: the system edit control, subclassed, with its border
// replaced by a rounded field drawn in the non-client area and its one text line centred vertically.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lorva {

struct ModernEditData {
    COLORREF background = 0;  // the parent's background, around the rounded field
    bool hover = false;
    bool dark = false;
    bool frame = true;
    bool tracking = false;
};

// Only for single-line edits without scroll bars (false, nothing changed, otherwise): removes the system
// border, sets both margins to S(5), installs the subclass and recalculates the frame.
bool SubclassModernEdit(HWND edit, COLORREF background);

// Insets of the client area inside the window (pure): b = the horizontal inset on each side; with client
// height d and line height g, top = (d − g) / 2 when g + 4 < d, else b; bottom = max(3, d − g − top).
struct EditInsets {
    int left, top, right, bottom;
};
EditInsets ComputeEditInsets(int clientHeight, int lineHeight, int border);

// The number a numeric entry holds: its leading decimal digits, saturating at INT32_MAX (a long entry
// is never wrapped into range); 0 without digits or for null.
int32_t ParseEditDigits(const wchar_t* text);

} // namespace lorva
