/*
 * Paints a window's menu bar in a chosen set of colours. FilterMessage receives the window's
 * messages and works by two routes that both end in PaintItem: it answers the kUah draw messages,
 * and it handles measuring and drawing for bar items that SyncMenu has turned into owner-drawn
 * ones. While a menu is converted, its items' data point at records in items_ and its background
 * is the brush in brushes_, so neither may move or go before DetachMenu, or a new sync, has
 * replaced what the menu holds. Theme and font are opened on first use and dropped when the theme
 * or dpi changes.
 */
#include "framework/menu/UahMenuBar.h"

#include <vector>

#include "framework/dpi/SystemFonts.h"
#include "framework/dpi/WindowDpi.h"
#include "framework/menu/MenuCharacters.h"
#include "framework/menu/MenuInfo.h"
#include "framework/menu/MenuPlatform.h"

namespace Vesk {
namespace {

using lorva::CurrentMenuPlatform;
using lorva::GetMenuBackground;
using lorva::SetMenuBackground;

constexpr int kTextCapacity = 256;  // a bar item's text is read into 256 characters (at most 255)
constexpr int kMenuBarItemPart = 8; // MENU_BARITEM
constexpr DWORD kImmersiveDarkMode = 20;
constexpr DWORD kImmersiveDarkModeBefore20H1 = 19;

} // namespace

// Only remembers the window; the property, the dpi and the menu conversion come with Attach.
// Brushes are made here so that painting has a full set from the start.
CUahMenuBar::CUahMenuBar(HWND window) : hwnd_(window)
{
    colors_ = MenuBarSchemeColors(kMenuBarSystem);
    brushes_ = MakeBrushes(colors_);
}

// The menu is restored first, while the records and the bar brush it refers to still exist. The
// property is removed only if it still holds this object, so that another object's entry on the
// same window survives.
CUahMenuBar::~CUahMenuBar()
{
    DetachMenu();
    if (hwnd_ && ::IsWindow(hwnd_) && ::GetPropW(hwnd_, kUahMenuBarProperty) == this) {
        ::RemovePropW(hwnd_, kUahMenuBarProperty);
    }
    CloseThemeAndFont();
    items_.RemoveAll();
}

CUahMenuBar::Brushes CUahMenuBar::MakeBrushes(const MenuBarColors& colors)
{
    Brushes brushes;
    brushes.bar.Reset(::CreateSolidBrush(colors.barBack));
    brushes.item.Reset(::CreateSolidBrush(colors.itemBack));
    brushes.hot.Reset(::CreateSolidBrush(colors.hotBack));
    brushes.pushed.Reset(::CreateSolidBrush(colors.pushedBack));
    brushes.hotFrame.Reset(::CreateSolidBrush(colors.hotFrame));
    brushes.pushedFrame.Reset(::CreateSolidBrush(colors.pushedFrame));
    brushes.line.Reset(::CreateSolidBrush(colors.line));
    return brushes;
}

// Moving to another window first restores the old one's menu and takes this object's property off
// it. With a null or destroyed window the new handle is still stored, but nothing else is set up
// and the result is false. The dpi is read before SyncMenu, since measuring items depends on it.
bool CUahMenuBar::Attach(HWND window)
{
    if (hwnd_ && hwnd_ != window) {
        DetachMenu();
        if (::IsWindow(hwnd_) && ::GetPropW(hwnd_, kUahMenuBarProperty) == this) {
            ::RemovePropW(hwnd_, kUahMenuBarProperty);
        }
    }
    hwnd_ = window;
    if (!hwnd_ || !::IsWindow(hwnd_)) return false;
    ::SetPropW(hwnd_, kUahMenuBarProperty, this);
    dpi_ = Vesk::GetWindowDpi(hwnd_);
    ApplyDarkFrame(scheme_ == kMenuBarDark);
    SyncMenu();
    return true;
}

void CUahMenuBar::Enable(bool enable)
{
    if (enable == enabled_) return;
    // Set before SyncMenu, which reads it to choose between converting the menu and restoring it.
    enabled_ = enable;
    SyncMenu();
    RefreshFrame();
}

// Changes the colours alone; the brushes and the menu background follow in RebuildBrushesAndSync,
// which SetMenuBarScheme calls next.
void CUahMenuBar::SetColorScheme(int scheme)
{
    colors_ = MenuBarSchemeColors(scheme);
}

// scheme_ is stored first because SyncMenu decides by it whether the items are to be owner-drawn.
// The redraw comes last, when the menu, brushes and dark frame all match the new scheme.
void CUahMenuBar::SetMenuBarScheme(int scheme)
{
    scheme_ = scheme;
    SetColorScheme(scheme);
    RebuildBrushesAndSync();
    ApplyDarkFrame(scheme == kMenuBarDark);
    RefreshFrame();
}

void CUahMenuBar::ApplyMenuBarCustomColors(const MenuBarColors& colors)
{
    scheme_ = kMenuBarCustom;
    colors_ = colors;
    RebuildBrushesAndSync();
    RefreshFrame();
}

void CUahMenuBar::RebuildBrushesAndSync()
{
    // The converted menu still paints with the old bar brush until SyncMenu gives it the new one,
    // so the old brushes are deleted only afterwards.
    Brushes old = std::move(brushes_);
    brushes_ = MakeBrushes(colors_);
    SyncMenu();
}

void CUahMenuBar::ApplyDarkFrame(bool dark)
{
    if (!hwnd_) return;
    auto& platform = CurrentMenuPlatform();
    const bool darkModeApi = HasDarkModeApiFor(platform.OsVersion(), platform.HasDarkModeOrdinals());
    const DarkFramePlan plan = PlanDarkFrame(platform.OsVersion(), dark, darkModeApi);
    if (plan.setImmersiveDarkMode) {
        const BOOL value = dark ? TRUE : FALSE;
        // Attribute 20 is tried first; 19, the number used before Windows 10 20H1, is set only
        // when that call fails and the plan allows the fallback.
        const HRESULT hr = platform.SetWindowAttribute(hwnd_, kImmersiveDarkMode, &value, sizeof(value));
        if (FAILED(hr) && plan.olderAttributeFallback) {
            platform.SetWindowAttribute(hwnd_, kImmersiveDarkModeBefore20H1, &value, sizeof(value));
        }
    }
    if (plan.callUxtheme) {
        platform.SetPreferredAppMode(plan.preferredAppMode);
        platform.AllowDarkModeForWindow(hwnd_, dark);
        platform.FlushMenuThemes();
    }
}

// SWP_FRAMECHANGED makes Windows recalculate and repaint the frame although size, position and
// z-order stay as they are. The bar and the client area are then redrawn separately.
void CUahMenuBar::RefreshFrame()
{
    if (!hwnd_ || !::IsWindow(hwnd_)) return;
    ::SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    ::DrawMenuBar(hwnd_);
    ::InvalidateRect(hwnd_, nullptr, TRUE);
}

// Brings the menu into line with the current state: it restores a menu that should no longer be
// converted, converts one that should be, and refreshes the background brush. It can be called
// repeatedly, since a menu already converted is not converted again. The syncing_ guard drops a
// call that arrives through FilterMessage while a sync is still running, so every way out must
// clear it.
void CUahMenuBar::SyncMenu()
{
    if (syncing_) return;
    syncing_ = true;
    if (!enabled_) {
        DetachMenu();
        syncing_ = false;
        return;
    }
    const HMENU windowMenu = hwnd_ && ::IsWindow(hwnd_) ? ::GetMenu(hwnd_) : nullptr;
    bool highContrast = false;
    CurrentMenuPlatform().QueryHighContrast(&highContrast);
    const DWORD style = windowMenu ? static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE)) : 0;
    const bool wanted = IsOwnerDrawWanted(windowMenu != nullptr, scheme_, highContrast, style);
    if (!wanted) {
        DetachMenu();
    } else if (menu_ && (menu_ != windowMenu || ::GetMenuItemCount(windowMenu) != items_.GetCount())) {
        DetachMenu();
    }
    if (wanted && !menu_) {
        const int count = ::GetMenuItemCount(windowMenu);
        bool allocated = true;
        for (int i = 0; i < count && allocated; ++i) {
            allocated = items_.Add(ItemRecord{0, 0, i, false});
        }
        if (!allocated) {
            items_.RemoveAll();
        } else {
            // Every record exists before any item points at one: the array does not move again.
            menu_ = windowMenu;
            // Read only when a conversion starts, before the bar brush is set further down. Later
            // syncs skip this branch, so the saved brush is never one of this object's own.
            savedMenuBackground_ = GetMenuBackground(windowMenu);
            for (int i = 0; i < items_.GetCount(); ++i) {
                ItemRecord& record = items_[i];
                MENUITEMINFOW info{};
                info.cbSize = sizeof(info);
                info.fMask = MIIM_FTYPE | MIIM_DATA;
                // Items that are already owner-drawn keep their type and data. Their record stays
                // unapplied, so RecordFor does not return it and their messages are left to
                // others.
                if (!::GetMenuItemInfoW(windowMenu, i, TRUE, &info) || (info.fType & MFT_OWNERDRAW)) continue;
                record.savedType = info.fType;
                record.savedData = info.dwItemData;
                info.fType |= MFT_OWNERDRAW;
                info.dwItemData = reinterpret_cast<ULONG_PTR>(&record);
                record.applied = CurrentMenuPlatform().SetMenuItemInfo(windowMenu, i, TRUE, &info) != FALSE;
            }
        }
    }
    // Runs on every sync with a converted menu, not just the first, because RebuildBrushesAndSync
    // relies on it to replace the old brush before that is deleted.
    if (menu_) SetMenuBackground(menu_, brushes_.bar.Get());
    syncing_ = false;
}

// Gives each converted item its saved type and data back. Items are matched by the record their
// data points at, not by position, so one that has moved since is still restored correctly and one
// added since is left alone. If the menu has been destroyed there is nothing to restore, but the
// state is cleared all the same.
void CUahMenuBar::DetachMenu()
{
    if (menu_ && ::IsMenu(menu_)) {
        const int count = ::GetMenuItemCount(menu_);
        for (int i = 0; i < count; ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_DATA;
            if (!::GetMenuItemInfoW(menu_, i, TRUE, &info)) continue;
            const ItemRecord* record = RecordFor(info.dwItemData);
            if (!record) continue;
            info.fType = record->savedType;
            info.dwItemData = record->savedData;
            CurrentMenuPlatform().SetMenuItemInfo(menu_, i, TRUE, &info);
        }
        SetMenuBackground(menu_, savedMenuBackground_);
    }
    menu_ = nullptr;
    savedMenuBackground_ = nullptr;
    items_.RemoveAll();
}

int CUahMenuBar::AppliedItemCount() const
{
    int applied = 0;
    for (int i = 0; i < items_.GetCount(); ++i) applied += items_[i].applied ? 1 : 0;
    return applied;
}

// Compares the item data with the address of each record and never dereferences it, because the
// data may be another owner's value. A record whose conversion did not succeed counts as not
// found.
const CUahMenuBar::ItemRecord* CUahMenuBar::RecordFor(ULONG_PTR itemData) const
{
    for (int i = 0; i < items_.GetCount(); ++i) {
        if (reinterpret_cast<ULONG_PTR>(&items_[i]) == itemData) return items_[i].applied ? &items_[i] : nullptr;
    }
    return nullptr;
}

void CUahMenuBar::CloseThemeAndFont()
{
    if (menuTheme_) CurrentMenuPlatform().CloseTheme(menuTheme_);
    menuTheme_ = nullptr;
    menuFont_.Reset();
}

// Created on first use for the current dpi_ and kept until CloseThemeAndFont, so a dpi change
// takes effect only after that call. If no font is obtained the result is null and the next call
// tries again.
HFONT CUahMenuBar::MenuFont()
{
    if (!menuFont_) {
        HFONT font = nullptr;
        lorva::GetSystemUiLogFont(lorva::kMenuFont, dpi_, &font);
        menuFont_.Reset(font);
    }
    return menuFont_.Get();
}

// Returns true when the message is finished and result holds its answer; on false, result is
// untouched and the caller carries on with the message. While disabled, it only keeps the dpi
// current and drops the cached theme and font. The first switch serves the converted items;
// messages it does not finish go on to the second, which is reached only when the scheme is not
// kMenuBarSystem.
bool CUahMenuBar::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (!enabled_) {
        if (message == WM_THEMECHANGED || message == WM_DPICHANGED) {
            if (message == WM_DPICHANGED) dpi_ = Vesk::GetWindowDpi(hwnd_);
            CloseThemeAndFont();
        }
        return false;
    }
    switch (message) {
    case WM_STYLECHANGED:
    case WM_INITMENU:
    case WM_THEMECHANGED:
        SyncMenu();
        break;
    case WM_MEASUREITEM:
        if (OnMeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) {
            result = TRUE;
            return true;
        }
        break;
    case WM_DRAWITEM:
        if (OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) {
            result = TRUE;
            return true;
        }
        break;
    case WM_MENUCHAR:
        if (OnMenuChar(wParam, lParam, result)) return true;
        break;
    default:
        break;
    }

    if (scheme_ == kMenuBarSystem) {
        if (message == WM_THEMECHANGED) CloseThemeAndFont();
        return false;
    }
    switch (message) {
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        // The default painting must come first, as it would otherwise cover the line drawn after
        // it.
        result = ::DefWindowProcW(hwnd_, message, wParam, lParam);
        PaintBarLine();
        return true;
    case kUahDrawMenu:
        if (!FillBar(lParam)) return false;
        result = 0;
        return true;
    case kUahDrawMenuItem:
        if (!lParam) return false;
        PaintItem(*reinterpret_cast<const UahDrawMenuItem*>(lParam));
        result = 0;
        return true;
    case kUahMeasureMenuItem: {
        if (!lParam) return false;
        const auto* record = reinterpret_cast<const UahMeasureMenuItem*>(lParam);
        // The default handling gets the menu handle from the record as wParam, in place of the one
        // that came with the message.
        result = ::DefWindowProcW(hwnd_, message, reinterpret_cast<WPARAM>(record->menu.menu), lParam);
        return true;
    }
    case WM_DPICHANGED:
        dpi_ = Vesk::GetWindowDpi(hwnd_);
        CloseThemeAndFont();
        return false;
    case WM_THEMECHANGED:
        CloseThemeAndFont();
        return false;
    default:
        return false;
    }
}

// The bar rectangle is in screen coordinates while the drawing context starts at the window's
// corner, hence the offset: with the window at (100, 200), a bar at (108, 231) is filled from (8,
// 31). False, when there is no record or no bar information, leaves the message unhandled.
bool CUahMenuBar::FillBar(LPARAM lParam)
{
    const auto* record = reinterpret_cast<const UahMenu*>(lParam);
    MENUBARINFO info;
    if (!record || !lorva::ReadMenuBarInfo(hwnd_, OBJID_MENU, &info)) return false;
    RECT window{};
    ::GetWindowRect(hwnd_, &window);
    RECT bar = info.rcBar;
    ::OffsetRect(&bar, -window.left, -window.top);
    ::FillRect(record->dc, &bar, brushes_.bar.Get());
    return true;
}

// Serves both the kUah message and OnDrawItem. The order matters: fill, then frame, then text on
// top. If the item's text cannot be read, the background and frame are still painted with an empty
// string.
void CUahMenuBar::PaintItem(const UahDrawMenuItem& record)
{
    const DRAWITEMSTRUCT& draw = record.drawItem;
    HDC dc = draw.hDC;
    const BarItemLook look = ChooseBarItemLook(draw.itemState);

    wchar_t text[kTextCapacity] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = kTextCapacity - 1;
    if (!::GetMenuItemInfoW(record.menu.menu, record.item.position, TRUE, &info)) text[0] = 0;

    HBRUSH fill = brushes_.item.Get();
    if (look.fill == BarFill::kHot) fill = brushes_.hot.Get();
    if (look.fill == BarFill::kPushed) fill = brushes_.pushed.Get();
    RECT rect = draw.rcItem;
    ::FillRect(dc, &rect, fill);
    if (look.frame == BarFrame::kHot) ::FrameRect(dc, &rect, brushes_.hotFrame.Get());
    if (look.frame == BarFrame::kPushed) ::FrameRect(dc, &rect, brushes_.pushedFrame.Get());

    const COLORREF color = look.disabled ? colors_.disabledText : colors_.text;
    const DWORD format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | (look.hidePrefix ? DT_HIDEPREFIX : 0);
    auto& platform = CurrentMenuPlatform();
    if (!menuTheme_) menuTheme_ = platform.OpenTheme(hwnd_, L"Menu", dpi_);
    lorva::SelectedObject font(dc, MenuFont());
    bool drawn = false;
    if (menuTheme_) {
        DTTOPTS options{};
        options.dwSize = sizeof(options);
        options.dwFlags = DTT_TEXTCOLOR;
        options.crText = color;
        RECT textRect = rect;
        drawn = SUCCEEDED(platform.DrawThemeText(menuTheme_, dc, kMenuBarItemPart, 1, text, -1, format, &textRect,
                                                 &options));
    }
    // Plain GDI text is the fallback when no theme could be opened or the themed call failed. The
    // context belongs to the caller, so its text colour and background mode are put back.
    if (!drawn) {
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColor = ::SetTextColor(dc, color);
        RECT textRect = rect;
        ::DrawTextW(dc, text, -1, &textRect, format);
        ::SetTextColor(dc, oldColor);
        ::SetBkMode(dc, oldMode);
    }
}

// Draws over the strip between bar and client area after the default non-client painting. The
// client rectangle is mapped to the screen as two points so that it can be compared with the
// window rectangle, and the context covers the whole window because the line lies outside the
// client area.
void CUahMenuBar::PaintBarLine()
{
    const bool bound = hwnd_ && ::IsWindow(hwnd_);
    MENUBARINFO info;
    const bool haveInfo = bound && lorva::ReadMenuBarInfo(hwnd_, OBJID_MENU, &info);
    if (!IsBarLineWanted(scheme_, bound, bound && ::IsIconic(hwnd_), CurrentMenuPlatform().OsVersion(), haveInfo)) {
        return;
    }
    RECT window{};
    RECT client{};
    ::GetWindowRect(hwnd_, &window);
    ::GetClientRect(hwnd_, &client);
    ::MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT line = BarLineRect(window, client);
    lorva::WindowDc dc(hwnd_, lorva::WindowDc::kWholeWindow);
    if (!dc) return;
    ::FillRect(dc.Get(), &line, brushes_.line ? brushes_.line.Get() : brushes_.bar.Get());
}

// Measures with the same font PaintItem uses, so that the text fits the width reported here. The
// width is that of the bare text, and the height comes from the font's height and the dpi. False
// means that the item is not one of ours or that no context was available, and the message goes on
// unanswered.
bool CUahMenuBar::OnMeasureItem(MEASUREITEMSTRUCT* measure)
{
    if (!measure || measure->CtlType != ODT_MENU) return false;
    const ItemRecord* record = RecordFor(measure->itemData);
    if (!record) return false;
    wchar_t text[kTextCapacity] = {};
    ::GetMenuStringW(menu_, record->position, text, kTextCapacity, MF_BYPOSITION);
    lorva::WindowDc dc(hwnd_);
    if (!dc) return false;
    HFONT font = MenuFont();
    lorva::SelectedObject selected(dc.Get(), font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
    RECT extent{};
    ::DrawTextW(dc.Get(), text, -1, &extent, DT_CALCRECT | DT_SINGLELINE);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc.Get(), &metrics);
    measure->itemWidth = static_cast<UINT>(extent.right - extent.left);
    measure->itemHeight = static_cast<UINT>(BarItemHeight(metrics.tmHeight, dpi_));
    return true;
}

// Repacks the owner-draw request as the record PaintItem expects; the position comes from the
// item's record, since the request carries none.
bool CUahMenuBar::OnDrawItem(const DRAWITEMSTRUCT* draw)
{
    if (!draw || draw->CtlType != ODT_MENU) return false;
    const ItemRecord* record = RecordFor(draw->itemData);
    if (!record) return false;
    UahDrawMenuItem uah{};
    uah.drawItem = *draw;
    uah.menu.menu = menu_;
    uah.menu.dc = draw->hDC;
    uah.item.position = record->position;
    PaintItem(uah);
    return true;
}

// Windows does not match mnemonics for owner-drawn items but sends WM_MENUCHAR instead, so
// converting the bar makes this search necessary. Other menus, such as an open popup, are refused
// here and keep their usual handling.
bool CUahMenuBar::OnMenuChar(WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    const HMENU menu = reinterpret_cast<HMENU>(lParam);
    if (!menu_ || menu != menu_) return false;
    const int count = ::GetMenuItemCount(menu);
    // Also catches the -1 of a failed count, which would become a huge size in the vector below.
    if (count <= 0) return false;
    std::vector<lorva::MenuCharItem> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const UINT state = ::GetMenuState(menu, i, MF_BYPOSITION);
        wchar_t text[kTextCapacity] = {};
        ::GetMenuStringW(menu, i, text, kTextCapacity, MF_BYPOSITION);
        lorva::MenuCharItem& item = items[static_cast<size_t>(i)];
        item.mnemonic = lorva::UpperMenuChar(lorva::MenuMnemonic(text, false));
        item.eligible = state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
        item.highlighted = state != static_cast<UINT>(-1) && (state & MF_HILITE);
    }
    result = lorva::ChooseMenuCharItem(items.data(), count, static_cast<wchar_t>(LOWORD(wParam)));
    return true;
}

bool HasDarkModeApi()
{
    auto& platform = lorva::CurrentMenuPlatform();
    return HasDarkModeApiFor(platform.OsVersion(), platform.HasDarkModeOrdinals());
}

} // namespace Vesk
