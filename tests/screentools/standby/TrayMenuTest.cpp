// The tray icon's menu, built fresh for each use from what the plug-ins offer now.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screentools/standby/TrayIcon.h"

using namespace lorva;

namespace {

// One menu entry in comparable form. The defaulted comparison covers id, text and enabled state,
// so comparing whole vectors also checks the order and number of entries.
struct Item {
    UINT id;
    std::wstring text;
    bool enabled;
    bool operator==(const Item&) const = default;
};

// Builds the menu for one state, reads it back by position and destroys it before returning
// copies, so no menu handle outlives the call.
std::vector<Item> Items(const TrayMenuState& state)
{
    std::vector<Item> items;
    HMENU menu = BuildTrayMenu(state);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        const UINT flags = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        // Only the grayed flag makes an entry count as disabled here.
        items.push_back({GetMenuItemID(menu, i), text, (flags & MF_GRAYED) == 0});
    }
    DestroyMenu(menu);
    return items;
}

}  // namespace

TEST(TrayMenu, TheItemsFollowTheCapabilities)
{
    TrayMenuState all;
    all.capture = true;
    all.ocrProviders = true;
    all.pins = true;
    all.recordMp4 = true;
    all.captureEnabled = true;
    // The capability flag puts the entry in the menu, while its Enabled flag only greys it:
    // recognition stays listed but reads back as disabled.
    all.captureTextEnabled = false;  // no provider chosen
    all.recordMp4Enabled = true;
    const std::vector<Item> full = {
        {kTrayOpen, L"Open Lorva", true},
        {kTrayCapture, L"Screen Capture…\tCtrl+Alt+S", true},
        {kTrayCaptureText, L"Capture and Recognize Text…", false},
        {kTrayPins, L"Show / Hide Pins", true},
        {kTrayRecordMp4, L"Record Screen (MP4)…", true},
        {kTrayExit, L"Exit", true},
    };
    EXPECT_EQ(Items(all), full);

    TrayMenuState capture;
    capture.capture = true;
    capture.captureEnabled = false;  // busy
    const std::vector<Item> least = {
        {kTrayOpen, L"Open Lorva", true},
        {kTrayCapture, L"Screen Capture…\tCtrl+Alt+S", false},
        {kTrayExit, L"Exit", true},
    };
    EXPECT_EQ(Items(capture), least);

    TrayMenuState noCapture;
    // Providers alone add nothing: without capture the recognition entry is absent rather than
    // greyed, which leaves Open and Exit.
    noCapture.ocrProviders = true;  // recognition needs the capture too
    const std::vector<Item> bare = {{kTrayOpen, L"Open Lorva", true}, {kTrayExit, L"Exit", true}};
    EXPECT_EQ(Items(noCapture), bare);
}
