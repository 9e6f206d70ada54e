// The built-in table: every id in place, the rows that may be empty, the placeholder rows, the legacy
// sources, and the English language file that is made from the table.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "framework/text/BuiltinStrings.h"
#include "framework/text/FormatPlaceholders.h"
#include "framework/text/IniText.h"
#include "framework/text/LanguageCatalog.h"
#include "framework/text/LocalizedStrings.h"
#include "tests/framework/text/TextTestSupport.h"

namespace lorva {
namespace {

// Joins section and key with a dot, so id 0 gives "common.load_error". An id without a row gives
// an empty string, which a test reports as a plain mismatch instead of crashing on a null row.
std::string RowName(size_t id)
{
    const BuiltinStringRow* row = GetBuiltinStringRow(id);
    return row == nullptr ? std::string() : std::string(row->section) + "." + row->key;
}

// Converts a row's UTF-8 text for comparison with wide literals. The row is used without a null
// check, so the id must be below kBuiltinStringCount.
std::wstring English(size_t id)
{
    return WideFromUtf8(GetBuiltinStringRow(id)->english);
}

// Ties an id to the "section.key" name that RowName must give for it.
struct NamedId {
    size_t id;
    const char* name;
};

// The first and last row of every id range of the table, as the ranges are defined; a row lost or
// doubled anywhere moves the later ones off these ids.
const NamedId kRangeBoundaries[] = {
    {0, "common.load_error"},
    {17, "common.wallpaper_fail"},
    {18, "toolbar.filmstrip"},
    {37, "toolbar.crop"},
    {38, "color_theme.system"},
    {42, "color_theme.hold_shift_to_set_by_hovering"},
    {43, "enhancement.brightness"},
    {46, "enhancement.soft_glow"},
    {47, "image_info.information"},
    {85, "image_info.exposure_landscape"},
    {86, "title.ten_megapixels_suffix"},
    {91, "title.day_suffix"},
    {92, "settings_general.view_page"},
    {97, "settings_general.privacy_page"},
    {98, "settings_view.hardware_accelerated_rendering_gpu"},
    {102, "settings_view.actual_size_align_top"},
    {103, "settings_general.saving_jpeg_quality"},
    {112, "settings_general.svg_auto_background"},
    {113, "settings_view.mouse_wheel"},
    {126, "settings_view.ignore_embedded_icc_profile_of_image"},
    {127, "settings_general.clear_thumbnail_cache"},
    {128, "settings_view.zoom_step"},
    {132, "settings_view.highest_quality"},
    {133, "settings_associations.extension_column"},
    {135, "settings_associations.change"},
    {136, "settings_general.add_context_menu_item_in_windows_explorer"},
    {139, "settings_general.circular"},
    {140, "settings_view.disable_interpolation_when_zoom_100"},
    {141, "settings_general.disable_system_rounded_corners"},
    {142, "settings_general.automatically_check_for_updates"},
    {143, "delete_dialog.title"},
    {145, "delete_dialog.confirmation"},
    {146, "resize_dialog.title"},
    {150, "resize_dialog.show_estimated_file_size_webp_size_calculated_2m_px"},
    {151, "toolbar_customization.align_left"},
    {158, "toolbar_customization.apply_changes"},
    {159, "about.about"},
    {167, "about.credits"},
    {168, "rename_dialog.new_name"},
    {169, "search.choose_the_directory_containing_the_images"},
    {178, "search.total_images_found"},
    {179, "conversion.choose_a_folder_with_images"},
    {186, "conversion.conversion_has_been_canceled"},
    {187, "files.all_images"},
    {190, "files.browse"},
    {191, "menu.exit"},
    {235, "menu.move_to"},
    {236, "settings_associations.choose_the_default_app_for_the_selected_extension"},
    {239, "settings_associations.unable_to_open_default_app_selection_for_s"},
    {240, "viewer.error_0x_08x"},
    {274, "viewer.online_update_check_deferred"},
    {275, "settings_associations.opens_windows_default_apps_settings"},
    {276, "viewer.system_integration_deferred"},
    {284, "viewer.converted_to"},
    {285, "image_info.exif_height"},
    {286, "image_info.exif_width"},
    {287, "viewer.enhance_view"},
    {288, "viewer.backend_summary"},
    {289, "menu.file"},
    {290, "viewer.fit_to_width"},
    {291, "viewer.fit_whole_image"},
    {292, "image_info.focal_length_35mm"},
    {293, "menu.help"},
    {294, "menu.image_menu"},
    {295, "viewer.left"},
    {296, "menu.navigate"},
    {297, "viewer.open_an_image_ctrl_o_or_drag_drop_a_file"},
    {298, "viewer.open_the_first_one"},
    {299, "settings_associations.legacy_default_apps_hint"},
    {300, "viewer.path_action"},
    {304, "viewer.select_folder_containing_svg_files"},
    {305, "image_info.shooting_parameters"},
    {306, "viewer.shell_integration_unavailable"},
    {309, "viewer.backend_details"},
    {310, "menu.view"},
    {311, "image_info.x_resolution"},
    {313, "image_info.image_unit"},
    {314, "viewer.about"},
    {362, "viewer.multi_frame"},
    {363, "image_info.current_frame"},
    {364, "image_info.frame_delay"},
    {365, "viewer.loop_count"},
    {370, "viewer.streaming_zu_recent_frames"},
    {371, "image_info.zero_delay_playback"},
    {372, "viewer.all_supported_files"},
    {373, "viewer.all_images"},
    {374, "archive.archives_comic_books"},
    {385, "archive.archive_file"},
    {386, "viewer.internal_path"},
    {387, "archive.archive_format"},
    {389, "archive.streaming_thumbnail_hint"},
    {390, "viewer.thumbnail_preload_aborted"},
    {391, "capture.screen_capture"},
    {392, "capture.capture_and_recognize_text"},
    {393, "viewer.annotate_image"},
    {394, "capture.pin_current_image"},
    {399, "capture.screen_tools"},
    {400, "recording.record_mp4"},
    {409, "recording.recording"},
    {410, "viewer.open_lorva"},
    {411, "capture.show_hide_pins"},
    {412, "recording.record_screen_mp4"},
    {413, "capture.background_standby_hint"},
    {415, "capture.tray_unavailable"},
    {416, "recording.recording_settings_action"},
    {419, "recording.animation_gif"},
    {420, "image_info.frame_rate"},
    {421, "recording.video_bitrate"},
    {438, "recording.save_failed"},
    {439, "capture.unable_to_create_pin_check_plugin_input_and_pin_limits"},
    {440, "viewer.editor_open_failed"},
    {441, "capture.unable_to_receive_screenshot"},
    {444, "capture.unable_to_enable_background_screen_tools"},
    {445, "annotation.select"},
    {456, "annotation.line_width"},
    {457, "capture.capture"},
    {458, "capture.cancel"},
    {459, "annotation.pick_color"},
    {460, "annotation.region_magnifier"},
    {461, "scroll_capture.scroll_capture"},
    {462, "annotation.red"},
    {477, "annotation.annotation_size"},
    {478, "recording.start_recording"},
    {479, "recording.start_recording_shortcut_enter"},
    {480, "annotation.line_shortcut_l"},
    {492, "annotation.redo_shortcut_ctrl_y"},
    {493, "capture.capture_shortcut_enter"},
    {494, "capture.cancel_shortcut_esc"},
    {495, "annotation.region_magnifier_hint"},
    {496, "scroll_capture.start_hint"},
    {497, "scroll_capture.annotations_must_follow_scrolling"},
    {498, "annotation.width_d"},
    {499, "annotation.color_value_copy_hint"},
    {500, "pins.save_ctrl_enter"},
    {505, "pins.lorva_pin"},
    {506, "capture.lorva_screen_capture"},
    {507, "capture.lorva_image_annotation"},
    {508, "recording.starting_recording"},
    {528, "recording.paused"},
    {529, "scroll_capture.top_reached_finish_or_scroll_down"},
    {538, "scroll_capture.target_covered_uncover_it_then_resume"},
    {539, "annotation.capture_unavailable_finish_partial_or_cancel"},
    {540, "scroll_capture.waiting_for_scrolling_content_to_settle"},
    {545, "scroll_capture.preview"},
    {546, "annotation.finish"},
    {548, "annotation.finish_annotation_shortcut_enter"},
    {549, "scroll_capture.scroll_capture_progress"},
    {550, "scroll_capture.scroll_capture_size"},
    {551, "viewer.play_pause"},
    {552, "image_info.previous_frame"},
    {553, "image_info.next_frame"},
    {554, "capture.unsaved_screenshot"},
    {555, "files.all_files"},
    {556, "ocr.recognizing"},
    {557, "common.cancel_action"},
    {558, "ocr.cancelling"},
    {563, "ocr.provider"},
    {564, "toolbar.choose_color_theme"},
    {565, "annotation.number_style"},
    {572, "annotation.spotlight_soft_edges"},
    {573, "ocr.busy_hint"},
    {574, "ocr.timeout_hint"},
    {575, "enhancement.open_image_hint"},
    {577, "enhancement.unavailable_hint"},
    {159, "about.about"},
    {160, "about.version"},
    {163, "about.check_for_updates"},
};

TEST(BuiltinStrings, EveryRangeStartsAndEndsAtItsId)
{
    // Each entry is looked up by its own id, so the order of the list does not matter and the
    // repeated 159 near its end does no harm. The checks do not stop at the first mismatch; the
    // lowest failing id shows the range in which the rows begin to shift.
    for (const NamedId& expected : kRangeBoundaries) {
        EXPECT_EQ(RowName(expected.id), expected.name) << "id " << expected.id;
    }
    // The count has to be exact: the id equal to it has no row, and the one just below it has.
    EXPECT_EQ(GetBuiltinStringRow(kBuiltinStringCount), nullptr);
    ASSERT_NE(GetBuiltinStringRow(kBuiltinStringCount - 1), nullptr);
}

// The language file finds a text by section and key, so two rows with the same pair would share
// one entry. The narrow character set also keeps out characters such as "=" and "]", which have a
// meaning in an ini file.
TEST(BuiltinStrings, SectionKeyPairsAreUniqueAndSnakeCase)
{
    std::set<std::string> names;
    for (size_t id = 0; id < kBuiltinStringCount; ++id) {
        std::string name = RowName(id);
        // Inserting reports false when the name is already in the set, which is how a duplicate
        // shows.
        EXPECT_TRUE(names.insert(name).second) << "duplicate " << name;
        for (char c : name) {
            // The dot is allowed because RowName puts it between the section and the key.
            EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.') << name;
        }
    }
    // The pool starts with the first section's name.
    EXPECT_STREQ(GetBuiltinStringRow(0)->section, "common");
}

TEST(BuiltinStrings, OnlyTheTitleSuffixesAreEmptyAndAllowEmpty)
{
    for (size_t id = 0; id < kBuiltinStringCount; ++id) {
        const BuiltinStringRow* row = GetBuiltinStringRow(id);
        // The six title suffixes, ids 86 to 91, are the only rows that may be empty. Both the flag
        // and the text are compared with this, so a suffix given an English text fails just as an
        // ordinary row left empty does.
        bool suffix = id >= 86 && id <= 91;
        EXPECT_EQ(row->allowEmpty, suffix) << RowName(id);
        EXPECT_EQ(row->english[0] == '\0', suffix) << RowName(id);
        // The text was just checked to have bytes, so an empty conversion here means that the
        // bytes could not be converted.
        if (!suffix) {
            EXPECT_FALSE(English(id).empty()) << RowName(id) << " is not valid UTF-8";
        }
    }
    EXPECT_EQ(RowName(86), "title.ten_megapixels_suffix");
    EXPECT_EQ(RowName(91), "title.day_suffix");
}

// Works in both directions: the listed rows must have exactly these texts with a placeholder in
// them, and no other row may have one. A new text with a placeholder therefore fails until it is
// added to the list.
TEST(BuiltinStrings, PlaceholderRowsAreExactlyTheFormattedTexts)
{
    struct Formatted {
        size_t id;
        const wchar_t* english;
    };
    // The placeholders fix the number and kind of arguments a text expects, so the whole text is
    // compared. In row 549 the doubled percent sign stands for a literal one, while row 371 has a
    // single placeholder and its other numbers are plain text.
    const Formatted kFormatted[] = {
        {237, L"In Windows settings, find %s and choose Lorva. Return here to see the updated default app."},
        {239, L"Unable to open default-app selection for %s."},
        {240, L"Error: 0x%08X"},
        {359, L"Streaming mode: can only step back %zu recent frames"},
        {370, L"Streaming (%zu recent frames)"},
        {371, L"%u ms (playback 100 ms / 10.0 fps)"},
        {438, L"Recording failed (0x%08lX). Check the encoder, recording size/rate, and audio device. A partial "
              L"output may remain."},
        {498, L"Width: %d"},
        {499, L"#%02X%02X%02X  C: copy"},
        {523, L"%s: %s"},
        {526, L"Auto stop: %u s \u00B7 Paused time is excluded"},
        {549, L"Scroll capture | %u x %u | %.1f%%"},
        {550, L"Scroll capture | %u x %u"},
    };
    // Collects the ids that the second loop has to leave out.
    std::set<size_t> formatted;
    for (const Formatted& f : kFormatted) {
        EXPECT_EQ(English(f.id), f.english) << RowName(f.id);
        EXPECT_FALSE(ExtractFormatPlaceholders(f.english).empty());
        formatted.insert(f.id);
    }
    for (size_t id = 0; id < kBuiltinStringCount; ++id) {
        if (formatted.count(id) == 0) {
            EXPECT_TRUE(ExtractFormatPlaceholders(English(id)).empty()) << RowName(id) << " has a placeholder";
        }
    }
}

TEST(BuiltinStrings, TextsThatNameTheProgram)
{
    // These texts carry the program's name and are compared in full, with their dashes and line
    // breaks, so a partly changed name or an altered sentence shows up here.
    const std::pair<size_t, const wchar_t*> kNamed[] = {
        {5, L"View with Lorva"},
        {6, L"Welcome to Lorva!"},
        {13, L"Lorva"},
        {14, L"Lorva"},
        {410, L"Open Lorva"},
        {413, L"Lorva \u2014 Background standby"},
        {415, L"Unable to create the tray icon. Closing this window will exit Lorva."},
        {443, L"Another Lorva window is already on standby."},
        {479, L"Start recording\nShortcut: Enter\nIf the panel is hidden, use the Lorva tray icon."},
        {505, L"Lorva Pin"},
        {506, L"Lorva Screen Capture"},
        {507, L"Lorva Image Annotation"},
    };
    for (const auto& [id, text] : kNamed) {
        EXPECT_EQ(English(id), text) << RowName(id);
    }
}

// Checks a command's label in two steps: from the command number to the string id, and from that
// id to the English text. A correct id whose row has been reworded still fails.
TEST(BuiltinStrings, CommandLabelsUseTheirFixedTexts)
{
    struct Label {
        unsigned command;
        size_t id;
        const wchar_t* english;
    };
    // The ids do not follow the order of the commands: 40001 gives 194, 40003 gives 191 and 40044
    // gives 15. They have to be listed one by one and cannot be derived from the number.
    const Label kLabels[] = {
        {40001, 194, L"Open\u2026"}, {40002, 195, L"Save As\u2026"}, {40003, 191, L"Exit"},
        {40006, 192, L"Actual size"}, {40007, 193, L"Fit in Window"}, {40012, 215, L"Full Screen"},
        {40015, 208, L"About"}, {40016, 233, L"Rename\u2026"}, {40017, 234, L"Copy To\u2026"},
        {40018, 235, L"Move To\u2026"}, {40019, 196, L"Copy"}, {40020, 216, L"Paste"},
        {40021, 212, L"Open File Location"}, {40027, 201, L"Crop\u2026"}, {40030, 232, L"Fill (May crop image)"},
        {40031, 207, L"Settings"}, {40032, 199, L"Get Current Wallpaper"}, {40034, 202, L"Always on Top"},
        {40035, 228, L"Frameless Mode"}, {40037, 211, L"Information"}, {40038, 213, L"Open with\u2026"},
        {40040, 200, L"Recognize Text in Image"}, {40041, 219, L"Convert HEIC \u2192 JPG"},
        {40042, 218, L"Convert SVG \u2192 PNG\u2026"}, {40044, 15, L"Color Theme Dialog\u2026"},
        {40045, 205, L"Customize Toolbar"}, {40046, 217, L"Auto-hide the toolbar"},
    };
    for (const Label& label : kLabels) {
        // The second argument is the id that is returned for a command without a fixed label. 9999
        // is none of the expected ids, so a missing mapping cannot pass by chance.
        EXPECT_EQ(CommandLabelStringId(label.command, 9999), label.id) << label.command;
        EXPECT_EQ(English(label.id), label.english) << RowName(label.id);
    }
    // Any other command uses the string id it is given.
    EXPECT_EQ(CommandLabelStringId(40005, 339), 339u);
    // A second pair shows that the given id is handed back as it is and is no constant.
    EXPECT_EQ(CommandLabelStringId(40013, 331), 331u);
}

TEST(BuiltinStrings, LegacySources)
{
    // The rows that have no place in the older file layout. The list is checked both ways, so
    // adding or removing a row's legacy source means changing it here as well.
    const std::set<size_t> kWithoutLegacy = {8,   19,  194, 212, 340, 342, 398, 413, 414, 443, 444, 482, 564,
                                             565, 566, 567, 568, 569, 570, 571, 572, 573, 574, 575, 576, 577};
    for (size_t id = 0; id < kBuiltinStringCount; ++id) {
        const BuiltinStringRow* row = GetBuiltinStringRow(id);
        bool none = row->legacySection[0] == '\0';
        EXPECT_EQ(none, kWithoutLegacy.count(id) == 1) << RowName(id);
        // Section and key are either both set or both empty; half a source could not be looked up.
        EXPECT_EQ(none, row->legacyKey[0] == '\0') << RowName(id);
        // In the "UI" section the English text itself is the key, so rewording such a row in only
        // one of the two fields breaks this rule.
        if (std::strcmp(row->legacySection, "UI") == 0) {
            EXPECT_STREQ(row->legacyKey, row->english) << RowName(id);
        }
        // A separator of 0 means that the value is not split, so there is no piece to number and
        // the segment stays 0.
        if (row->legacySeparator == 0) {
            EXPECT_EQ(row->legacySegment, 0) << RowName(id);
        }
    }
    // Names one piece of a legacy value that packs several texts together: where the value is
    // found, the character that splits it, and the number of the piece counted from 0.
    struct Piece {
        size_t id;
        const char* section;
        const char* key;
        char separator;
        int segment;
    };
    // Mostly first, last or inner pieces of packed values. Ids 38 and 41 are pieces 0 and 3 of the
    // same ColorTheme value, split at "|". The EXIF values are split at "/" instead: ids 77 and 85
    // are pieces 0 and 8 of the value "83".
    const Piece kPieces[] = {
        {38, "ColorTheme", "1", '|', 0},   {41, "ColorTheme", "1", '|', 3},   {43, "ViewEnhance", "t", '|', 0},
        {46, "ViewEnhance", "t", '|', 3},  {68, "EXIF", "80", '/', 0},        {74, "EXIF", "80", '/', 6},
        {75, "EXIF", "81", '/', 0},        {76, "EXIF", "81", '/', 1},        {77, "EXIF", "83", '/', 0},
        {85, "EXIF", "83", '/', 8},        {92, "DlgSetting", "page", '|', 0}, {97, "DlgSetting", "page", '|', 5},
        {115, "DlgSetting", "101", '|', 1}, {119, "DlgSetting", "104", '|', 2}, {122, "DlgSetting", "107", '|', 1},
        {130, "DlgSetting", "117", '|', 1}, {134, "DlgSetting", "200", '|', 1}, {145, "DlgDelete", "t", '|', 2},
        {149, "DlgResize", "t", '|', 3},   {153, "DlgCustomizeTool", "1", '|', 2},
        {158, "DlgCustomizeTool", "tip", '|', 4}, {171, "SearchImage", "4", '|', 0}, {174, "SearchImage", "4", '|', 3},
    };
    for (const Piece& p : kPieces) {
        const BuiltinStringRow* row = GetBuiltinStringRow(p.id);
        EXPECT_STREQ(row->legacySection, p.section) << RowName(p.id);
        EXPECT_STREQ(row->legacyKey, p.key) << RowName(p.id);
        EXPECT_EQ(row->legacySeparator, p.separator) << RowName(p.id);
        EXPECT_EQ(row->legacySegment, p.segment) << RowName(p.id);
    }
}

// ---- The English language file, made from the table ----

std::wstring EscapeIniValue(const std::wstring& text)
{
    // Works through the text one character at a time. The backslash has to be doubled as well, or
    // a text that contains a backslash followed by "n" would read back as a line break.
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'\\') {
            out += L"\\\\";
        } else if (c == L'\n') {
            out += L"\\n";
        } else if (c == L'\t') {
            out += L"\\t";
        } else {
            out.push_back(c);
        }
    }
    // The ini reader trims spaces around a value and drops one pair of quotes around it: quote
    // values whose edges would otherwise be lost.
    bool edgeSpace = !out.empty() && (out.front() == L' ' || out.back() == L' ');
    // At least two characters are required, because a lone quote is both the first and the last
    // character without being a pair.
    bool quoted = out.size() >= 2 && out.front() == L'"' && out.back() == L'"';
    if (edgeSpace || quoted) {
        // Inner quotes need no escape. A text such as " px" gets one pair around it to hold the
        // space, and a text already in quotes gets a second pair, which is the one the reader
        // drops.
        out = L"\"" + out + L"\"";
    }
    return out;
}

// Makes the whole language file as one string: a comment header, the [language] section, then each
// section of the table with its rows in id order. The result depends on nothing but the table, so
// it can be compared with the file character by character. It has no byte-order mark; that belongs
// to the file and not to the text.
std::wstring BuildEnglishIni()
{
    std::wstring ini;
    ini += L"; Lorva \u2014 English texts, made from the program's built-in table.\r\n";
    ini += L"; To translate: copy this file to <locale>.ini (for example de-DE.ini), set locale and\r\n";
    ini += L"; display_name, and translate the values. Keep every %-placeholder, in the same order.\r\n";
    ini += L"; Escapes: \\n newline, \\t tab, \\\\ backslash. Save as UTF-16 (LE, with byte-order mark).\r\n";
    ini += L"[language]\r\nschema_version=2\r\nlocale=en\r\ndisplay_name=English\r\n";
    // Keeps the sections in the order in which they first appear; a sorted set would put them in
    // alphabetical order and change the file.
    std::vector<std::string> sections;
    for (size_t id = 0; id < kBuiltinStringCount; ++id) {
        std::string section = GetBuiltinStringRow(id)->section;
        if (std::find(sections.begin(), sections.end(), section) == sections.end()) {
            sections.push_back(section);
        }
    }
    for (const std::string& section : sections) {
        ini += L"\r\n[" + WideFromUtf8(section.c_str()) + L"]\r\n";
        // Every row is visited again for each section because the rows of one section are not all
        // adjacent: settings_general holds ids 92 to 97 and comes back at 103, after
        // settings_view. This way each section heading is written once.
        for (size_t id = 0; id < kBuiltinStringCount; ++id) {
            const BuiltinStringRow* row = GetBuiltinStringRow(id);
            if (section == row->section) {
                // A title suffix comes out as a key with nothing after the equals sign, so even
                // the empty rows have a line of their own.
                ini += WideFromUtf8(row->key) + L"=" + EscapeIniValue(English(id)) + L"\r\n";
            }
        }
    }
    return ini;
}

// Reads a whole file as little-endian UTF-16 and hands back its text without the byte-order mark.
// It returns false, and leaves the text alone, when the file cannot be opened or read, is shorter
// than the mark, or begins with something else.
bool ReadUtf16File(const std::wstring& path, std::wstring& text)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    LARGE_INTEGER size = {};
    GetFileSizeEx(file, &size);
    // The extra unit gives an empty file a first element and leaves room for an odd last byte: 5
    // bytes need 2 + 1 units, which hold 6.
    std::vector<wchar_t> data(static_cast<size_t>(size.QuadPart / 2) + 1, L'\0');
    DWORD read = 0;
    bool ok = ReadFile(file, data.data(), static_cast<DWORD>(size.QuadPart), &read, nullptr) != 0;
    // The handle is closed before the result is judged, so both ways out below leave nothing open.
    CloseHandle(file);
    if (!ok || read < 2 || data[0] != 0xFEFF) {
        return false;
    }
    // The count is in characters without the mark: 10 bytes read are 5 units, of which 4 are text.
    text.assign(data.data() + 1, read / 2 - 1);
    return true;
}

// Keeps the language file in the source tree equal to the table. When the environment asks for it,
// the file is written from the table first and then read back, so a rewrite goes through the same
// comparison as an ordinary run.
TEST(EnglishLanguageFile, MatchesTheBuiltinTable)
{
    std::wstring source = test::WindowsPathFromEnv("LORVA_SOURCE_DIR");
    ASSERT_FALSE(source.empty());
    // No separator is added between the two parts, so the folder has to end with a backslash.
    std::wstring path = source + L"languages\\en.ini";
    std::wstring expected = BuildEnglishIni();
    // Only the exact value "1" rewrites the file; without it the test leaves the source tree
    // unchanged.
    const char* write = std::getenv("LORVA_WRITE_EN_INI");
    if (write != nullptr && std::strcmp(write, "1") == 0) {
        // The string passed in has no byte-order mark, while the reader below insists on one, so
        // the writer has to add it. A failed write ends the test here, before an old file could be
        // compared.
        ASSERT_TRUE(test::ScratchFolder::WriteUtf16File(path, expected));
    }
    std::wstring actual;
    ASSERT_TRUE(ReadUtf16File(path, actual)) << "languages\\en.ini is missing or not UTF-16";
    // Comparing inside EXPECT_TRUE keeps a failure from printing both complete files.
    EXPECT_TRUE(actual == expected)
        << "languages\\en.ini differs from the built-in table; run this test with LORVA_WRITE_EN_INI=1";
}

// Follows the built program's path: the file in the bin folder goes through the real loader, and
// each row is then resolved from it. This shows that the loader undoes the escapes and quotes
// added by EscapeIniValue; the line breaks of row 479, for one, are written as \n and must come
// back as line breaks.
TEST(EnglishLanguageFile, ShipsBesideTheProgramAndReadsBackEveryText)
{
    std::wstring bin = test::WindowsPathFromEnv("LORVA_BUILD_DIR") + L"bin\\";
    LanguageSource english;
    ASSERT_TRUE(LoadLanguageIni(bin, L"en.ini", english));
    EXPECT_FALSE(english.legacy);
    EXPECT_EQ(english.displayName, L"English");
    for (size_t id = 0; id < kBuiltinStringCount; ++id) {
        // A new string for every row, so a text left over from the row before cannot pass for this
        // one.
        std::wstring text;
        // Must succeed for the title suffixes too, although their value is empty: finding an empty
        // text is not the same as finding none.
        EXPECT_TRUE(ResolveFromIni(english, *GetBuiltinStringRow(id), text)) << RowName(id);
        EXPECT_EQ(text, English(id)) << RowName(id);
    }
}

}  // namespace
}  // namespace lorva
