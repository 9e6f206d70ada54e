// Drives the modal dialogs that Lorva.exe shows, from the test's process: the viewer's own dialogs
// (class "LorvaDlgHost": delete, input, ...) and the system's ("#32770": message boxes, the open and
// save file dialogs, the folder pickers). A dialog is found by class among the process's top-level
// windows, its texts are read, an edit is filled as typing fills it, keys go to the focused control
// and buttons are pressed. Every action is posted, never sent: a sent message can wait for the end of
// the modal loop it should act in.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/LorvaProcess.h"

namespace lorva::test {

inline constexpr const wchar_t* kViewerDialogClass = L"LorvaDlgHost";
inline constexpr const wchar_t* kSystemDialogClass = L"#32770";

class DialogDriver {
public:
    // The next visible top-level window of the class owned by the process, waiting for it; one of
    // `answered` (dialogs handled before) is never taken. A driver of no window when none came.
    static DialogDriver WaitFor(DWORD pid, const wchar_t* className, DWORD timeoutMs = kDefaultWaitMs,
                                const std::vector<HWND>& answered = {});
    // Whether such a dialog shows now, or comes within `ms`.
    static bool Appears(DWORD pid, const wchar_t* className, DWORD ms);

    explicit DialogDriver(HWND dialog = nullptr) : dialog_(dialog) {}
    HWND Handle() const { return dialog_; }
    explicit operator bool() const { return dialog_ != nullptr; }

    std::wstring Title() const;
    // The texts of its non-empty static controls in creation order (a message box's message, a prompt).
    std::vector<std::wstring> StaticTexts() const;
    // Whether one of its static controls shows exactly this text.
    bool ShowsText(const std::wstring& text) const;

    // The child with the control id (anywhere below the dialog), or null.
    HWND Child(int id) const;
    // The edit controls below the dialog in creation order (an edit inside a combo box included).
    std::vector<HWND> Edits() const;
    // The text an edit holds now (asked with a time-out).
    static std::wstring EditText(HWND edit);

    // Replaces an edit's text as typing does: all selected, then each character posted.
    void Type(HWND edit, const std::wstring& text) const;
    // Waits until the keyboard focus of the dialog's thread is in the dialog (keys typed before would go
    // elsewhere).
    bool WaitForFocus(DWORD timeoutMs = kDefaultWaitMs) const;
    // A key stroke (down, then up) posted to the control that has the dialog thread's focus.
    void Key(WPARAM key) const;
    // A click of the button with the id, posted to the dialog as its notification (IDOK, IDCANCEL, ...).
    void Press(int id) const;
    // Waits until the dialog is gone or hidden.
    bool WaitClosed(DWORD timeoutMs = kDefaultWaitMs) const;

private:
    HWND dialog_;
};

}  // namespace lorva::test
