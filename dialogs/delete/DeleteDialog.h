// The confirmation before a file is deleted: the question, the file name, and a toggle that turns the
// confirmation off.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

// The question shown: text 145, after the fixed English "Permanently delete this file? " (never taken
// from a language file) when the deletion is permanent.
std::wstring DeleteQuestion(bool permanent);

// Modal, titled "Delete File" (text 143). True when the user confirmed with OK; only then does
// dontAskAgain receive the toggle's state. The caller deletes only on true.
bool ShowDeleteDialog(HWND owner, const std::wstring& fileName, bool permanent, bool& dontAskAgain);

} // namespace lorva
