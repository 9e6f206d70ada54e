// The toolbar's button table, its default list and the lookup with the delete tooltip's ellipsis.
#include "viewer/toolbar/ToolbarButtons.h"

#include <gtest/gtest.h>

#include <set>

namespace lorva {
namespace {

// The expected rows are spelled out here instead of being derived from the table, so a changed id,
// command, glyph or tooltip must be changed in both places.
TEST(ToolbarButtons, TheTwentyRows)
{
    struct Row {
        int button, command, glyph;
        const wchar_t* glyphText;
        const wchar_t* tooltip;
    };
    // Buttons 15 and 16 share command 40012 and differ in glyph number and tooltip. Button 19 has
    // command 0, so there is no command for a click on it to send.
    const Row rows[] = {
        {1, 40013, 8, L"\u25A4", L"Filmstrip"},
        {2, 40021, 9, L"\u2316", L"Open File Location"},
        {3, 40006, 10, L"1:1", L"Actual Size (1)"},
        {4, 40007, 11, L"\u25A3", L"Fit to Window (F)"},
        {5, 40008, 12, L"+", L"Zoom In (+)"},
        {6, 40009, 13, L"\u2212", L"Zoom Out (-)"},
        {7, 40004, 14, L"\u25C0", L"Previous (\u2190)"},
        {8, 40005, 15, L"\u25B6", L"Next (\u2192 or Space)"},
        {9, 40010, 16, L"\u21BA", L"Rotate Left 90\u00B0 (L)"},
        {10, 40011, 17, L"\u21BB", L"Rotate Right 90\u00B0 (R)"},
        {11, 40014, 18, L"\u2715", L"Delete (Delete)"},
        {12, 40025, 19, L"\u2922", L"Resize\u2026 (Ctrl+R)"},
        {13, 40026, 20, L"\u2727", L"Enhance View\u2026"},
        {14, 40031, 21, L"\u2630", L"Settings (F12)"},
        {15, 40012, 22, L"\u26F6", L"Full Screen (Enter or F11)"},
        {16, 40012, 23, L"\u26F6", L"Exit Full Screen (Enter)"},
        {17, 40044, 24, L"\u25D0", L"Color Theme\u2026"},
        {18, 40029, 25, L"\u2317", L"Search by Date Taken\u2026"},
        {19, 0, 26, L"\u21BB", L"Update Available"},
        {20, 40027, 27, L"\u25A3", L"Crop\u2026 (K)"},
    };
    // The loop below indexes rows by the table's count; a longer table would read past the end of
    // rows, so a mismatch has to stop the test here.
    ASSERT_EQ(std::size(rows), kToolbarButtonCount);
    for (std::size_t i = 0; i < kToolbarButtonCount; ++i) {
        const Row& row = rows[i];
        // This compares the table's order, while the lookup below goes by button id.
        EXPECT_EQ(kToolbarButtons[i].buttonId, row.button);
        ToolbarButtonItem item;
        ASSERT_TRUE(LookupToolbarButton(row.button, &item, false)) << row.button;
        EXPECT_EQ(item.buttonId, row.button);
        EXPECT_EQ(item.command, row.command) << row.button;
        EXPECT_EQ(item.glyph, row.glyph) << row.button;
        EXPECT_EQ(item.glyphText, row.glyphText) << row.button;
        EXPECT_EQ(item.tooltip, row.tooltip) << row.button;
    }
}

TEST(ToolbarButtons, DefaultListAndUnknownIds)
{
    // The order is the order on the strip, and ToolbarTest relies on it: index 1 is Next, index 8
    // the delete button (id 11) and index 12 the colour theme button (id 17).
    EXPECT_EQ(DefaultToolbarButtons(), (std::vector<int>{7, 8, 3, 4, 5, 6, 9, 10, 11, 12, 13, 1, 17, 14}));
    for (int id : DefaultToolbarButtons()) {
        // A null item is accepted, and the call then only tells whether the id exists.
        EXPECT_TRUE(LookupToolbarButton(id, nullptr, false)) << id;
    }
    // 0 and 21 lie just outside the ids 1 to 20, and 40005 is a command id, which must not pass
    // for a button id.
    for (int id : {0, 21, -1, 40005}) {
        ToolbarButtonItem item;
        item.buttonId = 99;
        EXPECT_FALSE(LookupToolbarButton(id, &item, false)) << id;
        EXPECT_EQ(item.buttonId, 99);  // untouched
    }
}

TEST(ToolbarButtons, TheDeleteTooltipShowsAConfirmationToFollow)
{
    ToolbarButtonItem item;
    ASSERT_TRUE(LookupToolbarButton(11, &item, true));
    EXPECT_EQ(item.tooltip, L"Delete\u2026 (Delete)");
    ASSERT_TRUE(LookupToolbarButton(11, &item, false));
    EXPECT_EQ(item.tooltip, L"Delete (Delete)");
    // Only the delete button's tooltip changes.
    ASSERT_TRUE(LookupToolbarButton(8, &item, true));
    EXPECT_EQ(item.tooltip, L"Next (\u2192 or Space)");

    struct Row {
        const wchar_t* tooltip;
        const wchar_t* expected;
    };
    // The ellipsis goes before " (" if there is one, else before a full-width bracket, else at the
    // end. An empty tooltip therefore becomes the ellipsis alone.
    const Row rows[] = {
        {L"L\u00F6schen (Entf)", L"L\u00F6schen\u2026 (Entf)"},
        {L"\u5220\u9664\uFF08Delete\uFF09", L"\u5220\u9664\u2026\uFF08Delete\uFF09"},
        {L"Supprimer", L"Supprimer\u2026"},
        {L"A\uFF08x\uFF09 (y)", L"A\uFF08x\uFF09\u2026 (y)"},  // " (" before the full-width one
        {L"", L"\u2026"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(InsertTooltipEllipsis(row.tooltip), row.expected);
    }
    // Every button of the table is listed once.
    std::set<int> ids;
    // A set drops duplicates, so its size matches the count only if no id occurs twice.
    for (const ToolbarButtonRow& row : kToolbarButtons) {
        ids.insert(row.buttonId);
    }
    EXPECT_EQ(ids.size(), kToolbarButtonCount);
}

}  // namespace
}  // namespace lorva
