// A one-line text entry, also in password mode (the archive host's password request). The entry can
// only be confirmed when it is not empty; every temporary copy of the text is wiped.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

// The longest entry read back: 511 characters in password mode, 259 otherwise.
inline constexpr size_t kMaxPasswordLength = 511;
inline constexpr size_t kMaxInputLength = 259;

// True on OK with a non-empty text in `text`; `text` is not touched otherwise. The initial text is cut
// to 259 characters.
bool ShowInputDialog(HWND owner, const std::wstring& title, const std::wstring& prompt, const std::wstring& initial,
                     std::wstring& text);

// Wipes and empties `password` first, then asks in password mode with an empty field (the archive
// host's password prompt, PasswordPromptFn).
bool ShowPasswordDialog(HWND owner, const std::wstring& title, const std::wstring& prompt, std::wstring& password);

} // namespace lorva
