/*
 * Holds the settings window's rows as one constant table and copies the edited values from one
 * settings record to another. Three small constexpr builders fill a row each, so a row has only
 * the fields its kind needs and zeros or nulls elsewhere. A row names its setting through a
 * pointer to member, which lets the copy loop walk the table without knowing any setting by name.
 * A new row is therefore copied as soon as it stands in the table.
 */
#include "dialogs/settings/SettingsRows.h"

namespace lorva {

namespace {

using K = SettingsRowKind;

// Passing fewer than three items means ending them with 0: {114, 115, 0} offers two choices, and
// the setting holds index 0 or 1.
constexpr SettingsRowSpec Combo(int page, int section, int id, int label, std::array<int, 3> items,
                                int Settings::*field)
{
    return {page, section, id, K::Combo, label, items, 0, nullptr, nullptr, field, 0, 0};
}

constexpr SettingsRowSpec Toggle(int page, int section, int id, int label, bool Settings::*field, int description = 0)
{
    return {page, section, id, K::Toggle, label, {0, 0, 0}, description, nullptr, field, nullptr, 0, 0};
}

// The accepted range is minimum to maximum. The description comes either from a text id or from
// fixedDescription, as in the maxZoom row, which passes 0 and a literal.
constexpr SettingsRowSpec Edit(int page, int section, int id, int label, int Settings::*field, int minimum,
                               int maximum, int description, const wchar_t* fixedDescription = nullptr)
{
    return {page, section, id, K::Edit, label, {0, 0, 0}, description, fixedDescription, nullptr, field, minimum, maximum};
}

// The position here decides the order of the rows, not the id: 1218 comes after 1222.
const SettingsRowSpec kRows[] = {
    Combo(kViewPage, 1, 1200, 113, {114, 115, 0}, &Settings::wheelAction),
    Combo(kViewPage, 1, 1201, 116, {117, 118, 119}, &Settings::dblAction),
    Combo(kViewPage, 1, 1202, 128, {129, 130, 0}, &Settings::zoomSpeed),
    Edit(kViewPage, 1, 1204, 123, &Settings::maxZoom, 2, 64, 0, L"2 - 64x"),
    Toggle(kViewPage, 1, 1205, 227, &Settings::altWheelZoom),
    Toggle(kViewPage, 1, 1206, 242, &Settings::resetZoomOnSwitch),
    Toggle(kViewPage, 2, 1207, 124, &Settings::loopFolder),
    Toggle(kViewPage, 2, 1208, 131, &Settings::transparency),
    Toggle(kViewPage, 2, 1209, 132, &Settings::highestQuality),
    Toggle(kViewPage, 2, 1210, 140, &Settings::noInterpOnZoom),
    Toggle(kViewPage, 2, 1211, 125, &Settings::autoSaveRot),
    Toggle(kViewPage, 2, 1212, 126, &Settings::ignoreICC, 268),
    Toggle(kViewPage, 3, 1213, 267, &Settings::filmstripVisible),
    Combo(kViewPage, 3, 1214, 266, {203, 204, 0}, &Settings::filmstripPos),
    Combo(kViewPage, 3, 1215, 222, {224, 225, 226}, &Settings::thumbSize),
    Combo(kGeneralPage, 1, 1216, 101, {291, 290, 0}, &Settings::longImageMode),
    Toggle(kGeneralPage, 1, 1217, 102, &Settings::actualTopAlign),
    Toggle(kGeneralPage, 1, 1219, 100, &Settings::deleteConfirm),
    Toggle(kGeneralPage, 1, 1220, 105, &Settings::singleInstance),
    Toggle(kGeneralPage, 1, 1221, 108, &Settings::saveLayout),
    Toggle(kGeneralPage, 1, 1222, 112, &Settings::svgAutoBg),
    Toggle(kGeneralPage, 1, 1218, 98, &Settings::gpuAccel, 270),
    Edit(kGeneralPage, 1, 1223, 103, &Settings::jpegQuality, 1, 100, 104),
    Toggle(kToolbarPage, 1, 1240, 254, &Settings::toolbarVisible),
    Toggle(kToolbarPage, 1, 1241, 317, &Settings::toolbarAutoHide),
    Combo(kToolbarPage, 1, 1242, 255, {203, 204, 0}, &Settings::toolbarDock),
    Combo(kToolbarPage, 1, 1243, 256, {151, 152, 153}, &Settings::toolbarAlign),
    Toggle(kPrivacyPage, 1, 1251, 107, &Settings::saveRecent),
    Toggle(kPrivacyPage, 1, 1252, 109, &Settings::reopenLast),
    Toggle(kPrivacyPage, 1, 1253, 111, &Settings::permanentDelete),
    Combo(kMiscellaneousPage, 1, 1234, 138, {265, 139, 0}, &Settings::pageButtonStyle),
    Toggle(kMiscellaneousPage, 1, 1235, 137, &Settings::escExit),
    Toggle(kMiscellaneousPage, 1, 1236, 243, &Settings::escExitBorderless),
    Toggle(kMiscellaneousPage, 1, 1237, 141, &Settings::disableRoundedCorners),
    Toggle(kMiscellaneousPage, 1, 1238, 245, &Settings::inheritCaptionColor),
};

} // namespace

std::span<const SettingsRowSpec> SettingsRowTable()
{
    return kRows;
}

int SettingsSectionTitle(int page, int section)
{
    // The third card of the view page is the only one with a title.
    return page == kViewPage && section == 3 ? 331 : 0;
}

void CopyEditedSettings(const Settings& edited, Settings& target)
{
    for (const SettingsRowSpec& row : kRows) {
        // The builders set either flag or number and leave the other null. Both tests are needed,
        // since using a null member pointer is undefined.
        if (row.flag)
            target.*row.flag = edited.*row.flag;
        if (row.number)
            target.*row.number = edited.*row.number;
    }
    // The button list has no row in the table, so the loop above does not reach it.
    target.toolbarButtons = edited.toolbarButtons;
}

} // namespace lorva
