// The standby's icon in the notification area: added while the standby claim is held, re-added after
// Explorer restarts, removed with the claim. The shell call goes through one replaceable function so
// that the failure path can be shown where the shell never fails.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace lorva {

inline constexpr UINT kTrayIconMessage = WM_APP + 0x12C;  // 0x812C
inline constexpr UINT kTrayIconId = 1;
inline constexpr size_t kTrayTipLength = 127;
// The full record (Vista and later, with the balloon icon).
static_assert(sizeof(NOTIFYICONDATAW) == 976);

using ShellNotifyIconFn = BOOL(WINAPI*)(DWORD message, NOTIFYICONDATAW* data);

class TrayIcon {
public:
    TrayIcon() = default;
    ~TrayIcon() { Remove(); }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // NIM_ADD with the window, uID 1, the callback message, the icon and the tip (cut to 127
    // characters); true when the shell took it.
    bool Add(HWND window, HICON icon, const std::wstring& tip);
    // NIM_DELETE when shown.
    void Remove();
    // Explorer restarted: the shell forgot the icon.
    void Forget() { shown_ = false; }
    bool Shown() const { return shown_; }

    // The shell's Shell_NotifyIconW by default; null restores it.
    static void SetShellNotifyIconForTests(ShellNotifyIconFn function);

private:
    HWND window_ = nullptr;
    bool shown_ = false;
};

// Tray menu items (menu-local ids).
inline constexpr UINT kTrayOpen = 1;
inline constexpr UINT kTrayCapture = 2;
inline constexpr UINT kTrayPins = 3;
inline constexpr UINT kTrayExit = 4;
inline constexpr UINT kTrayCaptureText = 5;
inline constexpr UINT kTrayRecordMp4 = 6;

// What decides the tray menu's items.
struct TrayMenuState {
    bool capture = false;       // capability 1
    bool ocrProviders = false;  // at least one provider is usable
    bool pins = false;          // capability 4
    bool recordMp4 = false;     // capability 8 and the recorder offers MP4
    bool captureEnabled = false;      // as command 40053
    bool captureTextEnabled = false;  // as command 40067
    bool recordMp4Enabled = false;    // as command 40068
};

// The menu, built fresh for each use.
HMENU BuildTrayMenu(const TrayMenuState& state);

}  // namespace lorva
