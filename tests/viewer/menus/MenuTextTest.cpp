// Menu labels: the ellipsis rule and shortcut of command items, the mnemonic of top-level titles and
// names shown as they are.
#include "viewer/menus/MenuText.h"

#include <gtest/gtest.h>

namespace lorva {
namespace {

// Checks the text menus show, built by plain functions from a label to a finished string, so no
// window or menu is created. Each test walks a table of inputs and exact results or compares
// directly. The ellipsis rule is first tested alone, then as part of whole command labels, where
// the shortcut follows it; title mnemonics and the escaping of names are separate rules.
TEST(MenuText, EllipsisModes)
{
    struct Row {
        const wchar_t* label;
        int mode;
        const wchar_t* expected;
    };
    // Mode -1 leaves the label alone, 0 strips a trailing ellipsis, 1 leaves exactly one "…" at
    // the end, and another value such as 2 changes nothing. Stripping takes three dots at most, so
    // "Save...." keeps one dot.
    const Row rows[] = {
        {L"Save...", -1, L"Save..."},       {L"Save...", 0, L"Save"},          {L"Save...", 1, L"Save\u2026"},
        {L"Save\u2026", 0, L"Save"},        {L"Save\u2026", 1, L"Save\u2026"}, {L"Save", 1, L"Save\u2026"},
        {L"Save\u2026...", 0, L"Save"},      // "..." first, then one "…"
        {L"Save\u2026\u2026", 0, L"Save\u2026"},  // only one "…" goes
        {L"Save....", 0, L"Save."},         {L"", 1, L"\u2026"},                {L"...", 0, L""},
        {L"Save", 2, L"Save"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ApplyMenuEllipsis(row.label, row.mode), row.expected) << row.label << " mode " << row.mode;
    }
}

TEST(MenuText, CommandLabelsWithEllipsisAndShortcut)
{
    struct Row {
        unsigned id;
        std::size_t fallback;
        const wchar_t* shortcut;
        int mode;
        const wchar_t* expected;
    };
    // The ellipsis belongs to the label, so it stands before the tab that sets off the shortcut;
    // an empty shortcut adds no tab either.
    const Row rows[] = {
        {40014, 327, L"Del", 1, L"Delete\u2026\tDel"},
        {40014, 327, L"Del", 0, L"Delete\tDel"},
        {40001, 342, L"Ctrl+O", -1, L"Open\u2026\tCtrl+O"},  // a fixed label
        {40001, 342, L"Ctrl+O", 0, L"Open\tCtrl+O"},
        {40041, 321, L"", 1, L"Convert HEIC \u2192 JPG\u2026"},
        {40041, 321, L"", 0, L"Convert HEIC \u2192 JPG"},
        {40005, 339, L"Right", -1, L"Next\tRight"},
        {40044, 9999, L"", -1, L"Color Theme Dialog\u2026"},  // the fixed label of the theme dialog
        {40003, 329, L"", -1, L"Exit"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FormatMenuText(row.id, row.fallback, row.shortcut, row.mode), row.expected) << row.id;
    }
}

TEST(MenuText, MnemonicOfTitles)
{
    struct Row {
        const wchar_t* text;
        wchar_t letter;
        const wchar_t* expected;
    };
    // A title starting with an ASCII letter gets "&" in front; another start gets the given letter
    // in brackets at the end.
    const Row rows[] = {
        {L"File", L'F', L"&File"},
        {L"view", L'V', L"&view"},
        {L"Datei", L'F', L"&Datei"},  // the first letter, whatever the given one
        {L"\u6587\u4EF6", L'F', L"\u6587\u4EF6(&F)"},
        {L"\u00C9dition", L'E', L"\u00C9dition(&E)"},  // not ASCII
        {L"1 File", L'F', L"1 File(&F)"},
        {L"Fi&le", L'F', L"Fi&le"},  // its own mnemonic stays
        {L"\u6587&\u4EF6", L'F', L"\u6587&\u4EF6"},
        {L"", L'F', L""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(AddMenuMnemonic(row.text, row.letter), row.expected) << row.text;
    }
}

TEST(MenuText, NamesShowTheirAmpersands)
{
    // A single "&" in a Win32 menu marks a mnemonic and is not drawn, so a name needs each one
    // doubled.
    EXPECT_EQ(EscapeMenuText(L"A&B.png"), L"A&&B.png");
    EXPECT_EQ(EscapeMenuText(L"&&"), L"&&&&");
    EXPECT_EQ(EscapeMenuText(L"plain.png"), L"plain.png");
    EXPECT_EQ(EscapeMenuText(L""), L"");
}

}  // namespace
}  // namespace lorva
