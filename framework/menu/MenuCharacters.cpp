/*
 * Finds the mnemonic of a menu text and picks the item that a typed character means.
 * ChooseMenuCharItem upper-cases the typed character through UpperMenuChar but compares item
 * mnemonics as stored, so whoever fills the items must upper-case them first.
 */
#include "framework/menu/MenuCharacters.h"

namespace lorva {

wchar_t MenuMnemonic(const wchar_t* text, bool stopAtTab)
{
    if (!text) return 0;
    for (const wchar_t* p = text; *p; ++p) {
        if (stopAtTab && *p == L'\t') return 0;
        if (*p != L'&') continue;
        const wchar_t next = p[1];
        if (next == L'&') {
            // Skips the second ampersand too, so it cannot start a mnemonic: "A&&B&C" passes the
            // pair and gives C.
            ++p;
            continue;
        }
        // An ampersand with nothing to mark, at the end or right before the tab, gives no
        // mnemonic.
        if (next == 0 || (stopAtTab && next == L'\t')) return 0;
        return next;
    }
    return 0;
}

wchar_t UpperMenuChar(wchar_t character)
{
    if (character == 0) return 0;
    // CharUpperW upper-cases a single character passed in the low word of the pointer.
    const ULONG_PTR upper = reinterpret_cast<ULONG_PTR>(
        ::CharUpperW(reinterpret_cast<wchar_t*>(static_cast<ULONG_PTR>(character))));
    return static_cast<wchar_t>(upper & 0xFFFF);
}

LRESULT ChooseMenuCharItem(const MenuCharItem* items, int count, wchar_t typed)
{
    if (!items || count <= 0 || typed == 0) return 0;
    const wchar_t wanted = UpperMenuChar(typed);
    // Stays -1 without a highlight, which makes every match count as following it.
    int highlighted = -1;
    for (int i = 0; i < count; ++i) {
        if (items[i].highlighted) highlighted = i;
    }
    int matches = 0;
    int first = -1;
    int firstAfterHighlight = -1;
    for (int i = 0; i < count; ++i) {
        if (!items[i].eligible || items[i].mnemonic == 0 || items[i].mnemonic != wanted) continue;
        ++matches;
        if (first < 0) first = i;
        if (firstAfterHighlight < 0 && i > highlighted) firstAfterHighlight = i;
    }
    if (matches == 0) return 0;
    if (matches == 1) return MAKELRESULT(first, MNC_EXECUTE);
    // With matches at positions 1 and 4, a highlight on 1 selects 4, and a highlight on 4 wraps
    // round to 1, so repeated typing cycles.
    return MAKELRESULT(firstAfterHighlight >= 0 ? firstAfterHighlight : first, MNC_SELECT);
}

} // namespace lorva
