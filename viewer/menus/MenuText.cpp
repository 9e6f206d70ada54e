// Menu labels (see MenuText.h).
#include "viewer/menus/MenuText.h"

#include "framework/text/LocalizedStrings.h"

namespace lorva {
namespace {

// Builds the text a menu item shows. FormatMenuText takes a command's label through
// ApplyMenuEllipsis and then adds the tab and the shortcut, while AddMenuMnemonic and
// EscapeMenuText work on text handed to them directly. The functions share no state and return
// their result as a new string.
constexpr wchar_t kEllipsis = L'\u2026';

bool EndsWith(const std::wstring& text, const std::wstring& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

std::wstring ApplyMenuEllipsis(std::wstring label, int ellipsisMode)
{
    if (ellipsisMode != 0 && ellipsisMode != 1) {
        return label;
    }
    // The order matters: "Open…..." loses both marks, while "Open...…" loses just the last one and
    // keeps its three dots.
    if (EndsWith(label, L"...")) {
        label.resize(label.size() - 3);
    }
    if (!label.empty() && label.back() == kEllipsis) {
        label.pop_back();
    }
    if (ellipsisMode == 1) {
        label.push_back(kEllipsis);
    }
    return label;
}

std::wstring FormatMenuText(unsigned commandId, std::size_t fallbackStringId, const std::wstring& shortcut,
                            int ellipsisMode)
{
    std::wstring label = ApplyMenuEllipsis(GetCommandLabel(commandId, fallbackStringId), ellipsisMode);
    if (!shortcut.empty()) {
        label += L'\t';
        label += shortcut;
    }
    return label;
}

std::wstring AddMenuMnemonic(const std::wstring& text, wchar_t letter)
{
    if (text.empty() || text.find(L'&') != std::wstring::npos) {
        return text;
    }
    const wchar_t first = text.front();
    // Here `letter` goes unused, because the title's own first letter becomes the mnemonic: "File"
    // gives "&File".
    if ((first >= L'A' && first <= L'Z') || (first >= L'a' && first <= L'z')) {
        return L"&" + text;
    }
    return text + L"(&" + letter + L")";
}

std::wstring EscapeMenuText(const std::wstring& text)
{
    std::wstring escaped;
    escaped.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'&') {
            escaped += L'&';
        }
        escaped += c;
    }
    return escaped;
}

}  // namespace lorva
