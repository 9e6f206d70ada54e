/*
 * Adds and removes the tray icon through the shell and builds the menu shown for it. The shown
 * flag is set only after the shell accepted the icon, and Remove relies on it to avoid deleting an
 * icon that is not there. BuildTrayMenu keeps no state, and its ids come back to the caller as the
 * chosen item.
 */
#include "screentools/standby/TrayIcon.h"

#include <cwchar>

#include "framework/text/LocalizedStrings.h"

namespace lorva {
namespace {

ShellNotifyIconFn& NotifyIcon()
{
    // One pointer serves the whole process, so a replacement affects each icon in it.
    static ShellNotifyIconFn function = Shell_NotifyIconW;
    return function;
}

void AppendItem(HMENU menu, UINT id, const std::wstring& text, bool enabled)
{
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), id, text.c_str());
}

}  // namespace

void TrayIcon::SetShellNotifyIconForTests(ShellNotifyIconFn function)
{
    NotifyIcon() = function != nullptr ? function : Shell_NotifyIconW;
}

bool TrayIcon::Add(HWND window, HICON icon, const std::wstring& tip)
{
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.hWnd = window;
    data.uID = kTrayIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayIconMessage;
    data.hIcon = icon;
    // A tip of 200 characters is cut to 127, and the terminator lands at index 127, the last of
    // the field's 128.
    const size_t length = tip.size() < kTrayTipLength ? tip.size() : kTrayTipLength;
    std::wmemcpy(data.szTip, tip.c_str(), length);
    data.szTip[length] = L'\0';
    if (!NotifyIcon()(NIM_ADD, &data)) {
        return false;
    }
    window_ = window;
    shown_ = true;
    return true;
}

void TrayIcon::Remove()
{
    if (shown_) {
        NOTIFYICONDATAW data = {};
        data.cbSize = sizeof(data);
        // The shell identifies the icon by window and id together, so both must match those used
        // in Add.
        data.hWnd = window_;
        data.uID = kTrayIconId;
        NotifyIcon()(NIM_DELETE, &data);
    }
    shown_ = false;
}

HMENU BuildTrayMenu(const TrayMenuState& state)
{
    // The caller owns the menu and must destroy it.
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) {
        return nullptr;
    }
    AppendItem(menu, kTrayOpen, GetLocalizedString(410), true);
    if (state.capture) {
        // The tab puts the shortcut text in the menu's right-hand column.
        AppendItem(menu, kTrayCapture, GetLocalizedString(391) + L"\tCtrl+Alt+S", state.captureEnabled);
        if (state.ocrProviders) {
            AppendItem(menu, kTrayCaptureText, GetLocalizedString(392), state.captureTextEnabled);
        }
    }
    if (state.pins) {
        AppendItem(menu, kTrayPins, GetLocalizedString(411), true);
    }
    if (state.recordMp4) {
        AppendItem(menu, kTrayRecordMp4, GetLocalizedString(412), state.recordMp4Enabled);
    }
    AppendItem(menu, kTrayExit, GetLocalizedString(329), true);
    return menu;
}

}  // namespace lorva
