/*
 * Converts popup menu items to owner-drawn ones, then measures and paints them with theme parts
 * and answers typed characters for them. Prepare gathers theme, fonts and brush, and gives no
 * context if one of them is missing. ConvertMenu stores the address of a new record in each item's
 * data; the measure, draw and character handlers find the record again through an index keyed by
 * that address. RestoreMenu writes the saved type bit and data back and only then frees the
 * records, so no item it restores is left pointing at freed memory.
 */
#include "framework/menu/MenuRenderContext.h"

#include <vssym32.h>

#include <algorithm>
#include <new>

#include "framework/dpi/SystemFonts.h"
#include "framework/menu/MenuCharacters.h"
#include "framework/menu/MenuInfo.h"
#include "framework/menu/MenuPlatform.h"
#include "framework/menu/PopupMenuLayout.h"

namespace lorva {
namespace {

// The top menu counts as depth 1, so 32 nested levels convert and a 33rd makes the whole
// conversion fail.
constexpr int kMaxMenuDepth = 32;
// Leaves room for the terminator: 0x3FFFFFFE + 1 characters of two bytes take 0x7FFFFFFE bytes,
// still below 2 GB.
constexpr UINT kMaxTextLength = 0x3FFFFFFE;
constexpr int kMaxItemSide = 0x7FFF;
constexpr wchar_t kMenuGlyphs[] = {kCheckGlyph, kRadioGlyph, kChevronGlyph};

// Draws the text again with the DC's font at the weight in lParam (bold for the default item).
int CALLBACK DrawTextAtWeight(HDC dc, LPWSTR text, int length, LPRECT rect, UINT format, LPARAM weight)
{
    LOGFONTW font{};
    const HGDIOBJ current = ::GetCurrentObject(dc, OBJ_FONT);
    // If the DC's font cannot be read, the text is still drawn, at the weight the DC already has.
    if (!current || !::GetObjectW(current, sizeof(font), &font)) return ::DrawTextW(dc, text, length, rect, format);
    font.lfWeight = static_cast<LONG>(weight);
    FontHolder weighted(::CreateFontIndirectW(&font));
    // Declared after the font and so destroyed before it: a font must not be deleted while it is
    // selected into a DC.
    SelectedObject selected(dc, weighted.Get());
    return ::DrawTextW(dc, text, length, rect, format);
}

// Uses the stock DC brush, so there is no brush to create or free; the DC keeps the brush colour
// afterwards.
void FillWithColor(HDC dc, const RECT& rect, COLORREF color)
{
    ::SetDCBrushColor(dc, color);
    ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(DC_BRUSH)));
}

} // namespace

std::shared_ptr<MenuRenderContext> MenuRenderContext::Prepare(HWND owner, int mode, const MenuPalette* palette)
{
    if (mode != 1 && mode != 2) return nullptr;
    // The constructor is private, which rules out make_shared; the nothrow form turns a failed
    // allocation into a null result.
    std::shared_ptr<MenuRenderContext> context(new (std::nothrow) MenuRenderContext());
    if (!context) return nullptr;
    context->mode_ = mode;
    if (IsUsableMenuPalette(palette)) context->palette_ = *palette;
    context->palette_.size = sizeof(MenuPalette);
    // With a rejected palette the mask is cleared, so PaletteHas is false for every bit and all
    // colours come from the theme.
    if (!IsUsableMenuPalette(palette)) context->palette_.mask = 0;
    // On failure the context is destroyed here, and its destructor closes a theme that was already
    // opened.
    if (!context->PrepareResources(owner)) return nullptr;
    return context;
}

// Fills the members in order of need: the DPI comes first because the theme, the menu font and the
// glyph sizes all depend on it. Any failure makes the whole context unusable, so the drawing code
// can rely on the theme, fonts and brush being there.
bool MenuRenderContext::PrepareResources(HWND owner)
{
    MenuPlatform& platform = CurrentMenuPlatform();
    if (palette_.mask != 0) {
        // A palette of our own would override the colours high contrast asks for.
        bool highContrast = true;
        // A failed query counts as high contrast, so a palette is used only when high contrast is
        // known to be off.
        if (!platform.QueryHighContrast(&highContrast) || highContrast) return false;
    }
    dpi_ = platform.WindowDpi(owner);
    if (dpi_ == 0) dpi_ = 96;

    theme_ = platform.OpenTheme(nullptr, mode_ == 2 ? kDarkMenuThemeClass : kLightMenuThemeClass, dpi_);
    if (!theme_) return false;
    COLORREF fill = 0;
    if (FAILED(platform.ThemeColor(theme_, kMenuPopupBackgroundPart, 0, TMT_FILLCOLOR, &fill))) return false;
    // The state itself is the index into themeText_, which is why the array has five slots for
    // states 1 to 4.
    for (int state = kPopupNormal; state <= kPopupDisabledHot; ++state) {
        if (FAILED(platform.ThemeColor(theme_, kMenuPopupItemPart, state, TMT_TEXTCOLOR, &themeText_[state]))) {
            return false;
        }
    }
    {
        // A trial drawing of every part and state the items use.
        WindowDc screen(nullptr);
        DibCanvas trial(screen.Get(), 120, 32);
        if (!trial) return false;
        const RECT box{0, 0, 120, 32};
        for (int state = kPopupNormal; state <= kPopupDisabledHot; ++state) {
            if (FAILED(platform.DrawThemeBackground(theme_, trial.Dc(), kMenuPopupItemPart, state, box))) return false;
        }
        if (FAILED(platform.DrawThemeBackground(theme_, trial.Dc(), kMenuPopupSeparatorPart, 1, box))) return false;
    }

    HFONT font = nullptr;
    GetSystemUiLogFont(kMenuFont, dpi_, &font);
    menuFont_.Reset(font);
    if (!menuFont_) return false;

    // The scaled height is forced to be odd: 13 stays 13, while a scaled 16 becomes 17.
    int chevronHeight = ScaleMenuLength(13, dpi_);
    if (chevronHeight % 2 == 0) ++chevronHeight;  // an odd height centres the chevron's point on a pixel
    // The slot order is relied on by PaintItem: 0 is the check mark, 1 the radio mark and 2 the
    // chevron.
    const int heights[3] = {-ScaleMenuLength(13, dpi_), -ScaleMenuLength(16, dpi_), -chevronHeight};
    WindowDc screen(nullptr);
    MemoryDc probe(screen.Get());
    if (!probe) return false;
    for (int i = 0; i < 3; ++i) {
        glyphFonts_[i].Reset(platform.CreateGlyphFont(heights[i]));
        if (!glyphFonts_[i]) return false;
        SelectedObject selected(probe.Get(), glyphFonts_[i].Get());
        // Each font is tested for all three glyphs, although PaintItem draws just one of them with
        // it.
        if (!platform.GlyphFontUsable(probe.Get(), kMenuGlyphs, 3)) return false;
    }
    // Read once, so a change of the setting does not affect a context that already exists.
    keyboardCues_ = platform.KeyboardCues();
    // This brush also serves as a marker: RestoreMenu compares a menu's background with it to see
    // whether the menu still carries ours.
    background_.Reset(::CreateSolidBrush(PaletteHas(kPaletteBackground) ? palette_.background : fill));
    return static_cast<bool>(background_);
}

// The menus are restored in the body, before the members are destroyed, because converted menus
// still refer to the background brush and the records.
MenuRenderContext::~MenuRenderContext()
{
    RestoreAll();
    if (theme_) CurrentMenuPlatform().CloseTheme(theme_);
}

// A menu counts as converted from the moment its background is saved, so one whose conversion
// stopped halfway is reported too.
bool MenuRenderContext::IsConvertedMenu(HMENU menu) const
{
    return menu && std::any_of(changed_.begin(), changed_.end(), [menu](const ChangedMenu& c) { return c.menu == menu; });
}

// The item data is used only as a lookup key and not dereferenced, so the data of a foreign item,
// whatever it holds, just gives null.
const MenuItemRecord* MenuRenderContext::RecordFor(ULONG_PTR itemData) const
{
    const auto found = recordIndex_.find(itemData);
    return found == recordIndex_.end() ? nullptr : found->second;
}

bool MenuRenderContext::ConvertMenu(HMENU menu, bool recursive)
{
    // A struct local to a member function has that function's access to private members, so the
    // two mutually recursive functions can fill the context's lists.
    struct Converter {
        MenuRenderContext& context;
        bool recursive;

        bool Convert(HMENU menu, int depth)
        {
            if (!menu || depth > kMaxMenuDepth) return false;
            // A submenu reached twice is converted once: converting it again would save our own
            // owner-drawn types as the items' originals.
            if (context.IsConvertedMenu(menu)) return true;
            // Recorded before anything is changed: if push_back throws, the menu is untouched, and
            // if a later step fails, RestoreMenu already knows the menu and its old brush.
            context.changed_.push_back({menu, GetMenuBackground(menu)});
            SetMenuBackground(menu, context.background_.Get());
            const int count = ::GetMenuItemCount(menu);
            if (count < 0) return false;
            for (int i = 0; i < count; ++i) {
                if (!ConvertItem(menu, i, count, depth)) return false;
            }
            return true;
        }

        // Reads one item, stores its record and then points the item at it. The record must be in
        // records_ and the index before the item changes, or a draw message could arrive for data
        // that RecordFor does not know.
        bool ConvertItem(HMENU menu, int position, int count, int depth)
        {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_STRING | MIIM_DATA | MIIM_SUBMENU | MIIM_ID;
            // The text pointer is null here, so this call reports only the length; the text itself
            // is fetched below.
            if (!::GetMenuItemInfoW(menu, position, TRUE, &info) || info.cch > kMaxTextLength) return false;
            auto record = std::unique_ptr<MenuItemRecord>(new (std::nothrow) MenuItemRecord());
            if (!record) return false;
            if (info.cch > 0) {
                // For a text of 4 characters the buffer gets 5 to hold the terminator; the second
                // call reports 4 again and the string is cut back to that.
                record->text.resize(info.cch + 1);
                info.dwTypeData = record->text.data();
                info.cch += 1;
                if (!::GetMenuItemInfoW(menu, position, TRUE, &info)) return false;
                record->text.resize(info.cch);
            }
            record->menu = menu;
            record->savedType = info.fType;
            record->savedData = info.dwItemData;
            record->hasSubmenu = info.hSubMenu != nullptr;
            // With three items, position 0 is first and 2 is last; a single item is both.
            record->isFirst = position == 0;
            record->isLast = position == count - 1;
            // Taken before the move. The record lives on the heap, so its address stays valid when
            // the vector grows.
            const MenuItemRecord* kept = record.get();
            context.records_.push_back(std::move(record));
            context.recordIndex_.emplace(reinterpret_cast<ULONG_PTR>(kept), kept);
            MENUITEMINFOW change{};
            change.cbSize = sizeof(change);
            change.fMask = MIIM_FTYPE | MIIM_DATA;
            // Only the owner-draw bit is added; bits such as separator or radio check stay in the
            // item's type.
            change.fType = info.fType | MFT_OWNERDRAW;
            change.dwItemData = reinterpret_cast<ULONG_PTR>(kept);
            if (!CurrentMenuPlatform().SetMenuItemInfo(menu, position, TRUE, &change)) return false;
            if (recursive && info.hSubMenu) return Convert(info.hSubMenu, depth + 1);
            return true;
        }
    };
    Converter converter{*this, recursive};
    try {
        return converter.Convert(menu, 1);
    } catch (const std::bad_alloc&) {
        return false;  // what was changed is on record and is restored like any failure
    }
}

// Undoes ConvertMenu for one menu without touching its submenus, which have entries of their own.
// A menu that was not converted is left alone.
void MenuRenderContext::RestoreMenu(HMENU menu)
{
    const auto changed = std::find_if(changed_.begin(), changed_.end(), [menu](const ChangedMenu& c) { return c.menu == menu; });
    if (changed == changed_.end()) return;
    // A menu destroyed in the meantime has no items to restore; only its bookkeeping is dropped
    // below.
    if (::IsMenu(menu)) {
        const int count = ::GetMenuItemCount(menu);
        for (int i = 0; i < count; ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_DATA;
            if (!::GetMenuItemInfoW(menu, i, TRUE, &info)) continue;
            const MenuItemRecord* record = RecordFor(info.dwItemData);
            // Items added or given other data since the conversion have no record here and keep
            // what they have.
            if (!record) continue;
            // Only the owner-draw bit returns to its saved value. If a plain item gained the radio
            // check bit while converted, it loses MFT_OWNERDRAW but keeps that bit.
            info.fType = (info.fType & ~static_cast<UINT>(MFT_OWNERDRAW)) | (record->savedType & MFT_OWNERDRAW);
            info.dwItemData = record->savedData;
            CurrentMenuPlatform().SetMenuItemInfo(menu, i, TRUE, &info);
        }
        // A background set by someone else after the conversion is not overwritten.
        if (GetMenuBackground(menu) == background_.Get()) SetMenuBackground(menu, changed->savedBackground);
    }
    // Comes after the last use of savedBackground, because erasing invalidates the iterator.
    changed_.erase(changed);
    for (auto it = records_.begin(); it != records_.end();) {
        if ((*it)->menu == menu) {
            // The key is the record's address, so the index entry has to go while the record still
            // exists.
            recordIndex_.erase(reinterpret_cast<ULONG_PTR>(it->get()));
            it = records_.erase(it);
        } else {
            ++it;
        }
    }
}

// Works from the last converted menu back to the first; the loop ends because RestoreMenu erases
// the entry it was called for, even if the menu no longer exists.
void MenuRenderContext::RestoreAll()
{
    while (!changed_.empty()) RestoreMenu(changed_.back().menu);
    records_.clear();
    recordIndex_.clear();
}

bool MenuRenderContext::OnMeasureItem(MEASUREITEMSTRUCT* measure)
{
    if (!measure || measure->CtlType != ODT_MENU) return false;
    const MenuItemRecord* record = RecordFor(measure->itemData);
    if (!record) return false;
    const bool separator = (record->savedType & MFT_SEPARATOR) != 0;
    // Stays zero for separators and when measuring fails; the item still gets a size from
    // MeasurePopupItem.
    SIZE extent{0, 0};
    if (!separator) {
        WindowDc screen(nullptr);
        MemoryDc dc(screen.Get());
        SelectedObject font(dc.Get(), menuFont_.Get());
        RECT rect{};
        // The whole text is measured in one call, while PaintText splits it into label and
        // shortcut.
        if (dc && SUCCEEDED(CurrentMenuPlatform().ThemeTextExtent(theme_, dc.Get(), kMenuPopupItemPart, kPopupNormal,
                                                                  record->text.c_str(),
                                                                  static_cast<int>(record->text.size()),
                                                                  DT_SINGLELINE | DT_VCENTER, &rect))) {
            extent = SIZE{rect.right - rect.left, rect.bottom - rect.top};
        }
    }
    const PopupItemSize size = MeasurePopupItem(separator, extent, record->isFirst, record->isLast, dpi_);
    // A negative size is raised to 0 first, since -1 cast to UINT would become 4294967295.
    measure->itemWidth = static_cast<UINT>(std::max(0, size.width));
    measure->itemHeight = static_cast<UINT>(std::max(0, size.height));
    return true;
}

// Paints one item into a bitmap and copies it to the menu in one step, so half-painted states do
// not show. The item's area is then excluded from the clip region, because the system draws its
// own submenu arrow on owner-drawn items after this message.
bool MenuRenderContext::OnDrawItem(const DRAWITEMSTRUCT* draw)
{
    if (!draw || draw->CtlType != ODT_MENU) return false;
    const MenuItemRecord* record = RecordFor(draw->itemData);
    if (!record) return false;
    // Even when painting fails the item is ours: the system would draw nothing useful for it.
    const RECT& item = draw->rcItem;
    // The sides are capped at 32767 to bound the size of the bitmap.
    const int width = std::min(static_cast<int>(item.right - item.left), kMaxItemSide);
    const int height = std::min(static_cast<int>(item.bottom - item.top), kMaxItemSide);
    if (width <= 0 || height <= 0) return true;
    {
        DibCanvas canvas(draw->hDC, width, height);
        if (!canvas) return true;
        // The bitmap has its own origin, so the item is laid out from 0,0 and moved to its real
        // place by the copy.
        const RECT local{0, 0, width, height};
        ::FillRect(canvas.Dc(), &local, background_.Get());
        PaintItem(canvas.Dc(), local, *record, draw->itemState);
        ::BitBlt(draw->hDC, item.left, item.top, width, height, canvas.Dc(), 0, 0, SRCCOPY);
    }
    ::ExcludeClipRect(draw->hDC, item.left, item.top, item.left + width, item.top + height);
    return true;
}

// A palette colour applies only to its own state. With just kPaletteText set, a disabled item
// takes the theme's disabled colour and not the palette's normal one. PaintText repeats these
// conditions and must be kept in step.
COLORREF MenuRenderContext::StateTextColor(int state) const
{
    if (IsDisabledPopupState(state) && PaletteHas(kPaletteDisabledText)) return palette_.disabledText;
    if (state == kPopupHot && PaletteHas(kPaletteHotText)) return palette_.hotText;
    if (state == kPopupNormal && PaletteHas(kPaletteText)) return palette_.text;
    return themeText_[state];
}

void MenuRenderContext::PaintItem(HDC dc, const RECT& item, const MenuItemRecord& record, UINT itemState)
{
    MenuPlatform& platform = CurrentMenuPlatform();
    const PopupItemGeometry geometry = LayoutPopupItem(item, record.isFirst, record.isLast, dpi_);
    const bool separator = (record.savedType & MFT_SEPARATOR) != 0;
    const bool hasText = !separator && !record.text.empty();
    // The state picks the theme part's look, the text colour and the background branch below, so
    // all three agree.
    const int state = ChoosePopupItemState(itemState, hasText);

    const bool hot = IsHotPopupState(state);
    // Hot and other states are decided separately: a palette with only a normal background leaves
    // the highlight to the theme.
    if (hot && PaletteHas(kPaletteHotBackground)) {
        FillWithColor(dc, geometry.background, palette_.hotBackground);
    } else if (!hot && PaletteHas(kPaletteBackground)) {
        FillWithColor(dc, geometry.background, palette_.background);
    } else {
        platform.DrawThemeBackground(theme_, dc, kMenuPopupItemPart, state, geometry.background);
    }
    if (separator) {
        if (PaletteHas(kPaletteSeparator)) {
            FillWithColor(dc, geometry.separatorLine, palette_.separator);
        } else {
            platform.DrawThemeBackground(theme_, dc, kMenuPopupSeparatorPart, 1, geometry.separatorPart);
        }
        // Separators have no text, chevron or check mark.
        return;
    }
    const COLORREF color = StateTextColor(state);
    if (hasText) PaintText(dc, item, geometry.text, record, itemState, state, color);
    if (record.hasSubmenu) {
        // Each glyph font is selected only within its own block, so the check mark below does not
        // inherit the chevron's font.
        SelectedObject font(dc, glyphFonts_[2].Get());
        platform.DrawGlyph(dc, kChevronGlyph, geometry.chevron, color);
    }
    if (itemState & ODS_CHECKED) {
        const bool radio = (record.savedType & MFT_RADIOCHECK) != 0;
        SelectedObject font(dc, glyphFonts_[radio ? 1 : 0].Get());
        platform.DrawGlyph(dc, radio ? kRadioGlyph : kCheckGlyph, geometry.check, color);
    }
}

void MenuRenderContext::PaintText(HDC dc, const RECT& item, const RECT& textRect, const MenuItemRecord& record,
                                  UINT itemState, int state, COLORREF color)
{
    MenuPlatform& platform = CurrentMenuPlatform();
    const int width = item.right - item.left;
    const int height = item.bottom - item.top;
    // The theme composes text with its own alpha; it is drawn into a cleared bitmap and blended.
    DibCanvas text(dc, width, height);
    // Without the bitmap the item keeps its background and glyphs but shows no text.
    if (!text) return;
    SelectedObject font(text.Dc(), menuFont_.Get());

    DTTOPTS options{};
    options.dwSize = sizeof(options);
    options.dwFlags = DTT_COMPOSITED | DTT_CALLBACK;
    // The colour alone does not tell whether it came from the palette or the theme, so the choice
    // made in StateTextColor is tested again.
    const bool paletteColor = (IsDisabledPopupState(state) && PaletteHas(kPaletteDisabledText)) ||
                              (state == kPopupHot && PaletteHas(kPaletteHotText)) ||
                              (state == kPopupNormal && PaletteHas(kPaletteText));
    if (paletteColor) {
        // Without this flag crText is ignored and the theme uses its own colour for the state.
        options.dwFlags |= DTT_TEXTCOLOR;
        options.crText = color;
    }
    // The callback receives lParam as the font weight, which is how a default item gets bold text.
    options.pfnDrawTextCallback = DrawTextAtWeight;
    options.lParam = (itemState & ODS_DEFAULT) ? FW_BOLD : FW_NORMAL;

    DWORD format = DT_SINGLELINE | DT_VCENTER;
    // Mnemonic underlines are hidden only if cues are off in general and this draw request also
    // asks for it.
    if (!keyboardCues_ && (itemState & ODS_NOACCEL)) format |= DT_HIDEPREFIX;
    const MenuTextParts parts = SplitMenuText(record.text.c_str(), static_cast<int>(record.text.size()));
    RECT labelRect = textRect;
    platform.DrawThemeText(theme_, text.Dc(), kMenuPopupItemPart, state, parts.label, parts.labelLength, format,
                           &labelRect, &options);
    if (parts.shortcut && parts.shortcutLength > 0) {
        // A fresh copy of the same box as the label's; DT_RIGHT puts the shortcut at its far edge.
        RECT shortcutRect = textRect;
        platform.DrawThemeText(theme_, text.Dc(), kMenuPopupItemPart, state, parts.shortcut, parts.shortcutLength,
                               format | DT_RIGHT, &shortcutRect, &options);
    }
    // A constant alpha of 255 changes nothing, so the bitmap's own alpha, premultiplied as GDI
    // expects, decides the blend.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::GdiAlphaBlend(dc, item.left, item.top, width, height, text.Dc(), 0, 0, width, height, blend);
}

// Windows does not match mnemonics for owner-drawn items, so the match is made here from the texts
// kept in the records.
bool MenuRenderContext::OnMenuChar(HMENU menu, wchar_t typed, LRESULT defaultResult, LRESULT* result) const
{
    if (!IsConvertedMenu(menu) || !result) return false;
    // A nonzero high word means the default procedure already chose an action, which is kept.
    if (HIWORD(defaultResult) != 0) {
        *result = defaultResult;
        return true;
    }
    const int count = ::GetMenuItemCount(menu);
    if (count <= 0) {
        *result = 0;
        return true;
    }
    // One slot for each position, skipped items included, so that an index into this list is also
    // a menu position.
    std::vector<MenuCharItem> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STATE | MIIM_DATA;
        if (!::GetMenuItemInfoW(menu, i, TRUE, &info)) continue;
        MenuCharItem& item = items[static_cast<size_t>(i)];
        // Set before the eligibility test, so a highlighted item that cannot be chosen still marks
        // the current position.
        item.highlighted = (info.fState & MFS_HILITE) != 0;
        const MenuItemRecord* record = RecordFor(info.dwItemData);
        if (!record || (record->savedType & MFT_SEPARATOR) || (info.fState & MFS_DISABLED)) continue;
        item.eligible = true;
        item.mnemonic = UpperMenuChar(MenuMnemonic(record->text.c_str(), true));
    }
    *result = ChooseMenuCharItem(items.data(), count, typed);
    return true;
}

} // namespace lorva
