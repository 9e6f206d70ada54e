// The "LorvaToolbar" window in this process, on a plain owner window: its size and place, buttons and
// tooltips, auto-hide, the messages it posts to the owner, and the colours it paints.
#include "viewer/toolbar/Toolbar.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "viewer/commands/CommandIds.h"

namespace lorva {
namespace {

// Runs a real strip as the child of an owner that is never shown. Input is sent straight to the
// strip's window, and what it posts to the owner is read back from this thread's message queue.
class ToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CurrentImage::StartGdiplus();  // the plates and glyphs are GDI+ drawing, as in the program
        // The settings are shared by the whole process, and the strip takes its delete tooltip
        // from them, so they go back to the defaults before the strip is created and again after
        // each test.
        GetSettings() = Settings{};
        owner_ = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 900, 600, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
        // The client area is smaller than 900 x 600 because of the frame, so the tests measure
        // from this rectangle.
        GetClientRect(owner_, &client_);
        ASSERT_TRUE(toolbar_.Create(owner_));
        // Discards whatever creation posted, so that tests counting messages start from none.
        Drain();
    }
    void TearDown() override
    {
        // Must come before the owner is destroyed: destroying a window destroys its children too,
        // and the toolbar would be left with a dead handle.
        toolbar_.Destroy();
        DestroyWindow(owner_);
        GetSettings() = Settings{};
    }

    RECT StripInOwner() const
    {
        RECT rect{};
        GetWindowRect(toolbar_.Window(), &rect);
        // A RECT is laid out as two points, hence the count of 2; both corners are mapped from
        // screen to owner coordinates.
        MapWindowPoints(nullptr, owner_, reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // The messages posted to the owner since the last call.
    std::vector<MSG> Drain()
    {
        std::vector<MSG> posted;
        MSG message;
        // Filtering by the owner also matches messages for its child windows. Messages are removed
        // but not dispatched, so the owner never acts on them.
        while (PeekMessageW(&message, owner_, 0, 0, PM_REMOVE)) {
            // The system generates these two by itself, so they say nothing about what the strip
            // posted.
            if (message.message != WM_PAINT && message.message != WM_TIMER) {
                posted.push_back(message);
            }
        }
        return posted;
    }

    // x of the middle of slot i.
    int SlotMiddle(std::size_t i) const
    {
        // Built from the layout rules instead of fixed numbers, because centring depends on the
        // client width. The result is in the strip's own client coordinates, which match the
        // owner's horizontally since the strip starts at x 0.
        const ToolbarMetrics m = toolbar_.Metrics();
        const int total = ToolbarTotalWidth(m, toolbar_.Items().size());
        return ToolbarSlotLeft(m, ToolbarXOffset(client_.right, total, toolbar_.Alignment()), i) + m.buttonWidth / 2;
    }

    // Press and release take separate x positions so that a test can drag off a button. Both are
    // sent, not posted, so the strip has handled them by the time this returns; a y of 10 lies
    // within the buttons, which span 3 to 35.
    void Click(int downX, int upX) const
    {
        SendMessageW(toolbar_.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(downX, 10));
        SendMessageW(toolbar_.Window(), WM_LBUTTONUP, 0, MAKELPARAM(upX, 10));
    }

    HWND owner_ = nullptr;
    RECT client_{};
    Toolbar toolbar_;
};

TEST_F(ToolbarTest, CreatedAcrossTheTopWithTheDefaultButtonsAndTheirTooltips)
{
    wchar_t name[32] = {};
    GetClassNameW(toolbar_.Window(), name, 32);
    EXPECT_STREQ(name, L"LorvaToolbar");
    EXPECT_EQ(GetParent(toolbar_.Window()), owner_);
    const RECT strip = StripInOwner();
    EXPECT_EQ(strip.left, 0);
    EXPECT_EQ(strip.top, 0);
    EXPECT_EQ(strip.right, client_.right);
    EXPECT_EQ(strip.bottom, 38);
    EXPECT_TRUE(toolbar_.Create(owner_));  // a second call changes nothing
    // The tests index into the items, so a wrong count has to stop here.
    ASSERT_EQ(toolbar_.Items().size(), DefaultToolbarButtons().size());
    EXPECT_EQ(toolbar_.Items()[1].command, cmd::Next);
    ASSERT_NE(toolbar_.TooltipWindow(), nullptr);
    EXPECT_EQ(SendMessageW(toolbar_.TooltipWindow(), TTM_GETTOOLCOUNT, 0, 0), 14);
    // Windows gives a popup made over a child window to the child's top-level window.
    EXPECT_EQ(GetWindow(toolbar_.TooltipWindow(), GW_OWNER), owner_);

    // The tool of the second button covers its slot and says "Next".
    wchar_t text[80] = {};
    // The tooltip control finds a tool by its window and id and copies the text into the caller's
    // buffer, so the size, both keys and the text pointer must be set before asking.
    TOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    tool.hwnd = toolbar_.Window();
    // Tool ids are the slot index plus 1, so 2 is the button at index 1.
    tool.uId = 2;
    tool.lpszText = text;
    ASSERT_TRUE(SendMessageW(toolbar_.TooltipWindow(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_STREQ(text, L"Next (\u2192 or Space)");
    // 20 is half a button's width. The tool's top and bottom come from the inset of 3: 3 and 38 -
    // 3 = 35.
    EXPECT_EQ(tool.rect.left, SlotMiddle(1) - 20);
    EXPECT_EQ(tool.rect.top, 3);
    EXPECT_EQ(tool.rect.bottom, 35);
}

TEST_F(ToolbarTest, UnknownButtonIdsAreSkipped)
{
    // 0 and 21 are not in the button table, so only 5 (Zoom In) is left. The tooltip's tools must
    // follow the new list: the 14 from creation go down to 1.
    toolbar_.SetButtons({0, 21, 5}, kAlignLeft);
    ASSERT_EQ(toolbar_.Items().size(), 1u);
    EXPECT_EQ(toolbar_.Items()[0].command, cmd::ZoomIn);
    EXPECT_EQ(SendMessageW(toolbar_.TooltipWindow(), TTM_GETTOOLCOUNT, 0, 0), 1);
    toolbar_.SetButtons({}, kAlignLeft);
    EXPECT_TRUE(toolbar_.Items().empty());
    EXPECT_EQ(SendMessageW(toolbar_.TooltipWindow(), TTM_GETTOOLCOUNT, 0, 0), 0);
}

TEST_F(ToolbarTest, AutoHideLeavesATwoPixelStripUntilRevealed)
{
    // Switching auto-hide on collapses the strip at once, without waiting for the pointer to
    // leave.
    toolbar_.SetAutoHide(true);
    EXPECT_EQ(StripInOwner().bottom - StripInOwner().top, 2);
    EXPECT_FALSE(toolbar_.Revealed());
    // The band stays whole while hidden: it is where the pointer reveals the strip.
    EXPECT_EQ(toolbar_.GetBandRect().bottom, 38);
    toolbar_.SetRevealed(true);
    EXPECT_EQ(StripInOwner().bottom - StripInOwner().top, 38);
    toolbar_.SetRevealed(false);
    EXPECT_EQ(StripInOwner().bottom - StripInOwner().top, 2);
    // Switching it off counts as revealed and brings back the full height, even though the strip
    // was hidden just before.
    toolbar_.SetAutoHide(false);
    EXPECT_TRUE(toolbar_.Revealed());
    EXPECT_EQ(StripInOwner().bottom - StripInOwner().top, 38);
}

TEST_F(ToolbarTest, DockAndOffsetsBesideTheFilmstrip)
{
    toolbar_.SetDock(true);
    EXPECT_EQ(StripInOwner().top, client_.bottom - 38);
    EXPECT_EQ(StripInOwner().bottom, client_.bottom);
    toolbar_.SetBottomOffset(104);
    EXPECT_EQ(StripInOwner().bottom, client_.bottom - 104);
    EXPECT_EQ(toolbar_.GetBandRect().top, client_.bottom - 104 - 38);
    toolbar_.SetAutoHide(true);
    // Collapsing keeps the edge beside the filmstrip in place: the bottom stays 104 above the
    // client's bottom and only the top moves.
    EXPECT_EQ(StripInOwner().top, client_.bottom - 104 - 2);
    toolbar_.SetAutoHide(false);
    toolbar_.SetBottomOffset(-5);  // clamped to 0
    EXPECT_EQ(StripInOwner().bottom, client_.bottom);
    toolbar_.SetDock(false);
    toolbar_.SetTopOffset(80);
    EXPECT_EQ(StripInOwner().top, 80);
    EXPECT_EQ(toolbar_.GetBandRect().top, 80);
}

TEST_F(ToolbarTest, AClickPostsTheCommandToTheOwner)
{
    // The release is 5 pixels away but on the same button, which still counts as a click.
    Click(SlotMiddle(1), SlotMiddle(1) + 5);
    const std::vector<MSG> posted = Drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(cmd::Next));
    // The strip's window is passed in lParam, as a control does when it sends WM_COMMAND.
    EXPECT_EQ(posted[0].lParam, reinterpret_cast<LPARAM>(toolbar_.Window()));
    EXPECT_EQ(toolbar_.HitTest(SlotMiddle(1)), 1);

    // Released over another button, in a gap, or with a button that sends nothing: no command.
    Click(SlotMiddle(1), SlotMiddle(2));
    // From the middle, 20 pixels reach the button's right edge and the gap spans the next 4, so 22
    // lands in the gap.
    Click(SlotMiddle(1), SlotMiddle(1) + 22);
    // Button 19 has command 0: pressing and releasing it must post nothing.
    toolbar_.SetButtons({19}, kAlignCentre);
    Click(SlotMiddle(0), SlotMiddle(0));
    SendMessageW(toolbar_.Window(), WM_LBUTTONUP, 0, MAKELPARAM(SlotMiddle(0), 10));  // without a press
    EXPECT_TRUE(Drain().empty());
}

TEST_F(ToolbarTest, ContextMenuAndAutoHideNoticesGoToTheOwner)
{
    SendMessageW(toolbar_.Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(toolbar_.Window()), MAKELPARAM(300, 200));
    std::vector<MSG> posted = Drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, kMsgToolbarContextMenu);
    EXPECT_EQ(posted[0].wParam, reinterpret_cast<WPARAM>(toolbar_.Window()));
    // The position is handed on unchanged, in the screen coordinates WM_CONTEXTMENU carries.
    EXPECT_EQ(posted[0].lParam, MAKELPARAM(300, 200));

    // Moving over the strip tells the owner only while auto-hide is on.
    SendMessageW(toolbar_.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(SlotMiddle(0), 10));
    EXPECT_TRUE(Drain().empty());
    // The hover is tracked whether or not the owner is told about it.
    EXPECT_EQ(toolbar_.HoveredIndex(), 0);
    toolbar_.SetAutoHide(true);
    // The strip is only 2 pixels high now, so the pointer has to be at y 0 or 1. This move gives
    // one notice and the leave below the other; switching auto-hide on posts none itself.
    SendMessageW(toolbar_.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(SlotMiddle(2), 1));
    SendMessageW(toolbar_.Window(), WM_MOUSELEAVE, 0, 0);
    posted = Drain();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, kMsgToolbarAutoHide);
    EXPECT_EQ(posted[1].message, kMsgToolbarAutoHide);
    EXPECT_EQ(toolbar_.HoveredIndex(), -1);
}

TEST_F(ToolbarTest, VisibilityAsksTheOwnerToLayOutAgain)
{
    toolbar_.SetVisible(false);
    EXPECT_FALSE(IsWindowVisible(toolbar_.Window()) && (GetWindowLongPtrW(toolbar_.Window(), GWL_STYLE) & WS_VISIBLE));
    std::vector<MSG> posted = Drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(posted[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    // No size is passed along: the message only makes the owner lay out its windows again.
    EXPECT_EQ(posted[0].lParam, 0);
    toolbar_.SetVisible(true);
    // Tests the style bit because IsWindowVisible is false for a child whose parent is hidden.
    EXPECT_NE(GetWindowLongPtrW(toolbar_.Window(), GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(ToolbarTest, ButtonScreenRectAndTextsAfterASettingChange)
{
    RECT rect{};
    ASSERT_TRUE(toolbar_.GetButtonScreenRect(cmd::ColorThemeDialog, &rect));
    POINT origin{0, 0};
    // Subtracting the strip's screen origin makes the checks independent of where the owner sits
    // on the screen.
    ClientToScreen(toolbar_.Window(), &origin);
    EXPECT_EQ(rect.left - origin.x, SlotMiddle(12) - 20);
    EXPECT_EQ(rect.top - origin.y, 3);
    EXPECT_EQ(rect.right - rect.left, 40);
    EXPECT_EQ(rect.bottom - rect.top, 32);
    // Crop is in the button table but not in the default list, so it has no place on this strip.
    EXPECT_FALSE(toolbar_.GetButtonScreenRect(cmd::Crop, &rect));

    // deleteConfirm is on by default; switched off, the delete tooltip loses its ellipsis.
    EXPECT_EQ(toolbar_.Items()[8].tooltip, L"Delete\u2026 (Delete)");
    GetSettings().deleteConfirm = false;
    // Rebuilds the texts from the current settings; index 8 is the delete button.
    toolbar_.RefreshTexts();
    EXPECT_EQ(toolbar_.Items()[8].tooltip, L"Delete (Delete)");
}

// The strip painted into a bitmap of its size, as 0x00RRGGBB.
class StripPixels {
public:
    // Calls Paint directly on a memory bitmap, so the pixels don't depend on the window being
    // shown or uncovered.
    StripPixels(Toolbar& toolbar)
    {
        RECT client{};
        GetClientRect(toolbar.Window(), &client);
        width_ = client.right;
        height_ = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width_;
        // A negative height makes the bitmap top-down, so row 0 is the top row and At can index
        // without flipping. At 32 bits per pixel the rows have no padding.
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        toolbar.Paint(memory);
        // GDI may batch its drawing, so it has to be flushed before the bits are read directly.
        GdiFlush();
        const auto* p = static_cast<const std::uint32_t*>(bits);
        // The bits belong to the bitmap and go with it, so they are copied first.
        pixels_.assign(p, p + static_cast<size_t>(width_) * height_);
        // A bitmap must not be deleted while it is selected into a device context.
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    // The fourth byte is no part of the colour, so it is masked off before comparing.
    std::uint32_t At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x] & 0xFFFFFFu; }
    int Height() const { return height_; }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

TEST_F(ToolbarTest, BackgroundSeparatorAndHoverPlateByTheme)
{
    toolbar_.SetDark(false);
    StripPixels light(toolbar_);
    // x 2 lies in the gap before the first button, so it shows bare background whatever the
    // alignment.
    EXPECT_EQ(light.At(2, 10), 0xF2F2F2u);
    EXPECT_EQ(light.At(2, 37), 0xDEDEDEu);  // the row facing the picture, below a top strip
    EXPECT_EQ(light.At(2, 0), 0xF2F2F2u);

    toolbar_.SetDark(true);
    toolbar_.SetDock(true);
    StripPixels dark(toolbar_);
    EXPECT_EQ(dark.At(2, 10), 0x262626u);
    EXPECT_EQ(dark.At(2, 0), 0x363636u);  // above a bottom strip
    EXPECT_EQ(dark.At(2, 37), 0x262626u);

    toolbar_.SetCustomColor(RGB(200, 190, 150));
    StripPixels custom(toolbar_);
    // Pixels hold red in the high byte while a COLORREF holds it in the low one, so RGB(200, 190,
    // 150) reads as C8 BE 96 here.
    EXPECT_EQ(custom.At(2, 10), 0xC8BE96u);
    toolbar_.ClearCustomColor();
    EXPECT_FALSE(toolbar_.CustomColorMode());

    // The hovered button gets a plate: hover colour, and the pressed colour while held down.
    const int left = SlotMiddle(3) - 20;
    SendMessageW(toolbar_.Window(), WM_MOUSEMOVE, 0, MAKELPARAM(SlotMiddle(3), 10));
    StripPixels hovered(toolbar_);
    // 4 pixels in and 8 down is on the plate but inside its border and rounded corner, and still
    // short of the centred glyph. The next check, 2 pixels left of the button, falls in the gap.
    EXPECT_EQ(hovered.At(left + 4, 8), 0x3C3C3Cu);
    EXPECT_EQ(hovered.At(left - 2, 8), 0x262626u);
    SendMessageW(toolbar_.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(SlotMiddle(3), 10));
    StripPixels pressed(toolbar_);
    EXPECT_EQ(pressed.At(left + 4, 8), 0x4A4A4Au);
}

}  // namespace
}  // namespace lorva
