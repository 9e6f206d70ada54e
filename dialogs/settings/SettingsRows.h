// The settings window's rows: which page and card each control sits on, its kind, its texts and the
// settings field it edits. The window builds its pages from this table, reads it back on OK and writes
// exactly these fields (and the toolbar's button list) into the caller's record.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "framework/settings/Settings.h"

namespace lorva {

// Page indices of the settings window (the rail's order).
inline constexpr int kViewPage = 0;
inline constexpr int kGeneralPage = 1;
inline constexpr int kToolbarPage = 2;
inline constexpr int kAssociationPage = 3;
inline constexpr int kPrivacyPage = 4;
inline constexpr int kMiscellaneousPage = 5;
inline constexpr int kSettingsPageCount = 6;

enum class SettingsRowKind { Combo, Toggle, Edit };

struct SettingsRowSpec {
    int page;
    int section;  // 1-based card of the page
    int id;
    SettingsRowKind kind;
    int label;                      // text id
    std::array<int, 3> items;       // combo item text ids, 0 after the last
    int description;                // text id, 0 for none
    const wchar_t* fixedDescription;  // a description that is not translated (or null)
    bool Settings::*flag;           // toggles
    int Settings::*number;          // combos (the selected index) and edits
    int minimum, maximum;           // an edit's accepted range
};

// The rows in the order they appear, page by page.
std::span<const SettingsRowSpec> SettingsRowTable();

// A card's title text id (0: no title).
int SettingsSectionTitle(int page, int section);

// Copies every field of the table and toolbarButtons from `edited` into `target`; nothing else.
void CopyEditedSettings(const Settings& edited, Settings& target);

} // namespace lorva
