/*
 * Tests a list with rows of fixed height that keeps its selection, hover and scroll position in
 * data attached to the window. Setting the items picks a valid selection and scrolls it into view;
 * after that, keys, clicks and the wheel change the same data. A single click selects silently,
 * and a double click also sends the parent a command. The scroll arithmetic is tested separately
 * on plain numbers, in pixels and not in rows.
 */
#include "dialogs/controls/ModernList.h"

#include <gtest/gtest.h>

#include "dialogs/DialogTestSupport.h"

using namespace lorva;
using namespace lorva::test;

namespace {

// The order matters: the class has to be registered before a window of it can be created, and
// Attach needs that window. Rows are 26 pixels high, and the control id is 50.
HWND MakeList(HWND parent, int height = 100)
{
    ModernList::RegisterWindowClass();
    HWND list = CreateWindowExW(0, kModernListClass, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP, 10, 10, 200,
                                height, parent, reinterpret_cast<HMENU>(50), GetModuleHandleW(nullptr), nullptr);
    ModernList::Attach(list, 26);
    return list;
}

std::vector<ToolbarListItem> Items(int n)
{
    std::vector<ToolbarListItem> items(static_cast<size_t>(n));
    // The first field repeats through 1 to 27, so any number of items stays within that range.
    for (int i = 0; i < n; ++i)
        items[static_cast<size_t>(i)] = ToolbarListItem{i % 27 + 1, L"", L"Button " + std::to_wstring(i)};
    return items;
}

} // namespace

TEST(ModernList, SettingItemsChoosesAValidSelection)
{
    OwnerWindow owner;
    HWND list = MakeList(owner.Handle());
    ModernList::SetItems(list, Items(5), 3);
    EXPECT_EQ(ModernList::Data(list)->selected, 3);
    // A selection out of range falls back to the first row and isn't moved to the nearest one: 9
    // among five items gives 0, not 4. An empty list has −1.
    ModernList::SetItems(list, Items(5), 9);
    EXPECT_EQ(ModernList::Data(list)->selected, 0);
    ModernList::SetItems(list, Items(5), -1);
    EXPECT_EQ(ModernList::Data(list)->selected, 0);
    ModernList::SetItems(list, {}, 0);
    EXPECT_EQ(ModernList::Data(list)->selected, -1);
    EXPECT_EQ(ModernList::Data(list)->hover, -1);
    // An empty list lets the keys go by.
    PostKeyDown(list, VK_DOWN);
    PumpFor(15);
    EXPECT_EQ(ModernList::Data(list)->selected, -1);
}

TEST(ModernList, TheSelectionScrollsIntoView)
{
    OwnerWindow owner;
    HWND list = MakeList(owner.Handle(), 104);  // four rows of 26
    // The page is read from the real client area, so the scroll values expected below don't depend
    // on the window height of 104.
    const int page = ClientRectOf(list).bottom;
    ModernList::SetItems(list, Items(20), 10);
    ModernListData* data = ModernList::Data(list);
    // Row 10 ends at 11 × 26 = 286, and the list scrolls just far enough to show that edge at the
    // bottom. With a page of 104 that is 182, and row 9, from 234 to 260, is then already in view.
    EXPECT_EQ(data->scroll, 11 * 26 - page);
    PostKeyDown(list, VK_UP);
    PumpFor(15);
    EXPECT_EQ(data->selected, 9);
    EXPECT_EQ(data->scroll, 11 * 26 - page);  // still visible: no scroll
    ModernList::EnsureVisible(list, 0);
    EXPECT_EQ(data->scroll, 0);
    ModernList::EnsureVisible(list, 19);
    EXPECT_EQ(data->scroll, 20 * 26 - page);
    // The wheel: one notch is two rows, half a notch nothing.
    ModernList::EnsureVisible(list, 0);
    // A negative delta turns the wheel towards the user and scrolls down: one notch of 120 is 2 ×
    // 26 = 52 pixels.
    PostMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    PumpFor(15);
    EXPECT_EQ(data->scroll, 52);
    PostMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-60)), 0);
    PumpFor(15);
    EXPECT_EQ(data->scroll, 52);
    // Two notches up would move 104 pixels from 52, so the position stops at 0.
    PostMessageW(list, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0);
    PumpFor(15);
    EXPECT_EQ(data->scroll, 0);
}

TEST(ModernList, ADoubleClickIsPostedToTheParent)
{
    OwnerWindow owner;
    HWND list = MakeList(owner.Handle());
    ModernList::SetItems(list, Items(5), 0);
    // y = 31 lies in row 1, which covers 26 to 51; the double click below, at y = 57, lies in row
    // 2.
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 26 + 5));
    PumpFor(15);
    EXPECT_EQ(ModernList::Data(list)->selected, 1);
    EXPECT_TRUE(Commands(owner).empty());  // a single click notifies nothing
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 2 * 26 + 5));
    PumpFor(15);
    EXPECT_EQ(ModernList::Data(list)->selected, 2);
    const auto commands = Commands(owner);
    ASSERT_EQ(commands.size(), 1u);
    // The pair is the control id and the notification code.
    EXPECT_EQ(commands[0], std::make_pair(50, 2));
}

TEST(ModernList, ScrollRules)
{
    // Twenty rows of 26 are 520 pixels, so a page of 100 can scroll to 420 at most.
    EXPECT_EQ(ModernList::ClampScroll(500, 20, 26, 100), 420);
    EXPECT_EQ(ModernList::ClampScroll(-3, 20, 26, 100), 0);
    EXPECT_EQ(ModernList::ClampScroll(40, 3, 26, 100), 0);  // everything fits
    // The arguments are the current scroll, the row's top and bottom, and the page height. A row
    // above the view is brought to its top edge, one below to its bottom edge, as in 286 − 100 =
    // 186, and one fully inside leaves the scroll alone.
    EXPECT_EQ(ModernList::ScrollToShow(100, 52, 78, 100), 52);
    EXPECT_EQ(ModernList::ScrollToShow(0, 260, 286, 100), 186);
    EXPECT_EQ(ModernList::ScrollToShow(50, 60, 86, 100), 50);
    EXPECT_EQ(ModernList::WheelScroll(0, -120, 26), 52);
    EXPECT_EQ(ModernList::WheelScroll(0, -60, 26), 0);
    EXPECT_EQ(ModernList::WheelScroll(104, 240, 26), 0);
    // Whole notches count: 250 / 120 is 2, which makes four rows or 104 pixels, and the remaining
    // 10 is dropped.
    EXPECT_EQ(ModernList::WheelScroll(0, -250, 26), 104);
}
