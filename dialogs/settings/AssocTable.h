// The association page's table ("LorvaAssocTable"): every picture type the program can register, with
// the app Windows opens it with now. It reads those names again every second while its window is in
// front (timer 1), so that a choice made in the system's settings shows when the user comes back. Enter
// or a double click on a row posts the page's change command (1225) to its parent. UI thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace lorva {

inline constexpr const wchar_t* kAssocTableClass = L"LorvaAssocTable";
inline constexpr int kAssocTableId = 1224;
inline constexpr int kChangeDefaultAppId = 1225;
inline constexpr UINT_PTR kAssocRefreshTimer = 1;
inline constexpr UINT kAssocRefreshMs = 1000;

struct AssocRow {
    std::wstring extension;    // with its dot, as registered: ".jpg"
    std::wstring displayText;  // without the dot, upper case: "JPG"
    std::wstring defaultApp;   // empty when Windows names none
};

// The table's state, in its window's user data from its creation to WM_NCDESTROY.
struct AssocTableData {
    std::wstring extensionHeader;  // "Extension"
    std::wstring appHeader;        // "Default App"
    std::wstring noneText;         // "(none)"
    std::vector<AssocRow> rows;
    int headerHeight = 30;
    int rowHeight = 32;
    int scroll = 0;  // pixels
    int selected = 0;
    int hover = -1;
    bool tracking = false;
};

// "LorvaAssocTable": arrow cursor, CS_DBLCLKS.
bool RegisterAssocTableClass();

// The table (WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, id 1224) with a row for each of the program's
// picture types and its default app read now, the first row selected, the refresh timer started and the
// scroll range set; null when the window cannot be made.
HWND CreateAssocTable(HWND parent, int x, int y, int width, int height);
AssocTableData* AssocTableDataOf(HWND table);

// Reads the default app of every row again; repaints once when any changed (and returns true then).
bool RefreshAssocTable(HWND table);

namespace AssocTable {
// Scrolls so that the row is inside the page below the header.
void EnsureVisible(HWND table, int row);
// The scroll position kept within its range and the scroll bar set to it.
void UpdateScroll(HWND table);
} // namespace AssocTable

// ---- Rules (pure, for tests) ----

// The extension without its dot, upper-cased character by character.
std::wstring AssocDisplayText(const std::wstring& extension);
// The row under a client y (header band above it), or -1 over the header or past the last row.
int AssocRowAt(int y, int scroll, int headerHeight, int rowHeight, int count);
// What the text of the selected row reads (WM_GETTEXT): the extension, a tab, and the app or "(none)".
std::wstring AssocRowText(const AssocRow& row, const std::wstring& noneText);

} // namespace lorva
