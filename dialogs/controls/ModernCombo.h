// The dialogs' drop-down combo box ("LorvaModernCombo") and its popup list ("LorvaModernComboPopup"):
// owner-drawn, driven with the system combo box's CB_ messages and notifying the parent with
// CBN_SELCHANGE. The popup exists only while the list is open; it never activates, holds the mouse
// capture, and always ends through ComboPopup::Close.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace lorva {

inline constexpr const wchar_t* kModernComboClass = L"LorvaModernCombo";
inline constexpr const wchar_t* kModernComboPopupClass = L"LorvaModernComboPopup";
inline constexpr int kComboVisibleRows = 8;

struct ModernComboData {
    HWND combo = nullptr;
    HWND popup = nullptr;  // null while closed
    std::vector<std::wstring> items;
    int selected = -1;
    int hot = -1;          // the highlighted row of the open popup
    int firstRow = 0;      // first visible row of the popup
    bool hover = false;
    bool pressedLook = false;  // cleared together with hover
    bool dropped = false;
    bool dark = false;
    COLORREF background = 0;  // surface at creation
    bool tracking = false;
};

// WS_CHILD | WS_VISIBLE | WS_TABSTOP, empty; the background is stored after creation.
HWND CreateModernCombo(HWND parent, int id, int x, int y, int width, int height, COLORREF background);

namespace ComboPopup {
// Opens the list below the combo (above when only that fits); nothing while open or without items.
void Open(ModernComboData& state);
// Closes an open list; with commit, a valid index other than the selection becomes the selection and
// CBN_SELCHANGE goes to the combo's parent.
void Close(ModernComboData& state, bool commit, int index);
} // namespace ComboPopup

// ---- Rules (pure, for tests) ----

// The first visible row when the popup opens on the selection.
int ComboFirstRowOnOpen(int selection, int count, int visible = kComboVisibleRows);
// The first visible row that keeps `index` within the window of `visible` rows starting at `first`.
int ComboKeepVisible(int index, int first, int visible = kComboVisibleRows);
// Where the popup goes: x at the combo's left edge kept in the work area; y below the combo (gap
// pixels), or above it when it does not fit below but fits above.
RECT ComboPopupRect(const RECT& combo, const RECT& work, int width, int height, int gap);
// The row under a popup y coordinate (client), or -1.
int ComboPopupRowAt(int y, int pad, int rowHeight, int firstRow, int count, int clientHeight);

// What a key does to a closed combo's selection: the new selection, or the old one when nothing changes.
int ComboClosedKeySelection(WPARAM key, int selection, int count);

} // namespace lorva
