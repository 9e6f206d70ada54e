// Loading the outside plug-ins (capture, recorder, ocr) from the "plugins" folder beside the program.
// A plug-in is loaded by its full path only, with the search limited to its own folder and the
// system's (a library of the same name planted in the current directory or on PATH never loads), and
// with the system's error boxes suppressed for this thread only: the text-recognition threads load
// plug-ins while the UI thread may load another.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

// The program's folder (its executable's path, 1 to 32767 characters, cut after the last backslash)
// followed by `relativePath`; null when that file does not exist, is a folder, or does not load.
HMODULE LoadPluginFromExeFolder(const wchar_t* relativePath);

// The folder the relative paths start from (with its trailing backslash): the program's own, unless a
// test set another.
std::wstring PluginBaseFolder();

// Tests that host the plug-ins in their own process point the loader at a folder of their own (with
// its trailing backslash); an empty text restores the program's folder.
void SetPluginBaseFolderForTests(const std::wstring& folder);

}  // namespace lorva
