/*
 * Checks how a plain edit control is restyled so that its single line of text sits centred. The
 * inset calculation is tested first on plain numbers; the second test then subclasses real edits
 * and expects their client area to match the same calculation. Edits that are multiline or have a
 * scroll bar must be refused and left as they were.
 */
#include "dialogs/controls/ModernEdit.h"

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"
#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiFonts.h"
#include "framework/dpi/UiMetrics.h"

using namespace lorva;
using namespace lorva::test;

TEST(ModernEdit, TheTextLineSitsCentred)
{
    struct Case {
        int height, line, border;
        EditInsets expected;
    };
    // The space left over is halved, and an odd pixel goes below the text: 31 − 16 = 15 gives 7
    // above and 8 below, and 45 − 24 = 21 gives 10 and 11. For a height of 20 the half would be 2,
    // less than the border, so the top becomes 3.
    const Case cases[] = {
        {30, 16, 3, {3, 7, 3, 7}},    // one line in 30 pixels: equal insets
        {26, 16, 3, {3, 5, 3, 5}},
        {31, 16, 3, {3, 7, 3, 8}},
        {20, 16, 3, {3, 3, 3, 3}},    // too low for centring: the border, and at least 3 below
        {45, 24, 5, {5, 10, 5, 11}},
        {10, 16, 3, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        const EditInsets insets = ComputeEditInsets(c.height, c.line, c.border);
        EXPECT_EQ(insets.left, c.expected.left) << c.height;
        EXPECT_EQ(insets.top, c.expected.top) << c.height;
        EXPECT_EQ(insets.right, c.expected.right) << c.height;
        EXPECT_EQ(insets.bottom, c.expected.bottom) << c.height;
    }
}

TEST(ModernEdit, OnlySingleLineEditsAreRestyled)
{
    OwnerWindow owner;
    struct Case {
        DWORD style;
        bool restyled;
    };
    const Case cases[] = {{0, true}, {ES_AUTOHSCROLL | ES_PASSWORD, true}, {ES_MULTILINE, false}, {WS_VSCROLL, false},
                          {WS_HSCROLL, false}};
    for (const Case& c : cases) {
        // Each edit starts with both kinds of border, so the checks can tell whether they were
        // removed or kept.
        HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"text", WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, 10, 10,
                                    200, 30, owner.Handle(), nullptr, nullptr, nullptr);
        // Measured before the call, because a refused edit must keep exactly this client size.
        const RECT before = ClientRectOf(edit);
        EXPECT_EQ(SubclassModernEdit(edit, RGB(1, 2, 3)), c.restyled) << std::hex << c.style;
        const LONG_PTR style = GetWindowLongPtrW(edit, GWL_STYLE), exStyle = GetWindowLongPtrW(edit, GWL_EXSTYLE);
        const RECT client = ClientRectOf(edit);
        if (c.restyled) {
            EXPECT_EQ(style & WS_BORDER, 0);
            EXPECT_EQ(exStyle & WS_EX_CLIENTEDGE, 0);
            const int margin = ScaleMetric(GetUiMetrics(edit), 5);
            // The result packs the left margin in the low word and the right margin in the high
            // word.
            const LRESULT margins = SendMessageW(edit, EM_GETMARGINS, 0, 0);
            EXPECT_EQ(LOWORD(margins), margin);
            EXPECT_EQ(HIWORD(margins), margin);
            const int border = std::max(3, ScaleMetric(GetUiMetrics(edit), 3));
            const EditInsets insets = ComputeEditInsets(30, GetUiFonts(edit).uiLineHeight, border);
            // With the borders gone, the insets alone separate the 200 × 30 window from its client
            // area.
            EXPECT_EQ(client.right, 200 - insets.left - insets.right);
            EXPECT_EQ(client.bottom, 30 - insets.top - insets.bottom);
        } else {
            EXPECT_NE(style & WS_BORDER, 0);
            EXPECT_NE(exStyle & WS_EX_CLIENTEDGE, 0);
            EXPECT_EQ(client.right, before.right);
            EXPECT_EQ(client.bottom, before.bottom);
        }
        DestroyWindow(edit);
    }
}
