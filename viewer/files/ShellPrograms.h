// The shell's programs that the file commands start: Explorer showing a file selected in its folder,
// and the shell's Open With choice. Each program starts by its full path from the Windows folder or
// the system folder, never by its bare name, which the system would also look up in the current
// folder and the program's folder, where anyone could have put a program of that name.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

// "<the Windows folder>\<name>" and "<the system folder>\<name>"; empty when the folder is unknown.
std::wstring WindowsFolderProgram(const wchar_t* name);
std::wstring SystemFolderProgram(const wchar_t* name);

// Explorer's parameters that select `path` in its folder: "/select," and the path in double quotes.
std::wstring SelectInFolderParameters(const std::wstring& path);
// The system Open With's parameters for rundll32: "shell32.dll,OpenAs_RunDLL " and the path.
std::wstring OpenAsParameters(const std::wstring& path);

// Starts Explorer on the folder of `path` with the file selected; the result is not checked.
void ShowInFolder(HWND owner, const std::wstring& path);

// The shell's Open With dialog for `path` (it starts the program chosen); when that fails other than
// by the user's cancel, rundll32's Open With. False when both failed.
bool ShowOpenWith(HWND owner, const std::wstring& path);

}  // namespace lorva
