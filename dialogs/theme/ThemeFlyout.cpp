// The theme flyout: a window and message loop of its own (not the dialog kit's flyout), because the
// colour picker runs inside it and its combo's list must keep the keys while it is open.
#include "dialogs/theme/ThemeDialog.h"

#include "dialogs/controls/ControlSupport.h"
#include "dialogs/kit/DarkControls.h"
#include "dialogs/kit/DialogPlacement.h"
#include "dialogs/kit/NestedLoop.h"
#include "dialogs/theme/ThemeGrid.h"
#include "framework/dpi/UiFonts.h"
#include "framework/platform/GdiHolders.h"
#include "framework/theme/ThemeDecision.h"
#include "framework/theme/UiPalette.h"

namespace lorva {

namespace {

constexpr UINT_PTR kForegroundTimer = 1;

// The picker writes its custom colours back here, so they are there again when the flyout is next
// opened.
COLORREF g_flyoutCustomColors[16] = {};

// Lives on the stack of ShowThemeFlyout, while the window holds a plain pointer to it. The window
// must therefore be destroyed before that function returns. Setting done, or clearing window, ends
// the message loop; picking and comboOpen hold back the automatic closing.
struct FlyoutState {
    ThemeConfig working;
    ThemeApplyCallback apply;
    HWND owner = nullptr;
    HWND window = nullptr;
    HWND grid = nullptr;
    HWND combo = nullptr;
    bool done = false;
    bool picking = false;
    bool comboOpen = false;
    bool dark = false;
};

// May be called more than once. DestroyWindow runs WM_NCDESTROY before it returns, which clears
// state.window, so a second call only sets the flag again.
void End(FlyoutState& state)
{
    state.done = true;
    if (state.window && IsWindow(state.window))
        DestroyWindow(state.window);
}

void Changed(FlyoutState& state)
{
    SetThemeGridConfig(state.grid, state.working);
    if (state.apply)
        state.apply(state.working);
}

void ChooseCell(FlyoutState& state, int cell)
{
    if (cell == kCustomCell) {
        // The picker belongs to the owner; the flyout waits, disabled, and stays open meanwhile.
        state.picking = true;
        // Opening the picker takes the foreground away from the owner. With picking already set,
        // the timer and WM_ACTIVATE do not take that as a reason to close.
        EnableWindow(state.window, FALSE);
        const bool chosen = ApplyThemeCell(cell, state.owner, g_flyoutCustomColors, state.working);
        // The picker runs a message loop of its own, during which the flyout may have been
        // destroyed.
        if (IsWindow(state.window))
            EnableWindow(state.window, TRUE);
        state.picking = false;
        // The owner must be in the foreground again before the next timer tick, which would
        // otherwise close the flyout.
        if (state.owner && IsWindow(state.owner))
            SetForegroundWindow(state.owner);
        if (!chosen)
            return;
    } else if (!ApplyThemeCell(cell, nullptr, g_flyoutCustomColors, state.working)) {
        return;
    }
    SendMessageW(state.combo, CB_SETCURSEL, 3, 0);
    Changed(state);
    InvalidateRect(state.window, nullptr, FALSE);
}

LRESULT CALLBACK FlyoutProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        // The state pointer arrives with the first creation data. Messages before this and after
        // WM_NCDESTROY find no state and get the default handling.
        controls::SetData(window, static_cast<FlyoutState*>(create->lpCreateParams));
        return DefWindowProcW(window, message, wParam, lParam);
    }
    FlyoutState* state = controls::Data<FlyoutState>(window);
    if (!state)
        return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PaintSession paint(window);
        RECT client{};
        GetClientRect(window, &client);
        BrushHolder back(CreateSolidBrush(GetUiPalette(state->dark).windowBack));
        FillRect(paint.Get(), &client, back.Get());
        DrawFlyoutBorder(paint.Get(), client, state->dark);
        return 0;
    }
    // WM_PAINT fills the whole client area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        // A click must not activate the flyout, because the timer expects the owner to stay the
        // foreground window.
        return MA_NOACTIVATE;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
            End(*state);
            return 0;
        }
        break;
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id >= kThemeCellCommand && id <= kThemeCellCommand + kCustomCell && code == 0) {
            ChooseCell(*state, id - kThemeCellCommand);
            return 0;
        }
        if (id == kThemeModeComboId && code == CBN_SELCHANGE) {
            const int mode = static_cast<int>(SendMessageW(state->combo, CB_GETCURSEL, 0, 0));
            if (mode >= 0 && mode <= 3) {
                state->working.mode = mode;
                Changed(*state);
            }
            return 0;
        }
        break;
    }
    case WM_TIMER:
        // The flyout is normally not active itself, so it may get no WM_ACTIVATE when the user
        // switches to another program. This regular check notices it.
        if (wParam == kForegroundTimer && !state->picking && GetForegroundWindow() != state->owner)
            End(*state);
        return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE && !state->picking && !state->comboOpen)
            End(*state);
        break;
    case WM_DESTROY:
        // Also reached when something other than End destroys the window, for example the end of
        // its owner; the loop then stops too.
        state->done = true;
        break;
    case WM_NCDESTROY:
        state->window = nullptr;
        controls::SetData<FlyoutState>(window, nullptr);
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool IsInside(HWND flyout, HWND window)
{
    // A message without a window counts as outside; the caller tests for null separately.
    return window == flyout || (window && IsChild(flyout, window));
}

} // namespace

void ShowThemeFlyout(HWND owner, const RECT& anchor, ThemeConfig& config, const ThemeApplyCallback& apply)
{
    if (!controls::RegisterControlClass(kThemeFlyoutClass, FlyoutProc, IDC_ARROW, CS_DROPSHADOW))
        return;
    const UiMetrics metrics = GetUiMetrics(owner);
    auto S = [&](int n) { return ScaleMetric(metrics, n); };
    // Unscaled, the grid is 254 by 174, which makes the flyout 278 wide and 174 + 24 + 10 + 30 =
    // 238 high.
    const int margin = S(12), gridWidth = 5 * S(46) + 4 * S(6), gridHeight = 5 * S(30) + 4 * S(6);
    const int width = gridWidth + 2 * margin;
    const int height = gridHeight + 2 * margin + S(10) + S(30);
    const POINT position = PlaceFlyoutInWorkArea(anchor, width, height, S(6));

    FlyoutState state;
    state.working = config;
    state.apply = apply;
    state.owner = owner;
    state.dark = IsDarkUi();
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, kThemeFlyoutClass, L"", WS_POPUP | WS_CLIPCHILDREN,
                                  position.x, position.y, width, height, owner, nullptr, controls::ControlInstance(),
                                  &state);
    if (!window)
        return;
    state.window = window;
    RequestRoundCorners(window);
    state.grid = CreateThemeGrid(window, margin, margin, metrics, state.working, nullptr, nullptr);
    state.combo = CreateThemeModeCombo(window, margin, margin + gridHeight + S(10), gridWidth, S(30), state.working.mode);
    ApplyUiFont(window);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // Without the timer the flyout could stay open over another program, so it is given up here,
    // before anything was changed.
    if (!SetTimer(window, kForegroundTimer, 100, nullptr)) {
        End(state);
        return;
    }
    UpdateWindow(window);

    // The flyout does not take the focus, so key messages are addressed to other windows. The loop
    // passes them on to this control instead, and Tab switches between grid and combo.
    HWND keyTarget = state.grid;
    NestedLoopMessages messages;
    while (!state.done && state.window) {
        MSG message{};
        if (!messages.Next(message))
            break;
        // Read afresh for each message, since the list can open or close in between; WM_ACTIVATE
        // uses the stored value.
        const bool open = SendMessageW(state.combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
        state.comboOpen = open;
        const bool outside = !IsInside(state.window, message.hwnd);
        const UINT kind = message.message;
        // A click elsewhere, or a command for the owner, closes the flyout. It has already been
        // taken from the queue, so it is posted again and takes effect after this function
        // returns. While the combo's list is open this test is skipped.
        if (!open && outside && message.hwnd &&
            (kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_NCLBUTTONDOWN ||
             (kind == WM_COMMAND && message.hwnd == owner))) {
            PostMessageW(message.hwnd, kind, message.wParam, message.lParam);
            break;
        }
        if (kind == WM_KEYDOWN || kind == WM_SYSKEYDOWN) {
            // An open list gets the keys first, Esc and Enter included, so these act on the list
            // and do not close the flyout.
            if (open)
                SendMessageW(state.combo, kind, message.wParam, message.lParam);
            else if (message.wParam == VK_ESCAPE || message.wParam == VK_RETURN)
                break;
            else if (message.wParam == VK_TAB)
                keyTarget = keyTarget == state.grid ? state.combo : state.grid;
            else
                SendMessageW(keyTarget, kind, message.wParam, message.lParam);
            // Keys skip TranslateMessage and their own target window, so the owner does not react
            // to them.
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Destroys the window while state still exists; if it is already gone, this does nothing more.
    End(state);
    config = state.working;
}

} // namespace lorva
