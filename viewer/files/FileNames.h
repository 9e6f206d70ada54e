// The names that the file commands build and check, as plain text rules without the file system:
// the parts of a path, a name joined to a folder, and whether a name from outside (an archive entry's,
// a typed new name) can be created as one file in one folder and nothing else.
#pragma once

#include <string>

namespace lorva {

// The text after the last '\\' or '/'; the whole text when it has neither.
std::wstring FileNamePart(const std::wstring& path);
// The text up to and including the last '\\' or '/' (drive and folder); empty when it has neither.
std::wstring FolderPart(const std::wstring& path);
// The folder, one '\\' (none added when the folder already ends in a separator) and the name.
std::wstring JoinPath(const std::wstring& folder, const std::wstring& name);
// The path with its file-name part replaced.
std::wstring ReplaceFileName(const std::wstring& path, const std::wstring& name);

// Whether a name, with any extension, is one of the system's device names (CON, PRN, AUX, NUL,
// CONIN$, CONOUT$, COM0-COM9, LPT0-LPT9 and the COM and LPT names with a superscript 1, 2 or 3), in any
// letter case; spaces before the extension do not make it another name ("NUL .png" is NUL).
bool IsDeviceName(const std::wstring& name);

// Whether a name can be created as exactly one file in a folder: not empty, not "." or "..", no
// control character (below U+0020 or U+007F), none of < > : " / \ | ? *, no trailing '.' or space
// (the system would drop them and reach another name), and no device name.
bool IsPlainFileName(const std::wstring& name);

}  // namespace lorva
