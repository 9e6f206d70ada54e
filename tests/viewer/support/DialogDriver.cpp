// The dialogs of Lorva.exe driven from the test (see DialogDriver.h).
#include "viewer/support/DialogDriver.h"

#include <algorithm>

#include "support/Polling.h"

namespace lorva::test {

// Polls the process's top-level windows and takes the first visible one not in `answered`; the
// list matters when dialogs of one class follow each other, since one just answered may still be
// on screen. On a time-out `found` stays null, which is how the caller learns of it.
DialogDriver DialogDriver::WaitFor(DWORD pid, const wchar_t* className, DWORD timeoutMs,
                                   const std::vector<HWND>& answered)
{
    HWND found = nullptr;
    PollUntil(
        [&] {
            for (HWND window : FindTopLevelWindows(className, pid)) {
                if (IsWindowVisible(window) && std::find(answered.begin(), answered.end(), window) == answered.end()) {
                    found = window;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return DialogDriver(found);
}

bool DialogDriver::Appears(DWORD pid, const wchar_t* className, DWORD ms)
{
    // No `answered` list is passed, so a dialog already handled but still visible counts as well.
    return static_cast<bool>(WaitFor(pid, className, ms));
}

std::wstring DialogDriver::Title() const
{
    return WindowTitle(dialog_);
}

std::vector<std::wstring> DialogDriver::StaticTexts() const
{
    std::vector<std::wstring> texts;
    for (HWND child : ChildWindows(dialog_)) {
        if (WindowClass(child) == L"Static") {
            std::wstring text = WindowTitle(child);
            if (!text.empty()) {
                texts.push_back(std::move(text));
            }
        }
    }
    return texts;
}

bool DialogDriver::ShowsText(const std::wstring& text) const
{
    const std::vector<std::wstring> texts = StaticTexts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

HWND DialogDriver::Child(int id) const
{
    for (HWND child : ChildWindows(dialog_)) {
        if (GetDlgCtrlID(child) == id) {
            return child;
        }
    }
    return nullptr;
}

std::vector<HWND> DialogDriver::Edits() const
{
    std::vector<HWND> edits;
    for (HWND child : ChildWindows(dialog_)) {
        if (WindowClass(child) == L"Edit") {
            edits.push_back(child);
        }
    }
    return edits;
}

std::wstring DialogDriver::EditText(HWND edit)
{
    wchar_t text[1024] = {};
    DWORD_PTR copied = 0;
    // The system carries WM_GETTEXT's buffer across processes. A time-out gives an empty string,
    // the same as an empty edit.
    if (!SendMessageTimeoutW(edit, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                             &copied)) {
        return std::wstring();
    }
    return std::wstring(text, std::min<DWORD_PTR>(copied, 1023));
}

void DialogDriver::Type(HWND edit, const std::wstring& text) const
{
    // Posted messages are taken in order, so the old text is selected and cleared before the first
    // character arrives. The call returns without waiting for the edit to handle them.
    PostMessageW(edit, EM_SETSEL, 0, -1);
    PostMessageW(edit, WM_CLEAR, 0, 0);
    for (wchar_t c : text) {
        PostMessageW(edit, WM_CHAR, c, 1);
    }
}

bool DialogDriver::WaitForFocus(DWORD timeoutMs) const
{
    return PollUntil(
        [&] {
            HWND focus = FocusOnThreadOf(dialog_);
            return focus != nullptr && (focus == dialog_ || IsChild(dialog_, focus));
        },
        timeoutMs);
}

void DialogDriver::Key(WPARAM key) const
{
    HWND focus = FocusOnThreadOf(dialog_);
    // Without a focus window the dialog itself gets the key. The focus may also lie in another
    // window of the thread, so call WaitForFocus first.
    HWND target = focus != nullptr ? focus : dialog_;
    PostTypedKey(target, key);
}

void DialogDriver::Press(int id) const
{
    // The low word is the id and the high word BN_CLICKED, which is 0: IDOK gives a wParam of 1.
    PostMessageW(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Child(id)));
}

bool DialogDriver::WaitClosed(DWORD timeoutMs) const
{
    // A driver of no window counts as closed, since IsWindow is false for null.
    return PollUntil([&] { return !IsWindow(dialog_) || !IsWindowVisible(dialog_); }, timeoutMs);
}

}  // namespace lorva::test
