// The toolbar's button table (see ToolbarButtons.h).
#include "viewer/toolbar/ToolbarButtons.h"

#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "viewer/commands/CommandIds.h"

namespace lorva {

// Turns a button id into what the toolbar shows. A lookup walks this table until the id matches,
// copies the row's command and glyph, and fetches the tooltip text by its string id, so a language
// change needs a new lookup. The default list names rows by buttonId, not by their place in the
// table. The delete row is the special case: its tooltip gains an ellipsis while the caller or the
// settings ask for a confirmation.
const ToolbarButtonRow kToolbarButtons[kToolbarButtonCount] = {
    {1, cmd::Filmstrip, 8, L"\u25A4", 18},
    {2, cmd::OpenFileLocation, 9, L"\u2316", 19},
    {3, cmd::ActualSize, 10, L"1:1", 20},
    {4, cmd::FitToWindow, 11, L"\u25A3", 21},
    {5, cmd::ZoomIn, 12, L"+", 22},
    {6, cmd::ZoomOut, 13, L"\u2212", 23},
    {7, cmd::Previous, 14, L"\u25C0", 24},
    {8, cmd::Next, 15, L"\u25B6", 25},
    {9, cmd::RotateLeft, 16, L"\u21BA", 26},
    {10, cmd::RotateRight, 17, L"\u21BB", 27},
    {11, cmd::Delete, 18, L"\u2715", 28},
    {12, cmd::Resize, 19, L"\u2922", 29},
    {13, cmd::EnhanceView, 20, L"\u2727", 30},
    {14, cmd::Settings, 21, L"\u2630", 31},
    {15, cmd::FullScreen, 22, L"\u26F6", 32},
    {16, cmd::FullScreen, 23, L"\u26F6", 33},
    {17, cmd::ColorThemeDialog, 24, L"\u25D0", 564},
    {18, cmd::SearchByDateTaken, 25, L"\u2317", 35},
    {19, 0, 26, L"\u21BB", 36},
    {20, cmd::Crop, 27, L"\u25A3", 37},
};

const std::vector<int>& DefaultToolbarButtons()
{
    // Built on the first call and kept, so callers may hold the returned reference.
    static const std::vector<int> kDefault = {7, 8, 3, 4, 5, 6, 9, 10, 11, 12, 13, 1, 17, 14};
    return kDefault;
}

std::wstring InsertTooltipEllipsis(const std::wstring& tooltip)
{
    // "Delete (Del)" has its " (" at 6 and becomes "Delete… (Del)"; a text without either bracket
    // gets the ellipsis at its end, and an empty one becomes the ellipsis alone.
    std::wstring text = tooltip;
    std::size_t at = text.find(L" (");
    if (at == std::wstring::npos) {
        at = text.find(L'\uFF08');
    }
    if (at == std::wstring::npos) {
        at = text.size();
    }
    text.insert(at, L"\u2026");
    return text;
}

bool LookupToolbarButton(int buttonId, ToolbarButtonItem* item, bool deleteConfirm)
{
    for (const ToolbarButtonRow& row : kToolbarButtons) {
        if (row.buttonId != buttonId) {
            continue;
        }
        // A null item turns the lookup into a test of whether the id exists; no text is fetched
        // then.
        if (item != nullptr) {
            item->buttonId = row.buttonId;
            item->command = row.command;
            item->glyph = row.glyph;
            item->glyphText = row.glyphText;
            item->tooltip = GetLocalizedString(static_cast<std::size_t>(row.tooltipStringId));
            if (row.command == cmd::Delete && deleteConfirm) {
                item->tooltip = InsertTooltipEllipsis(item->tooltip);
            }
        }
        return true;
    }
    return false;
}

bool LookupToolbarButton(int buttonId, ToolbarButtonItem* item)
{
    return LookupToolbarButton(buttonId, item, GetSettings().deleteConfirm);
}

}  // namespace lorva
