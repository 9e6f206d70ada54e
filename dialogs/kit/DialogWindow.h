// The base of every dialog: a window object without dialog resources, whose derived class creates its
// children in BuildControls, run either as a modal dialog with its own message loop (DoModal) or as a
// non-activating flyout anchored to a rectangle of the owner (RunFlyout). The dialog object lives on the
// caller's stack for one run; its window is gone before the run returns. UI thread only.
//
// Lengths: dialogs that lay themselves out at construction use S(n) of the owner's UiMetrics
// (ScaleMetric) and clear scaleChildren; dialogs laid out at 96 dpi keep it and DoModal scales them.
#pragma once

#include <windows.h>

#include "framework/vesk/Window.h"

namespace lorva {

// An owned GDI brush {handle, owned flag}: a reset deletes the brush when owned and clears both.
struct DialogBrush {
    HBRUSH handle = nullptr;
    bool owned = false;

    DialogBrush() = default;
    DialogBrush(const DialogBrush&) = delete;
    DialogBrush& operator=(const DialogBrush&) = delete;
    ~DialogBrush() { Reset(); }
    void Reset();
    void Own(HBRUSH brush);
};

// Window classes of the dialogs: modal and flyout.
inline constexpr const wchar_t* kDialogHostClass = L"LorvaDlgHost";
inline constexpr const wchar_t* kEnhanceFlyoutClass = L"LorvaEnhanceFlyout";

// The styles DoModal creates a dialog with: WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION |
// WS_SYSMENU, and WS_EX_COMPOSITED | WS_EX_DLGMODALFRAME.
inline constexpr DWORD kModalStyle = 0x92C80000;
inline constexpr DWORD kModalExStyle = 0x02000001;

// The flyout's timer that checks, every 100 ms, whether its owner still has the foreground.
inline constexpr UINT_PTR kFlyoutTimerId = 9002;

class DialogWindow : public Vesk::CUserWindow {
public:
    DialogWindow() = default;
    // Deletes both brushes (and a window that somehow outlived its run).
    ~DialogWindow() override;

    // Messages 1 to 0x8100 go to HandleMessage.
    bool ProcessMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    // The library's window procedure, the arrow cursor and COLOR_BTNFACE + 1; a flyout has no background
    // brush and a drop shadow.
    void GetWndClassInfo(WNDCLASSEXW& windowClass) override;
    const wchar_t* GetWndClassName() override;

    // Creates the dialog's children.
    virtual void BuildControls(HWND window) = 0;
    // True closes the dialog (OK, command 1, and a flyout's every way of closing).
    virtual bool OnOK(HWND window, int commandId);
    // True closes the dialog (command 2, WM_CLOSE, a WM_QUIT during the loop).
    virtual bool OnCancel(HWND window);
    // Commands other than OK and Cancel, and every notification; the result never closes the dialog.
    virtual bool OnCommand(HWND window, int controlId, int code);
    virtual void OnNotify(HWND window, NMHDR* header);
    virtual void OnHScroll(HWND window, HWND control);
    virtual void OnTimer(HWND window, UINT_PTR timerId);
    // A brush for a static control, or null for the dialog's own colours.
    virtual HBRUSH OnCtlColorStatic(HWND control, HDC dc);
    // Called after the background fill.
    virtual bool OnPaint(HWND window, HDC dc, const RECT& client);

    // The modal loop: a dialog of the given client size (at 96 dpi when scaleChildren is set) centred on
    // the owner, which is disabled until it closes. True exactly when it ended with result 1. A WM_QUIT
    // during the loop cancels the dialog and is posted again for the outer loop.
    static bool DoModal(HWND owner, const wchar_t* title, int clientWidth, int clientHeight, DialogWindow& dialog);
    // The flyout loop: a non-activating popup of the given window size (device pixels) placed by the
    // anchor (screen coordinates). Clicks elsewhere reach their target after it closes, system keys go to
    // the owner; every way of closing goes through OnOK. True when it ended with result 1.
    static bool RunFlyout(HWND owner, const RECT& anchor, int width, int height, DialogWindow& dialog);

    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND owner = nullptr;
    int result = 2;            // 1 after OK (or a flyout's WM_CLOSE), 2 after cancel
    double scale = 1.0;        // the factor DoModal applied to the client size
    bool scaleChildren = true; // cleared by dialogs that lay themselves out in device pixels
    bool dark = false;         // the dark-UI flag at WM_CREATE
    bool flyout = false;       // set by RunFlyout
    DialogBrush backBrush;     // the dialog background (windowBack)
    DialogBrush fieldBrush;    // edit and list backgrounds in dark mode (fieldBack)

private:
    void CloseWith(int id);
};

// What the modal loop does with one message before IsDialogMessageW sees it (pure, for tests).
enum class ModalKeyAction { None, HideCues, ShowCues, CloseDialog };
ModalKeyAction ClassifyModalMessage(const MSG& message, HWND dialog);

} // namespace lorva
