// Background standby, the tray icon and the hot key, in one viewer: the registered messages, the
// standby claim with its tray icon and menu, the hot key record, and the handlers of the messages that
// the window's message map hands over first (WM_CLOSE, WM_HOTKEY, the retry timer, the tray's callback,
// "TaskbarCreated", "Lorva.ScreenTools.ShowResident.v1" and "Lorva.ScreenTools.Capture.v1").
#pragma once

#include <windows.h>

#include <string>

#include "screentools/ScreenToolsContext.h"
#include "screentools/standby/CaptureHotkey.h"
#include "screentools/standby/ResidentStandby.h"
#include "screentools/standby/TrayIcon.h"

namespace lorva {

inline constexpr uint32_t kStandbyToastMs = 4000;

// What standby asks of the rest of the screen tools.
class StandbyActions {
public:
    // A plain screen capture (command 40053).
    virtual void StartPlainCapture() = 0;
    // The screen tools' enabled state of a command.
    virtual bool ScreenToolsCommandEnabled(UINT id) = 0;
    // The tray menu's items and states now.
    virtual TrayMenuState CurrentTrayMenuState() = 0;

protected:
    ~StandbyActions() = default;
};

class Standby {
public:
    Standby(ScreenToolsContext& context, StandbyActions& actions);

    // InitScreenTools: the registered messages, the hot key (with the capture plug-in), standby by the
    // setting (silently).
    void Init();
    // ShutdownScreenTools' first two steps: tray icon and claim, then the hot key.
    void Release();
    // The messages handed over first; true when handled.
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Command 40066.
    void ToggleBackgroundStandby();

    bool Held() const { return resident_.Held(); }
    bool TrayShown() const { return tray_.Shown(); }
    const CaptureHotkey& Hotkey() const { return hotkey_; }
    UINT CaptureMessage() const { return captureMessage_; }
    UINT ShowResidentMessage() const { return showResidentMessage_; }
    UINT TaskbarCreatedMessage() const { return taskbarCreatedMessage_; }

private:
    bool EnterBackgroundStandby(bool report);
    void AddTrayIcon();
    void RemoveTrayIcon();
    void ShowFromTray();
    bool HideOnCloseInStandby();
    void OnHotkey();
    void OnCaptureHotkeyMessage(LPARAM lParam);
    void OnShowResidentMessage();
    void OnTrayIconMessage(LPARAM lParam);

    ScreenToolsContext& context_;
    StandbyActions& actions_;
    ResidentStandby resident_;
    CaptureHotkey hotkey_;
    TrayIcon tray_;
    UINT taskbarCreatedMessage_ = 0;
    UINT showResidentMessage_ = 0;
    UINT captureMessage_ = 0;
};

}  // namespace lorva
