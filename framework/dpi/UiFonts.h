// The program's UI fonts: a process-wide cache with one entry per DPI, each holding the main font set,
// the large set (14 pt), the symbol font ("Segoe UI Symbol") and the semibold title font, built for
// that DPI and the stored text scale factor.
//
// Fonts handed out stay valid while windows at other DPIs ask for theirs: an entry is rebuilt only when
// the text scale factor changed or RefreshUiFonts forced it, and then fonts whose LOGFONTW did not
// change keep their handles. Windows that keep a font handle fetch it again after WM_DPICHANGED and
// after the text-scale message. All of it belongs to the UI thread.
#pragma once

#include <windows.h>

#include "framework/dpi/UiMetrics.h"

namespace lorva {

struct UiFontSet {
    HFONT uiFont = nullptr;    // owned
    HFONT monoFont = nullptr;  // owned
    LOGFONTW baseLogFont{};    // the system message font at the DPI ("Tahoma" 9 pt when it has no face)
    LOGFONTW uiLogFont{};      // what uiFont was made from
    int uiLineHeight = 0;      // tmHeight + tmExternalLeading in the window's DC
    int monoLineHeight = 0;

    bool Complete() const { return uiFont != nullptr && monoFont != nullptr; }
};

// Deletes both fonts of the set and clears the handles.
void DeleteUiFontSet(UiFontSet* set);

// Optional receivers of the fonts an EnsureUiFonts call replaces (each null: the replaced fonts are
// deleted). A receiver set/handle is overwritten; the caller owns and deletes what it receives.
struct UiFontReceivers {
    UiFontSet* oldMainSet = nullptr;
    UiFontSet* oldLargeSet = nullptr;
    HFONT* oldSymbolFont = nullptr;
    HFONT* oldTitleFont = nullptr;
};

// ---- Height rules (pure) ----

// uiLogFont.lfHeight for a set: with basePointSize non-zero, -max(1, floor(dpi / 72 * basePointSize *
// fontPercent / 100 * scale + 0.5)), scale = percentOverride / 100 when set, else textScale; with
// basePointSize 0, floor(fontPercent / 100 * baseHeight + 0.5).
LONG ComputeUiFontHeight(const UiMetrics& metrics, LONG baseHeight);

// The title font's lfHeight: -max(1, floor(dpi / 72 * 16 * scale + 0.5)) (fontPercent does not apply).
LONG ComputeTitleFontHeight(const UiMetrics& metrics);

// The symbol font's lfHeight: uiHeight * 3 / 2 in integer arithmetic.
LONG ComputeSymbolFontHeight(LONG uiHeight);

// Builds a set for the window (its DC measures the line heights; null: the screen) at metrics.dpi from
// the message font at that DPI. The mono font uses monoFace with FIXED_PITCH | FF_MODERN. On failure
// the set is left empty and false is returned.
bool CreateUiFontSet(HWND window, const UiMetrics& metrics, const wchar_t* monoFace, UiFontSet* set);

// The cache. The program uses the process-wide instance through the free functions below; tests make
// their own.
class UiFontCache {
public:
    UiFontCache() = default;
    ~UiFontCache();
    UiFontCache(const UiFontCache&) = delete;
    UiFontCache& operator=(const UiFontCache&) = delete;

    // Makes the entry for dpi current for the stored text scale factor (window: whose DC measures).
    // Nothing happens when the entry is up to date and complete. A failing main set leaves the entry
    // as it was.
    void Ensure(HWND window, UINT dpi, const UiFontReceivers* receivers = nullptr);

    // Marks every entry stale, so that the next Ensure of each rebuilds it.
    void Invalidate();

    // The entry's values for dpi (Ensure first). The references stay valid for the cache's life.
    const UiMetrics& Metrics(UINT dpi);
    const UiFontSet& MainSet(UINT dpi);
    const UiFontSet& LargeSet(UINT dpi);
    HFONT SymbolFont(UINT dpi);
    HFONT TitleFont(UINT dpi);

    // How many times an entry's fonts were (re)built; lets callers see whether Ensure did anything.
    unsigned BuildCount() const { return buildCount_; }

    // Deletes every font and entry.
    void Clear();

private:
    struct Entry;
    Entry* Find(UINT dpi);
    Entry& Get(UINT dpi);

    Entry* first_ = nullptr;
    unsigned buildCount_ = 0;
};

// ---- The process-wide cache, for a window (at GetWindowDpi (window)) ----

void EnsureUiFonts(HWND window, const UiFontReceivers* receivers = nullptr);
const UiMetrics& GetUiMetrics(HWND window);
const UiFontSet& GetUiFonts(HWND window);
HFONT GetUiFont(HWND window);
// The large set's uiFont when both of its fonts exist, else the main uiFont.
HFONT GetLargeUiFont(HWND window);
// May be null.
HFONT GetSymbolFont(HWND window);
// The title font, else the main uiFont.
HFONT GetTitleFont(HWND window);

// EnsureUiFonts, then WM_SETFONT (redraw) with the main uiFont to the window and all its descendants.
void ApplyUiFont(HWND window);

// Forces a rebuild, applies the new main uiFont like ApplyUiFont, then deletes the replaced fonts.
void RefreshUiFonts(HWND window);

// The caption colour the theme code applied, for dialogs to inherit.
void SetInheritedCaptionColor(bool set, COLORREF color);
// False when none is set; else true with the colour in *color (when non-null).
bool GetInheritedCaptionColor(COLORREF* color);

} // namespace lorva
