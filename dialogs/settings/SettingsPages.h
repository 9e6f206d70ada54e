// The settings window's pages: one child window per page ("LorvaSettingsPage") inside a scrolling
// viewport ("LorvaSettingsViewport"). A page paints a column of rounded cards; each card holds rows of a
// label (and a one-line description) on the left and a control on the right. The page builder places
// rows and controls top to bottom; only the current page is shown, scrolled by the viewport's own
// vertical bar, its wheel and its scroll codes. UI thread only.
//
// Building a page (the settings dialog does this for each of its pages):
//   SettingsPageBuilder page = CreateSettingsPage(pages, viewport, index);
//   SettingsPage::AddSection(page, title);           // "" for a card without title
//   SettingsPage::AddToggleRow(page, id, label, checked);
//   ...
//   SettingsPage::EndSection(page);
//   SettingsPage::FinishPage(page);
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <vector>

#include "dialogs/kit/DialogWindow.h"
#include "framework/dpi/UiMetrics.h"
#include "framework/vesk/Scroll.h"

namespace lorva {

inline constexpr const wchar_t* kSettingsViewportClass = L"LorvaSettingsViewport";
inline constexpr const wchar_t* kSettingsPageClass = L"LorvaSettingsPage";

// One row of a card: where its label and description are drawn (page coordinates) and how.
struct SettingsRow {
    RECT rect{};
    std::wstring label;
    std::wstring description;  // may be empty
    bool secondary = false;    // drawn in textSecondary (a disabled control's row, a note)
    bool separator = false;    // a divider under the row
};

// One card: its rectangle in page coordinates (the bottom set when the section ends), an optional title
// drawn above it, and its rows.
struct SettingsSection {
    RECT card{};
    std::wstring title;
    std::vector<SettingsRow> rows;
};

struct SettingsPageRecord {
    HWND window = nullptr;
    int contentHeight = 0;
    std::vector<SettingsSection> sections;
};

// The pages part of the settings window. The viewport's user data points to it; it outlives both
// windows (the dialog object owns it).
struct SettingsPages {
    HWND dialog = nullptr;  // gets the commands and notifications of the pages' controls
    bool dark = false;
    DialogBrush pageBrush;   // windowBack
    DialogBrush cardBrush;   // surface
    DialogBrush fieldBrush;  // fieldBack
    int currentPage = 0;
    int pageCount = 6;
    int scrollPos = 0;  // pixels
    // One record per entry of the window's page table; the one of the page that is never built stays
    // empty.
    std::array<SettingsPageRecord, 7> pages;
    Vesk::CMeasuredScroll scroll;  // the viewport's own vertical bar
    int wheelRemainder = 0;        // accumulated wheel delta below one notch
    UiMetrics metrics;             // the owner's: every S(n) of the pages
    int lineHeight = 16;           // L = max(16, the UI font's line height)
};

// The working state while one page is filled.
struct SettingsPageBuilder {
    HWND page = nullptr;
    SettingsPageRecord* record = nullptr;
    UiMetrics metrics;
    int cardLeft = 0;
    int cardWidth = 0;
    int inset = 0;
    int rowHeight = 0;
    int tallRowHeight = 0;  // a row with a description
    SIZE toggle{};
    SIZE combo{};
    SIZE edit{};
    COLORREF controlBackground = 0;  // surface
    int y = 0;                       // the next row's top

    int S(int length) const { return ScaleMetric(metrics, length); }
    int CardRight() const { return cardLeft + cardWidth; }
};

// The builder's lengths for a page of the viewport's client width (pure): page width max(200, width),
// card left S(20) and width page width − 2·S(20), inset S(14), rows max(S(44), L + S(22)) and, with a
// description, max(S(54), 2L + S(18)), toggles S(44) × S(24), combos S(210) × max(S(26), L + S(10)),
// edits S(84) × max(S(24), L + S(8)), y = S(12).
SettingsPageBuilder MakeSettingsPageBuilder(const UiMetrics& metrics, int lineHeight, int viewportWidth,
                                            COLORREF controlBackground);

namespace SettingsPage {
// A new card; a title leaves S(22) above it for the title.
void AddSection(SettingsPageBuilder& page, const std::wstring& title);
// The three kinds of rows, appended to the last card; each returns its control (null when it could not
// be made). A disabled combo or toggle draws its row in the secondary colour.
HWND AddComboRow(SettingsPageBuilder& page, int id, const std::wstring& label, const std::vector<std::wstring>& items,
                 int selected, const std::wstring& description = std::wstring(), bool enabled = true);
HWND AddToggleRow(SettingsPageBuilder& page, int id, const std::wstring& label, bool checked,
                  const std::wstring& description = std::wstring(), bool enabled = true);
HWND AddEditRow(SettingsPageBuilder& page, int id, const std::wstring& label, const std::wstring& text,
                const std::wstring& description = std::wstring());
// A line of secondary text without control or divider in the given rectangle of the last card.
void AddNoteRow(SettingsPageBuilder& page, const RECT& rect, const std::wstring& text);
// Closes the last card at y: its last row loses its divider; y += S(14).
void EndSection(SettingsPageBuilder& page);
// The page's content height: y + S(12).
void FinishPage(SettingsPageBuilder& page);
} // namespace SettingsPage

// "LorvaSettingsViewport" and "LorvaSettingsPage" (class style 0, arrow cursor, no background brush).
bool RegisterSettingsPageClasses();

// The viewport (WS_EX_CONTROLPARENT; WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL) with the pages
// part as its user data. Its scroll bar starts shown, so that pages are laid out beside it.
HWND CreateSettingsViewport(HWND dialog, SettingsPages& pages, int x, int y, int width, int height);
SettingsPages* ViewportPages(HWND viewport);

// A page window (WS_EX_CONTROLPARENT; WS_CHILD | WS_CLIPCHILDREN, visible for page 0 only) of the
// viewport's size, its record cleared and set, and the builder that fills it.
SettingsPageBuilder CreateSettingsPage(SettingsPages& pages, HWND viewport, int index);

// Shows page `index` at its top and hides the others; nothing for an index outside 0..count − 1.
void SelectSettingsPage(HWND viewport, int index);
// The scroll bar shown exactly when the current page is taller than the viewport, the scroll state
// measured again and the page window placed at the scroll position.
void LayoutViewport(HWND viewport);
// Moves the current page to the scroll state's position when that changed.
void SyncPagePosition(HWND viewport);

// ---- Rules (pure, for tests) ----

// The wheel's step per line: max(16, 2 × L).
int SettingsScrollLine(int lineHeight);
// One WM_MOUSEWHEEL: the delta added to the remainder, whole notches of 120 taken out of it, each
// notch one screen (client height, for WHEEL_PAGESCROLL lines) or `lines` steps; the distance in
// pixels (positive = down), clamped to the int range.
int SettingsWheelDistance(int delta, int& remainder, UINT lines, int step, int clientHeight);

} // namespace lorva
