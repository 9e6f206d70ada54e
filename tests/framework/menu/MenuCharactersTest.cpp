/*
 * Checks the keyboard side of popup menus through three functions that are called here without a
 * window or menu handle. MenuMnemonic extracts an item's access character, UpperMenuChar folds
 * case, and ChooseMenuCharItem turns a typed character and a list of items into the LRESULT that
 * WM_MENUCHAR expects. The larger sets of cases are tables, so a new rule can be added as a new
 * row.
 */
#include "framework/menu/MenuCharacters.h"

#include <gtest/gtest.h>

#include <vector>

namespace lorva {
namespace {

TEST(MenuCharacters, MnemonicIsTheCharacterAfterTheFirstSingleAmpersand)
{
    struct Case {
        const wchar_t* text;
        bool stopAtTab;
        wchar_t expected;
    };
    // Ampersands pair up from the left: in "A&&&B" the first two are a literal and the third marks
    // B, whereas "&&&&" is two pairs and marks nothing. Zero stands for no mnemonic.
    const Case cases[] = {
        {L"&File", false, L'F'},
        {L"Save &As...", false, L'A'},
        {L"Fish && &Chips", false, L'C'},   // "&&" is a literal ampersand
        {L"A&&&B", false, L'B'},
        {L"A&&B", false, 0},
        {L"&&&&", false, 0},
        {L"Trailing&", false, 0},
        {L"No mnemonic", false, 0},
        {L"", false, 0},
        {L"&", false, 0},
        {L"Open\tCtrl+&O", true, 0},        // the shortcut after the tab does not count
        {L"Open\tCtrl+&O", false, L'O'},
        {L"&Open\tCtrl+O", true, L'O'},
        {L"Open&\tX", true, 0},
        {L"&\x00E4pfel", false, 0x00E4},    // returned as written; callers upper-case
        {L"\x6587\x4EF6(&F)", false, L'F'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuMnemonic(c.text, c.stopAtTab), c.expected) << static_cast<const void*>(c.text);
    }
    EXPECT_EQ(MenuMnemonic(nullptr, false), 0);
}

TEST(MenuCharacters, UpperCaseIsTheSystemsNotTheLocales)
{
    EXPECT_EQ(UpperMenuChar(L'f'), L'F');
    EXPECT_EQ(UpperMenuChar(L'F'), L'F');
    EXPECT_EQ(UpperMenuChar(0x00E4), 0x00C4);  // ä -> Ä
    EXPECT_EQ(UpperMenuChar(L'1'), L'1');
    EXPECT_EQ(UpperMenuChar(0), 0);
}

// The defaults describe an enabled item that is not highlighted, so a case spells out just what
// differs.
MenuCharItem Item(wchar_t mnemonic, bool eligible = true, bool highlighted = false)
{
    MenuCharItem item;
    item.mnemonic = mnemonic;
    item.eligible = eligible;
    item.highlighted = highlighted;
    return item;
}

TEST(MenuCharacters, OneMatchExecutesSeveralSelectTheNextAfterTheHighlight)
{
    struct Case {
        const char* name;
        std::vector<MenuCharItem> items;
        wchar_t typed;
        LRESULT expected;
    };
    // The low word is the item's position and the high word the action; 0 means nothing matched.
    // With highlighted matches at 0 and 1 and another match at 2, counting from the first
    // highlight would give 1, so the expected 2 pins the rule.
    const Case cases[] = {
        {"no match", {Item(L'F'), Item(L'E')}, L'x', 0},
        {"one match executes", {Item(L'F'), Item(L'E')}, L'e', MAKELRESULT(1, MNC_EXECUTE)},
        {"typed upper-case", {Item(L'F'), Item(L'E')}, L'E', MAKELRESULT(1, MNC_EXECUTE)},
        {"two matches, none highlighted: the first",
         {Item(L'B'), Item(L'A'), Item(L'B')}, L'b', MAKELRESULT(0, MNC_SELECT)},
        {"two matches after the highlighted first",
         {Item(L'B', true, true), Item(L'A'), Item(L'B')}, L'b', MAKELRESULT(2, MNC_SELECT)},
        {"highlight on the last match wraps to the first",
         {Item(L'B'), Item(L'A'), Item(L'B', true, true)}, L'b', MAKELRESULT(0, MNC_SELECT)},
        {"the last highlighted item counts",
         {Item(L'B', true, true), Item(L'B', true, true), Item(L'B'), Item(L'A')}, L'b', MAKELRESULT(2, MNC_SELECT)},
        {"a disabled item does not match", {Item(L'B', false), Item(L'B')}, L'b', MAKELRESULT(1, MNC_EXECUTE)},
        {"only disabled matches", {Item(L'B', false)}, L'b', 0},
        {"an item without mnemonic never matches", {Item(0), Item(L'A')}, 0, 0},
        {"non-ASCII", {Item(0x00C4), Item(L'A')}, 0x00E4, MAKELRESULT(0, MNC_EXECUTE)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseMenuCharItem(c.items.data(), static_cast<int>(c.items.size()), c.typed), c.expected) << c.name;
    }
    EXPECT_EQ(ChooseMenuCharItem(nullptr, 3, L'a'), 0);
}

} // namespace
} // namespace lorva
