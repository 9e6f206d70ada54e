/*
 * Checks palette records and derives a full palette from one background colour. DerivePalette
 * first picks black or white as the extreme, then a hot background that suits it, and last the
 * text, disabled and separator colours, because text and disabled text must contrast with both
 * backgrounds. The output is written only on success.
 */
#include "framework/menu/MenuPalette.h"

#include <algorithm>

#include "framework/theme/OkLab.h"

namespace lorva {
namespace {

constexpr double kTextContrast = 4.55;
constexpr double kHotAgainstBackground = 1.18;
constexpr double kDisabledContrast = 2.5;
constexpr double kSeparatorContrast = 1.45;

// The colour a fraction t of the way from start to the extreme X (L to 1 or 0, a and b to 0).
COLORREF TowardsExtreme(const OkLab& start, bool whiteExtreme, double t)
{
    const double targetL = whiteExtreme ? 1.0 : 0.0;
    return ColorFromOkLab({start.L + (targetL - start.L) * t, start.a * (1 - t), start.b * (1 - t)});
}

// The smallest move from start towards the extreme that gives at least `contrast` against every
// colour in `against`; the extreme itself when even that does not.
template <class Accept>
COLORREF SearchTowardsExtreme(const OkLab& start, bool whiteExtreme, Accept accept)
{
    const COLORREF first = ColorFromOkLab(start);
    if (accept(first)) return first;
    const COLORREF extreme = whiteExtreme ? RGB(255, 255, 255) : RGB(0, 0, 0);
    // At t = 1 the search has reached the extreme; if that is refused, bisection has nothing to
    // find.
    if (!accept(TowardsExtreme(start, whiteExtreme, 1.0))) return extreme;
    double low = 0.0;
    double high = 1.0;
    // Each step halves the interval and keeps high at an accepted point, so the result passes the
    // test. 24 steps narrow it to 2^-24, far finer than a colour step.
    for (int step = 0; step < 24; ++step) {
        const double middle = (low + high) / 2;
        if (accept(TowardsExtreme(start, whiteExtreme, middle))) {
            high = middle;
        } else {
            low = middle;
        }
    }
    return TowardsExtreme(start, whiteExtreme, high);
}

} // namespace

bool IsUsableMenuPalette(const MenuPalette* palette)
{
    return palette && palette->size == sizeof(MenuPalette) && palette->mask < 64;
}

namespace ImmersiveMenu {

bool DerivePalette(COLORREF base, int accentMode, int scheme, MenuPalette* palette)
{
    if (!palette || base > 0xFFFFFF || accentMode < 0 || accentMode > 1 || (scheme != 1 && scheme != 2)) {
        return false;
    }
    MenuPalette result;
    result.mask = kPaletteAll;
    result.background = base;

    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    // Equal contrasts choose black.
    const bool whiteExtreme = ContrastRatio(base, black) < ContrastRatio(base, white);
    const COLORREF extreme = whiteExtreme ? white : black;

    const auto hotAcceptable = [&](COLORREF c) {
        // Hot text is the extreme itself, so the hot background has to be readable under it and
        // still stand out from the base.
        return ContrastRatio(c, extreme) >= kTextContrast && ContrastRatio(c, base) >= kHotAgainstBackground;
    };
    const OkLab baseLab = OkLabFromColor(base);
    bool found = false;
    // Dark bases try a lighter hot colour first, others a darker one.
    const double firstDirection = baseLab.L < 0.6 ? 1.0 : -1.0;
    for (int i = 0; i < 12 && !found; ++i) {
        // Offsets run from 0.08 to 0.52, each tried in both directions. A base with L = 0.3 tries
        // 0.38, 0.22, 0.42, 0.18 and so on, which prefers the nearest acceptable shade.
        const double offset = 0.08 + 0.04 * i;
        for (double direction : {firstDirection, -firstDirection}) {
            const COLORREF candidate = ColorFromOkLab({baseLab.L + direction * offset, baseLab.a, baseLab.b});
            if (hotAcceptable(candidate)) {
                result.hotBackground = candidate;
                found = true;
                break;
            }
        }
    }
    // When no shade of the base's own hue fits, the darkest acceptable grey is taken.
    for (int grey = 0; grey <= 255 && !found; ++grey) {
        const COLORREF candidate = RGB(grey, grey, grey);
        if (hotAcceptable(candidate)) {
            result.hotBackground = candidate;
            found = true;
        }
    }
    // Without any candidate the hot item shares the base background, and only its text colour can
    // tell it apart.
    if (!found) result.hotBackground = base;

    const COLORREF hot = result.hotBackground;
    const auto againstBoth = [&](double contrast) {
        // The inner lambda copies its captures because contrast is gone once the outer one
        // returns.
        return [=](COLORREF c) { return ContrastRatio(c, base) >= contrast && ContrastRatio(c, hot) >= contrast; };
    };
    // Starts close to the extreme with 4% of the base's tint: a base a of 0.1 becomes 0.004.
    const OkLab textStart{whiteExtreme ? 0.97 : 0.16, baseLab.a * 0.04, baseLab.b * 0.04};
    result.text = SearchTowardsExtreme(textStart, whiteExtreme, againstBoth(kTextContrast));
    result.hotText = extreme;
    // Starting from the base itself moves just far enough to reach the contrast, which keeps the
    // colour muted.
    result.disabledText = SearchTowardsExtreme(baseLab, whiteExtreme, againstBoth(kDisabledContrast));
    result.separator = SearchTowardsExtreme(
        baseLab, whiteExtreme, [&](COLORREF c) { return ContrastRatio(c, base) >= kSeparatorContrast; });
    *palette = result;
    return true;
}

} // namespace ImmersiveMenu
} // namespace lorva
