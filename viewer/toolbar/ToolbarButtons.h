// The toolbar's buttons: the table of every button the toolbar can show (its command, glyph and
// tooltip), the default list, and the lookup that turns a button id into a shown item with its tooltip
// in the current language. The settings window's toolbar page lists the same table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lorva {

struct ToolbarButtonRow {
    std::int32_t buttonId;
    std::int32_t command;      // 0: the button sends nothing
    std::int32_t glyph;        // DrawGlyph code; 0 draws the glyph text instead
    const wchar_t* glyphText;
    std::int32_t tooltipStringId;
};

inline constexpr std::size_t kToolbarButtonCount = 20;
extern const ToolbarButtonRow kToolbarButtons[kToolbarButtonCount];

// One shown button, with its tooltip already localized.
struct ToolbarButtonItem {
    std::int32_t buttonId = 0;
    std::int32_t command = 0;
    std::int32_t glyph = 0;
    std::wstring glyphText;
    std::wstring tooltip;
    bool operator==(const ToolbarButtonItem&) const = default;
};

// The buttons shown while the toolbarButtons setting is empty, in order.
const std::vector<int>& DefaultToolbarButtons();

// The item of `buttonId`; false when the table has no such button. The delete button's tooltip gets
// "…" while a confirmation follows (`deleteConfirm`); the overload without it reads the setting.
bool LookupToolbarButton(int buttonId, ToolbarButtonItem* item, bool deleteConfirm);
bool LookupToolbarButton(int buttonId, ToolbarButtonItem* item);

// The tooltip with "…" inserted before its shortcut: at the first " (", else at the first full-width
// "（", else at the end.
std::wstring InsertTooltipEllipsis(const std::wstring& tooltip);

}  // namespace lorva
