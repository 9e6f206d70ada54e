/*
 * Runs background standby for one viewer window by tying together the claim, the tray icon and the
 * hot key. Init registers the message ids and must come before OnMessage can recognise them;
 * OnMessage then routes each message to its handler and reports whether it was consumed. The claim
 * and the icon go together: a failed icon gives up the claim, and removing the icon releases it. A
 * hot key press travels from the owning instance to the chosen window as a posted message, and the
 * capture starts there.
 */
#include "screentools/standby/Standby.h"

#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "screentools/capture/CaptureHost.h"
#include "viewer/commands/CommandIds.h"

namespace lorva {
namespace {

constexpr size_t kHotkeyUnavailableText = 414;
constexpr size_t kTrayFailedText = 415;
constexpr size_t kTrayTipText = 413;
constexpr size_t kAlreadyOnStandbyText = 443;
constexpr size_t kStandbyFailedText = 444;
constexpr int kProgramIconId = 101;

HICON ProgramIcon()
{
    // Icons from LoadIconW are shared, so nobody has to destroy them.
    HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId));
    return icon != nullptr ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

// A registered message id, or 0 (which matches no message).
bool Is(UINT message, UINT registered)
{
    return registered != 0 && message == registered;
}

}  // namespace

Standby::Standby(ScreenToolsContext& context, StandbyActions& actions)
    : context_(context), actions_(actions), resident_(MakeResidentName())
{
}

void Standby::Init()
{
    taskbarCreatedMessage_ = RegisterWindowMessageW(L"TaskbarCreated");
    showResidentMessage_ = RegisterWindowMessageW(L"Lorva.ScreenTools.ShowResident.v1");
    captureMessage_ = RegisterWindowMessageW(L"Lorva.ScreenTools.Capture.v1");
    if (HasCaptureCapability(kCaptureCapability)) {
        hotkey_.Setup(context_.Window());
        // A failed registration is worth a notice only when no window carries the owner mark. If
        // one does, that instance forwards presses to this window while it is in the foreground.
        if (!hotkey_.Registered() && FindWindowWithProperty(hotkey_.OwnerProperty()) == nullptr) {
            context_.host.ShowScreenToolsToast(GetLocalizedString(kHotkeyUnavailableText), kStandbyToastMs);
        }
    }
    if (GetSettings().backgroundScreenTools) {
        EnterBackgroundStandby(false);
    }
}

void Standby::Release()
{
    RemoveTrayIcon();
    hotkey_.Release();
}

bool Standby::EnterBackgroundStandby(bool report)
{
    if (!HasCaptureCapability(kCaptureCapability)) {
        return false;
    }
    const int claim = resident_.Acquire(context_.Window());
    if (claim == ResidentStandby::kTaken) {
        AddTrayIcon();
        // Taking the claim is not enough: AddTrayIcon drops it again when the shell refuses the
        // icon, and Shown tells the two outcomes apart.
        return tray_.Shown();
    }
    if (report) {
        if (claim == ResidentStandby::kHeldElsewhere) {
            // Ask the holder to bring its window forward. It may have gone since Acquire looked,
            // hence the check.
            if (HWND holder = FindWindowWithProperty(resident_.Name())) {
                PostMessageW(holder, showResidentMessage_, 0, 0);
            }
            context_.host.ShowScreenToolsToast(GetLocalizedString(kAlreadyOnStandbyText), kStandbyToastMs);
        } else {
            context_.host.ShowScreenToolsToast(GetLocalizedString(kStandbyFailedText), kStandbyToastMs);
        }
    }
    return false;
}

void Standby::AddTrayIcon()
{
    // The check on the claim lets the TaskbarCreated handler call this in an instance that is not
    // on standby, where it does nothing.
    if (!resident_.Held() || tray_.Shown()) {
        return;
    }
    if (!HasCaptureCapability(kCaptureCapability)) {
        RemoveTrayIcon();
        return;
    }
    HWND window = context_.Window();
    if (tray_.Add(window, ProgramIcon(), GetLocalizedString(kTrayTipText))) {
        return;
    }
    // Without an icon the user could not bring back a hidden window, so the claim is given up and
    // the window shown before the notice.
    RemoveTrayIcon();
    if (!IsWindowVisible(window)) {
        context_.ShowWindowQuietly(true);
    }
    context_.host.ShowScreenToolsToast(GetLocalizedString(kTrayFailedText), kStandbyToastMs);
}

void Standby::RemoveTrayIcon()
{
    tray_.Remove();
    resident_.Release();
}

void Standby::ToggleBackgroundStandby()
{
    if (!HasCaptureCapability(kCaptureCapability)) {
        return;
    }
    if (resident_.Held()) {
        GetSettings().SetBackgroundScreenTools(false);
        RemoveTrayIcon();
        // The window may be hidden in the tray, and its icon has just gone, so it has to come back
        // here.
        if (!IsWindowVisible(context_.Window())) {
            context_.ShowWindowQuietly(true);
        }
        return;
    }
    // The setting is stored only once standby has really begun, so a failed attempt does not turn
    // it on for the next start.
    if (EnterBackgroundStandby(true)) {
        GetSettings().SetBackgroundScreenTools(true);
    }
}

bool Standby::HideOnCloseInStandby()
{
    // Closing turns into hiding only while an icon is there to bring the window back and no real
    // exit was requested. Otherwise false lets WM_CLOSE go on.
    if (context_.host.ScreenToolsExitRequested() || !resident_.Held() || !tray_.Shown()) {
        return false;
    }
    context_.ShowWindowQuietly(false);
    return true;
}

void Standby::OnHotkey()
{
    if (context_.capturing || context_.AnnotationActive()) {
        return;
    }
    hotkey_.ForwardToForeground(captureMessage_);
}

void Standby::OnCaptureHotkeyMessage(LPARAM lParam)
{
    HWND window = context_.Window();
    // The parameter must match this instance's own key: 0x53 << 16 with Ctrl+Alt (3) gives
    // 0x530003. The window's state is checked here, in the receiver, because the sender cannot
    // know whether it is disabled or closing.
    if (!hotkey_.IsSetUp() || lParam != hotkey_.PressParameter() || context_.Closing() || !IsWindowEnabled(window) ||
        !actions_.ScreenToolsCommandEnabled(cmd::ScreenCapture)) {
        return;
    }
    actions_.StartPlainCapture();
}

void Standby::ShowFromTray()
{
    HWND window = context_.Window();
    // A minimized window is restored; showing it alone would leave it minimized.
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    } else {
        context_.ShowWindowQuietly(true);
    }
    SetForegroundWindow(window);
}

void Standby::OnShowResidentMessage()
{
    if (!resident_.Held() || context_.capturing || context_.AnnotationActive() ||
        context_.host.ScreenToolsExitRequested() || context_.recording) {
        return;
    }
    ShowFromTray();
}

void Standby::OnTrayIconMessage(LPARAM lParam)
{
    if (!tray_.Shown()) {
        return;
    }
    HWND window = context_.Window();
    // The shell passes the mouse message that hit the icon in the low word.
    const UINT mouse = LOWORD(lParam);
    if (mouse == WM_LBUTTONUP || mouse == WM_LBUTTONDBLCLK) {
        ShowFromTray();
        return;
    }
    if (mouse != WM_CONTEXTMENU && mouse != WM_RBUTTONUP) {
        return;
    }
    HMENU menu = BuildTrayMenu(actions_.CurrentTrayMenuState());
    if (menu == nullptr) {
        return;
    }
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The window must be in the foreground for the menu to close when the user clicks elsewhere;
    // the WM_NULL posted afterwards completes this known pattern for tray menus.
    SetForegroundWindow(window);
    // With TPM_RETURNCMD the chosen id comes back as the result instead of a WM_COMMAND.
    // Dismissing the menu gives 0, which falls to the default case.
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr));
    DestroyMenu(menu);
    PostMessageW(window, WM_NULL, 0, 0);
    switch (chosen) {
    case kTrayOpen:
        ShowFromTray();
        break;
    case kTrayCapture:
        actions_.StartPlainCapture();
        break;
    case kTrayCaptureText:
        SendMessageW(window, WM_COMMAND, cmd::CaptureAndRecognizeText, 0);
        break;
    case kTrayPins:
        SendMessageW(window, WM_COMMAND, cmd::ShowPins, 0);
        break;
    case kTrayExit:
        SendMessageW(window, WM_COMMAND, cmd::Exit, 0);
        break;
    case kTrayRecordMp4:
        SendMessageW(window, WM_COMMAND, cmd::RecordMp4, 0);
        break;
    default:
        break;
    }
}

bool Standby::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_CLOSE:
        // False hands the message back to the window's own handling, here and for timers and hot
        // keys with other ids.
        if (!HideOnCloseInStandby()) {
            return false;
        }
        result = 0;
        return true;
    case WM_HOTKEY:
        if (wParam != kCaptureHotkeyId) {
            return false;
        }
        OnHotkey();
        result = 0;
        return true;
    case WM_TIMER:
        if (wParam != kHotkeyRetryTimerId) {
            return false;
        }
        hotkey_.RetryRegister();
        result = 0;
        return true;
    case kTrayIconMessage:
        OnTrayIconMessage(lParam);
        result = 0;
        return true;
    default:
        break;
    }
    // Registered ids are known only at run time, so they cannot be case labels.
    if (Is(message, captureMessage_)) {
        OnCaptureHotkeyMessage(lParam);
    } else if (Is(message, taskbarCreatedMessage_)) {
        // The new taskbar has no icon from us. Clearing the flag first is what gets AddTrayIcon
        // past its check for an icon already shown.
        tray_.Forget();
        AddTrayIcon();
    } else if (Is(message, showResidentMessage_)) {
        OnShowResidentMessage();
    } else {
        return false;
    }
    result = 0;
    return true;
}

}  // namespace lorva
