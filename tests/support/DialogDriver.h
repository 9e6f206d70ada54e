// Drives the viewer's dialogs from outside the process that shows them (a test driving Lorva.exe): finds
// a dialog of the process ("LorvaDlgHost" for the program's own dialogs, "#32770" for message boxes),
// reads its title and its lines of text, fills an edit control and presses a button. Everything is
// posted, never sent: a dialog's modal loop under Wine does not answer another process's sent messages
// until it ends.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace lorva::test {

inline constexpr const wchar_t* kViewerDialogClass = L"LorvaDlgHost";
inline constexpr const wchar_t* kMessageBoxClass = L"#32770";

// The first visible top-level dialog of either class that process `pid` shows, other than `except`,
// waiting up to the time; null when none appeared.
HWND WaitForDialog(DWORD pid, DWORD timeoutMs = 15000, HWND except = nullptr);
// True once the dialog is destroyed or hidden.
bool WaitForDialogGone(HWND dialog, DWORD timeoutMs = 15000);

std::wstring DialogTitle(HWND dialog);
// The non-empty texts of the dialog's static controls, in creation order.
std::vector<std::wstring> DialogLines(HWND dialog);

// Replaces the text of the edit control `controlId` (0: the dialog's first edit control) by selecting
// all of it and typing `text` into it; false without such a control.
bool FillEdit(HWND dialog, int controlId, const std::wstring& text);
// Clicks the child control `controlId` (a press and a release inside it); false without it.
bool PressButton(HWND dialog, int controlId);
// Clicks the first child control whose text is `label` (a message box's "OK", "&Yes", ...).
bool PressButtonLabelled(HWND dialog, const std::wstring& label);

}  // namespace lorva::test
