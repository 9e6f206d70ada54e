/*
 * Finds another process's dialogs by polling its top-level windows, then reads them or posts mouse
 * and keyboard input to their controls. A true result from the input functions means that the
 * messages were queued, not that the dialog has handled them, so a caller has to wait for the
 * visible effect, for example with WaitForDialogGone after a button press.
 */
#include "support/DialogDriver.h"

#include "support/LorvaProcess.h"
#include "support/Polling.h"

namespace lorva::test {
namespace {

// The class order decides when both kinds are visible: a viewer dialog is returned before a
// message box. Passing the current dialog as `except` lets a caller wait for the next one.
HWND VisibleDialog(DWORD pid, HWND except)
{
    for (const wchar_t* className : {kViewerDialogClass, kMessageBoxClass}) {
        for (HWND window : FindTopLevelWindows(className, pid)) {
            if (window != except && IsWindowVisible(window)) {
                return window;
            }
        }
    }
    return nullptr;
}

// Accepts null, so callers can pass a failed GetDlgItem lookup straight in. The point is the
// centre of the client area: 80 by 24 gives (40, 12).
bool Click(HWND control)
{
    RECT client = {};
    if (control == nullptr || !GetClientRect(control, &client)) {
        return false;
    }
    const LPARAM inside = MAKELPARAM(client.right / 2, client.bottom / 2);
    return PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, inside) && PostMessageW(control, WM_LBUTTONUP, 0, inside);
}

}  // namespace

HWND WaitForDialog(DWORD pid, DWORD timeoutMs, HWND except)
{
    HWND found = nullptr;
    PollUntil([&] { return (found = VisibleDialog(pid, except)) != nullptr; }, timeoutMs);
    return found;
}

bool WaitForDialogGone(HWND dialog, DWORD timeoutMs)
{
    return PollUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, timeoutMs);
}

std::wstring DialogTitle(HWND dialog)
{
    return WindowTitle(dialog);
}

std::vector<std::wstring> DialogLines(HWND dialog)
{
    std::vector<std::wstring> lines;
    for (HWND child : ChildWindows(dialog)) {
        if (WindowClass(child) == L"Static") {
            std::wstring text = WindowTitle(child);
            if (!text.empty()) {
                lines.push_back(std::move(text));
            }
        }
    }
    return lines;
}

bool FillEdit(HWND dialog, int controlId, const std::wstring& text)
{
    HWND edit = nullptr;
    if (controlId != 0) {
        edit = GetDlgItem(dialog, controlId);
    } else {
        for (HWND child : ChildWindows(dialog)) {
            if (WindowClass(child) == L"Edit") {
                edit = child;
                break;
            }
        }
    }
    // Selecting from 0 to -1 marks the whole text, so the first typed character replaces it.
    // Posted messages keep their order, which puts the selection before the typing.
    if (edit == nullptr || !PostMessageW(edit, EM_SETSEL, 0, -1)) {
        return false;
    }
    for (wchar_t c : text) {
        if (!PostMessageW(edit, WM_CHAR, c, 1)) {
            return false;
        }
    }
    if (text.empty()) {
        return PostMessageW(edit, WM_CHAR, VK_BACK, 1) != FALSE;  // an empty text clears the selection
    }
    return true;
}

bool PressButton(HWND dialog, int controlId)
{
    return Click(GetDlgItem(dialog, controlId));
}

bool PressButtonLabelled(HWND dialog, const std::wstring& label)
{
    for (HWND child : ChildWindows(dialog)) {
        if (WindowTitle(child) == label) {
            return Click(child);
        }
    }
    return false;
}

}  // namespace lorva::test
