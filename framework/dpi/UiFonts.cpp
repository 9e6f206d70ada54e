/*
 * Builds and caches the fonts of the windows, with one entry per DPI that holds a main set, a
 * 14-point large set, a symbol font and a title font. The free functions take the window's DPI,
 * let Ensure bring that entry up to date and then read from it. The cache owns the handles, except
 * for replaced ones that it passes to a caller's receivers. RefreshUiFonts relies on this to keep
 * the old fonts alive until the windows have been given the new ones.
 */
#include "framework/dpi/UiFonts.h"

#include <cmath>
#include <cstring>
#include <cwchar>

#include "framework/dpi/SystemFonts.h"
#include "framework/dpi/WindowDpi.h"

namespace lorva {
namespace {

void CopyFace(LOGFONTW* font, const wchar_t* face)
{
    // wcsncpy fills the rest of its count with zeros, so no remains of a longer name are left for
    // the byte comparison in SameLogFont to trip over.
    std::wcsncpy(font->lfFaceName, face, LF_FACESIZE - 1);
    font->lfFaceName[LF_FACESIZE - 1] = L'\0';
}

void DeleteFont(HFONT* font)
{
    if (*font) ::DeleteObject(*font);
    *font = nullptr;
}

bool SameLogFont(const LOGFONTW& a, const LOGFONTW& b)
{
    return std::memcmp(&a, &b, sizeof(LOGFONTW)) == 0;
}

// An override replaces the text scale and is not multiplied with it: 125 gives 1.25 whatever
// textScale holds.
double ScaleOf(const UiMetrics& metrics)
{
    return metrics.percentOverride != 0 ? metrics.percentOverride / 100.0 : metrics.textScale;
}

int LineHeight(HDC dc, HFONT font)
{
    if (!dc || !font) return 0;
    const HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    const int height = ::GetTextMetricsW(dc, &tm) ? tm.tmHeight + tm.tmExternalLeading : 0;
    ::SelectObject(dc, old);
    return height;
}

HFONT CreateSymbolFont(const LOGFONTW& uiLogFont)
{
    LOGFONTW symbol = uiLogFont;
    symbol.lfHeight = ComputeSymbolFontHeight(uiLogFont.lfHeight);
    symbol.lfWeight = FW_NORMAL;
    symbol.lfCharSet = DEFAULT_CHARSET;
    CopyFace(&symbol, L"Segoe UI Symbol");
    HFONT font = ::CreateFontIndirectW(&symbol);
    // GDI substitutes another face when the named one is not installed, so this branch is for a
    // failed creation, not for a missing font.
    if (!font) {
        CopyFace(&symbol, uiLogFont.lfFaceName);
        font = ::CreateFontIndirectW(&symbol);
    }
    return font;
}

HFONT CreateTitleFont(const LOGFONTW& uiLogFont, const UiMetrics& metrics)
{
    LOGFONTW title = uiLogFont;
    title.lfWeight = FW_SEMIBOLD;
    title.lfQuality = CLEARTYPE_QUALITY;
    // Width 0 lets GDI choose the width that suits the new height.
    title.lfWidth = 0;
    title.lfHeight = ComputeTitleFontHeight(metrics);
    return ::CreateFontIndirectW(&title);
}

// Hands a replaced set to its receiver, or deletes it.
void Retire(UiFontSet* set, UiFontSet* receiver)
{
    if (receiver) {
        *receiver = *set;
        // The receiver is now the only owner; handles left here could be deleted a second time.
        set->uiFont = set->monoFont = nullptr;
    } else {
        DeleteUiFontSet(set);
    }
}

void Retire(HFONT* font, HFONT* receiver)
{
    if (receiver) {
        *receiver = *font;
        *font = nullptr;
    } else {
        DeleteFont(font);
    }
}

} // namespace

void DeleteUiFontSet(UiFontSet* set)
{
    if (!set) return;
    DeleteFont(&set->uiFont);
    DeleteFont(&set->monoFont);
}

LONG ComputeUiFontHeight(const UiMetrics& metrics, LONG baseHeight)
{
    if (metrics.basePointSize != 0) {
        // Points become pixels, rounded to the nearest: 9 points at 96 DPI with 100 percent and
        // scale 1 give 12, returned as -12, and scale 1.25 gives -15. The minimum of 1 matters
        // because GDI takes height 0 as a request for its default size.
        const double h = std::floor(metrics.dpi / 72.0 * metrics.basePointSize * metrics.fontPercent / 100.0 *
                                        ScaleOf(metrics) + 0.5);
        return -static_cast<LONG>(h < 1.0 ? 1.0 : h);
    }
    // Without a point size the system's height is scaled by fontPercent alone and keeps its sign:
    // -12 at 110 percent is -13.2 and becomes -13.
    return static_cast<LONG>(std::floor(metrics.fontPercent / 100.0 * baseHeight + 0.5));
}

LONG ComputeTitleFontHeight(const UiMetrics& metrics)
{
    // The title is 16 points, independent of basePointSize and fontPercent: at 96 DPI and scale 1
    // that is 21.33, so -21.
    const double h = std::floor(metrics.dpi / 72.0 * 16.0 * ScaleOf(metrics) + 0.5);
    return -static_cast<LONG>(h < 1.0 ? 1.0 : h);
}

LONG ComputeSymbolFontHeight(LONG uiHeight)
{
    // Integer division drops the fraction towards zero: -12 gives -18, and -15 gives -22.
    return uiHeight * 3 / 2;
}

bool CreateUiFontSet(HWND window, const UiMetrics& metrics, const wchar_t* monoFace, UiFontSet* set)
{
    if (!set) return false;
    // The set passed in must be initialised, since any handles in it are deleted before it is
    // filled again.
    DeleteUiFontSet(set);
    *set = {};

    set->baseLogFont = GetSystemUiLogFont(kMessageFont, metrics.dpi);
    // An empty face name is how a failed read of the system metrics shows here. The substitute is
    // 9 points, which at 96 DPI makes a height of -12; negative heights measure the characters
    // without internal leading.
    if (set->baseLogFont.lfFaceName[0] == L'\0') {
        CopyFace(&set->baseLogFont, L"Tahoma");
        set->baseLogFont.lfHeight = -::MulDiv(9, static_cast<int>(metrics.dpi), 72);
    }
    set->uiLogFont = set->baseLogFont;
    set->uiLogFont.lfWidth = 0;
    set->uiLogFont.lfQuality = CLEARTYPE_QUALITY;
    set->uiLogFont.lfHeight = ComputeUiFontHeight(metrics, set->baseLogFont.lfHeight);

    LOGFONTW mono = set->uiLogFont;
    CopyFace(&mono, monoFace && *monoFace ? monoFace : L"Consolas");
    mono.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;

    set->uiFont = ::CreateFontIndirectW(&set->uiLogFont);
    set->monoFont = ::CreateFontIndirectW(&mono);
    // A set is handed out with both fonts or with none, so whichever one was created is deleted
    // again.
    if (!set->uiFont || !set->monoFont) {
        DeleteUiFontSet(set);
        return false;
    }
    if (HDC dc = ::GetDC(window)) {
        set->uiLineHeight = LineHeight(dc, set->uiFont);
        set->monoLineHeight = LineHeight(dc, set->monoFont);
        ::ReleaseDC(window, dc);
    }
    return true;
}

// ---- The cache ----

struct UiFontCache::Entry {
    Entry* next = nullptr;
    UINT dpi = 0;
    bool current = false;  // the key (dpi, textScale) is valid
    double textScale = 0.0;
    UiMetrics metrics;
    UiFontSet main;
    UiFontSet large;
    HFONT symbol = nullptr;
    HFONT title = nullptr;

    bool Complete() const { return main.Complete() && large.Complete() && symbol && title; }
};

UiFontCache::~UiFontCache()
{
    Clear();
}

void UiFontCache::Clear()
{
    while (first_) {
        Entry* entry = first_;
        first_ = entry->next;
        DeleteUiFontSet(&entry->main);
        DeleteUiFontSet(&entry->large);
        DeleteFont(&entry->symbol);
        DeleteFont(&entry->title);
        delete entry;
    }
}

UiFontCache::Entry* UiFontCache::Find(UINT dpi)
{
    for (Entry* entry = first_; entry; entry = entry->next) {
        if (entry->dpi == dpi) return entry;
    }
    return nullptr;
}

// A new entry has metrics but no fonts yet; those come with Ensure. Since Ensure later overwrites
// the entry in place, a reference to its metrics or sets shows the new values after a rebuild.
UiFontCache::Entry& UiFontCache::Get(UINT dpi)
{
    if (Entry* entry = Find(dpi)) return *entry;
    // Entries live until the cache goes, so references handed out stay valid; there is one per DPI
    // the program's windows were ever shown at.
    Entry* entry = new Entry;
    entry->dpi = dpi;
    entry->metrics = BuildUiMetricsForDpi(dpi);
    entry->next = first_;
    first_ = entry;
    return *entry;
}

void UiFontCache::Invalidate()
{
    for (Entry* entry = first_; entry; entry = entry->next) entry->current = false;
}

void UiFontCache::Ensure(HWND window, UINT dpi, const UiFontReceivers* receivers)
{
    UiFontReceivers none;
    const UiFontReceivers& to = receivers ? *receivers : none;
    // The receivers are emptied before any return, so a caller may delete their contents even when
    // nothing was replaced.
    if (to.oldMainSet) *to.oldMainSet = {};
    if (to.oldLargeSet) *to.oldLargeSet = {};
    if (to.oldSymbolFont) *to.oldSymbolFont = nullptr;
    if (to.oldTitleFont) *to.oldTitleFont = nullptr;

    if (dpi == 0) dpi = 96;
    Entry& entry = Get(dpi);
    const double textScale = GetUiTextScale();
    // Completeness is part of the test, so a large, symbol or title font that could not be created
    // is tried again on the next call.
    if (entry.current && entry.textScale == textScale && entry.Complete()) return;

    const UiMetrics metrics = BuildUiMetricsForDpi(dpi);
    UiFontSet newMain;
    // On failure the entry keeps its fonts and its key is not renewed, so the next call tries
    // again.
    if (!CreateUiFontSet(window, metrics, L"Consolas", &newMain)) return;
    ++buildCount_;

    UiMetrics largeMetrics = metrics;
    largeMetrics.basePointSize = 14;
    UiFontSet newLarge;
    if (CreateUiFontSet(window, largeMetrics, L"Consolas", &newLarge)) {
        // Comparing uiLogFont covers the mono font as well, because that is derived from it with a
        // fixed face name.
        if (entry.large.Complete() && SameLogFont(entry.large.uiLogFont, newLarge.uiLogFont)) {
            DeleteUiFontSet(&newLarge);  // the handles in use stay
        } else {
            Retire(&entry.large, to.oldLargeSet);
            entry.large = newLarge;
        }
    }

    // With an equal description the existing handles stay, so windows that hold them are not
    // disturbed; only a missing symbol or title font is made up for.
    if (entry.main.Complete() && SameLogFont(entry.main.uiLogFont, newMain.uiLogFont)) {
        DeleteUiFontSet(&newMain);
        if (!entry.symbol) entry.symbol = CreateSymbolFont(entry.main.uiLogFont);
        if (!entry.title) entry.title = CreateTitleFont(entry.main.uiLogFont, metrics);
    } else {
        // Without a receiver the old handles are deleted at once, so a caller whose windows still
        // use them has to pass one.
        Retire(&entry.main, to.oldMainSet);
        entry.main = newMain;
        Retire(&entry.symbol, to.oldSymbolFont);
        Retire(&entry.title, to.oldTitleFont);
        entry.symbol = CreateSymbolFont(entry.main.uiLogFont);
        entry.title = CreateTitleFont(entry.main.uiLogFont, metrics);
    }

    entry.metrics = metrics;
    entry.textScale = textScale;
    entry.current = true;
}

const UiMetrics& UiFontCache::Metrics(UINT dpi)
{
    return Get(dpi ? dpi : 96).metrics;
}

const UiFontSet& UiFontCache::MainSet(UINT dpi)
{
    return Get(dpi ? dpi : 96).main;
}

const UiFontSet& UiFontCache::LargeSet(UINT dpi)
{
    return Get(dpi ? dpi : 96).large;
}

HFONT UiFontCache::SymbolFont(UINT dpi)
{
    return Get(dpi ? dpi : 96).symbol;
}

HFONT UiFontCache::TitleFont(UINT dpi)
{
    return Get(dpi ? dpi : 96).title;
}

// ---- The process-wide cache ----

namespace {

UiFontCache& TheCache()
{
    static UiFontCache cache;
    return cache;
}

// The separate flag is needed because every colour value is valid, including 0, which is black.
struct CaptionColor {
    bool set = false;
    COLORREF color = 0;
};
CaptionColor g_captionColor;

// Returns the DPI it used, so that the caller reads the same entry that was just brought up to
// date.
UINT EnsureFor(HWND window, const UiFontReceivers* receivers = nullptr)
{
    const UINT dpi = GetWindowDpi(window);
    TheCache().Ensure(window, dpi, receivers);
    return dpi;
}

BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font)
{
    ::SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
    return TRUE;
}

void SendFontToTree(HWND window, HFONT font)
{
    // With a null parent EnumChildWindows would go through the top-level windows instead, and the
    // font would be sent to windows that are not ours.
    if (!window) return;
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // EnumChildWindows visits all descendants, not only the direct children.
    ::EnumChildWindows(window, SetFontOnChild, reinterpret_cast<LPARAM>(font));
}

} // namespace

void EnsureUiFonts(HWND window, const UiFontReceivers* receivers)
{
    EnsureFor(window, receivers);
}

const UiMetrics& GetUiMetrics(HWND window)
{
    return TheCache().Metrics(EnsureFor(window));
}

const UiFontSet& GetUiFonts(HWND window)
{
    return TheCache().MainSet(EnsureFor(window));
}

HFONT GetUiFont(HWND window)
{
    return GetUiFonts(window).uiFont;
}

HFONT GetLargeUiFont(HWND window)
{
    const UINT dpi = EnsureFor(window);
    const UiFontSet& large = TheCache().LargeSet(dpi);
    // The large set can fail while the main one succeeds; the main font then stands in.
    return large.Complete() ? large.uiFont : TheCache().MainSet(dpi).uiFont;
}

HFONT GetSymbolFont(HWND window)
{
    return TheCache().SymbolFont(EnsureFor(window));
}

HFONT GetTitleFont(HWND window)
{
    const UINT dpi = EnsureFor(window);
    const HFONT title = TheCache().TitleFont(dpi);
    return title ? title : TheCache().MainSet(dpi).uiFont;
}

void ApplyUiFont(HWND window)
{
    SendFontToTree(window, GetUiFont(window));
}

void RefreshUiFonts(HWND window)
{
    // Marking the entries stale forces a new look at the system fonts even when DPI and text scale
    // are unchanged. Only the entry for this window's DPI is rebuilt now, the others at their next
    // use.
    TheCache().Invalidate();
    UiFontSet oldMain, oldLarge;
    HFONT oldSymbol = nullptr, oldTitle = nullptr;
    UiFontReceivers receivers{&oldMain, &oldLarge, &oldSymbol, &oldTitle};
    const UINT dpi = EnsureFor(window, &receivers);
    SendFontToTree(window, TheCache().MainSet(dpi).uiFont);
    // Only now that the windows hold the new font may the old ones go.
    DeleteUiFontSet(&oldMain);
    DeleteUiFontSet(&oldLarge);
    DeleteFont(&oldSymbol);
    DeleteFont(&oldTitle);
}

void SetInheritedCaptionColor(bool set, COLORREF color)
{
    g_captionColor.set = set;
    g_captionColor.color = color;
}

bool GetInheritedCaptionColor(COLORREF* color)
{
    // Without a colour set, the caller's variable is left untouched.
    if (!g_captionColor.set) return false;
    if (color) *color = g_captionColor.color;
    return true;
}

} // namespace lorva
