// The text on the clipboard, for tests that check what a window copied.
#pragma once

#include <string>

namespace lorva::test {

// The CF_UNICODETEXT on the clipboard; empty when there is none, "<clipboard not open>" when the
// clipboard could not be opened.
std::wstring ClipboardText();

}  // namespace lorva::test
