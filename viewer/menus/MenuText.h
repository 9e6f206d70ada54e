// The labels of menu items: a command's localized label with its ellipsis rule and shortcut text, the
// mnemonic of a top-level title, and names that go into labels as they are (menus read "&" as the
// mark of a mnemonic, so a name's own "&" is doubled).
#pragma once

#include <cstddef>
#include <string>

namespace lorva {

// The label of command `commandId` (GetCommandLabel with `fallbackStringId`). With ellipsisMode 0 or 1
// one trailing "..." and then one trailing "…" are removed, and with 1 a "…" is appended; -1 leaves
// the label as it is. A non-empty shortcut follows after a tab.
std::wstring FormatMenuText(unsigned commandId, std::size_t fallbackStringId, const std::wstring& shortcut,
                            int ellipsisMode);

// The label with the ellipsis rule of FormatMenuText applied (mode -1, 0 or 1).
std::wstring ApplyMenuEllipsis(std::wstring label, int ellipsisMode);

// A top-level title with its mnemonic: unchanged when empty or when it has an "&" already; "&" before
// an ASCII first letter; otherwise "(&", the letter and ")" appended.
std::wstring AddMenuMnemonic(const std::wstring& text, wchar_t letter);

// The text with every "&" doubled, so that a menu shows it as it is.
std::wstring EscapeMenuText(const std::wstring& text);

}  // namespace lorva
