/*
 * Moves the settings record between memory and the registry. Load reads each stored value over its
 * field, filters the recent files and then forces certain numbers back into range; Save writes
 * through the same list of names, so reading and writing cannot drift apart. ForEachScalar walks
 * that list, and its visitor picks a ReadScalar or WriteScalar overload by field type. Texts and
 * lists follow the numbers, because Load must know saveRecent before it decides about the recent
 * files.
 */
#include "framework/settings/Settings.h"

#include <shlwapi.h>

#include "framework/settings/Registry.h"
#include "framework/text/CaseInsensitive.h"

namespace lorva {

namespace {

Settings g_settings;

// Calls visit(name, field) for every number and flag in declared order; the registry value of each is
// named like its field. backgroundScreenTools is visited only when asked for (Save leaves it out).
template <typename S, typename Visit>
void ForEachScalar(S& s, bool withBackgroundScreenTools, Visit&& visit)
{
    // The name is the storage key in both directions, so renaming one here cuts users off from the
    // value they have stored. S is deduced as const Settings when Save calls, which lets one list
    // serve both.
    visit(L"wheelAction", s.wheelAction);
    visit(L"altWheelZoom", s.altWheelZoom);
    visit(L"dblAction", s.dblAction);
    visit(L"zoomSpeed", s.zoomSpeed);
    visit(L"maxZoom", s.maxZoom);
    visit(L"longImageMode", s.longImageMode);
    visit(L"actualTopAlign", s.actualTopAlign);
    visit(L"transparency", s.transparency);
    visit(L"highestQuality", s.highestQuality);
    visit(L"noInterpOnZoom", s.noInterpOnZoom);
    visit(L"gpuAccel", s.gpuAccel);
    visit(L"loopFolder", s.loopFolder);
    visit(L"resetZoomOnSwitch", s.resetZoomOnSwitch);
    visit(L"filmstripVisible", s.filmstripVisible);
    visit(L"filmstripPos", s.filmstripPos);
    visit(L"thumbSize", s.thumbSize);
    visit(L"singleInstance", s.singleInstance);
    visit(L"autoSaveRot", s.autoSaveRot);
    visit(L"permanentDelete", s.permanentDelete);
    visit(L"jpegQuality", s.jpegQuality);
    visit(L"deleteConfirm", s.deleteConfirm);
    visit(L"escExit", s.escExit);
    visit(L"escExitBorderless", s.escExitBorderless);
    visit(L"pageButtonStyle", s.pageButtonStyle);
    visit(L"disableRoundedCorners", s.disableRoundedCorners);
    visit(L"inheritCaptionColor", s.inheritCaptionColor);
    visit(L"autoUpdate", s.autoUpdate);
    visit(L"ocrProvider", s.ocrProvider);
    if (withBackgroundScreenTools) {
        visit(L"backgroundScreenTools", s.backgroundScreenTools);
    }
    visit(L"recordAudioMode", s.recordAudioMode);
    visit(L"recordFps", s.recordFps);
    visit(L"recordGifFps", s.recordGifFps);
    visit(L"recordBitrateKbps", s.recordBitrateKbps);
    visit(L"recordDurationSeconds", s.recordDurationSeconds);
    visit(L"gpsProvider", s.gpsProvider);
    visit(L"ignoreICC", s.ignoreICC);
    visit(L"saveLayout", s.saveLayout);
    visit(L"svgAutoBg", s.svgAutoBg);
    visit(L"thumbHeic", s.thumbHeic);
    visit(L"thumbPsd", s.thumbPsd);
    visit(L"thumbTga", s.thumbTga);
    visit(L"thumbSvg", s.thumbSvg);
    visit(L"shellContextMenu", s.shellContextMenu);
    visit(L"saveRecent", s.saveRecent);
    visit(L"reopenLast", s.reopenLast);
    visit(L"welcomeShown", s.welcomeShown);
    visit(L"winX", s.winX);
    visit(L"winY", s.winY);
    visit(L"winW", s.winW);
    visit(L"winH", s.winH);
    visit(L"winMaximized", s.winMaximized);
    visit(L"toolbarVisible", s.toolbarVisible);
    visit(L"toolbarAutoHide", s.toolbarAutoHide);
    visit(L"toolbarDock", s.toolbarDock);
    visit(L"toolbarAlign", s.toolbarAlign);
    visit(L"colorTheme", s.colorTheme);
    visit(L"customCaptionColor", s.customCaptionColor);
}

// COLORREF is an unsigned long, a type distinct from int, so overload resolution sends colours to
// the DWORD routines. The current field is passed in as the fallback for a failed read.
void ReadScalar(HKEY key, const wchar_t* name, int& field) { field = RegReadInt(key, name, field); }
void ReadScalar(HKEY key, const wchar_t* name, bool& field) { field = RegReadBool(key, name, field); }
void ReadScalar(HKEY key, const wchar_t* name, COLORREF& field) { field = RegReadDword(key, name, field); }

void WriteScalar(HKEY key, const wchar_t* name, int field) { RegWriteInt(key, name, field); }
void WriteScalar(HKEY key, const wchar_t* name, bool field) { RegWriteBool(key, name, field); }
void WriteScalar(HKEY key, const wchar_t* name, COLORREF field) { RegWriteDword(key, name, field); }

void ClampTo(int& value, int low, int high)
{
    if (value < low) {
        value = low;
    } else if (value > high) {
        value = high;
    }
}

// Unlike ClampTo, this replaces a bad value by fallback and not by the nearest limit: recordFps 75
// becomes 15, not 60.
void ResetOutside(int& value, int low, int high, int fallback)
{
    if (value < low || value > high) {
        value = fallback;
    }
}

// The cast turns negative numbers into very large ones, so one comparison rejects both sides: -1
// becomes 4294967295, which is above 2, and ocrProvider gets 1.
void ResetAboveUnsigned(int& value, unsigned int highest, int fallback)
{
    if (static_cast<unsigned int>(value) > highest) {
        value = fallback;
    }
}

// The saved recent files that still exist, without case-only duplicates, at most kMaxRecentFiles.
std::vector<std::wstring> KeepExistingRecentFiles(const std::vector<std::wstring>& saved)
{
    std::vector<std::wstring> kept;
    for (const std::wstring& path : saved) {
        // Tested before the disk is touched, so no path is probed once ten are kept. Missing files
        // and duplicates use up no place.
        if (kept.size() >= kMaxRecentFiles) {
            break;
        }
        if (!PathFileExistsW(path.c_str())) {
            continue;
        }
        bool duplicate = false;
        for (const std::wstring& earlier : kept) {
            if (EqualsIgnoringCase(earlier, path)) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate) {
            kept.push_back(path);
        }
    }
    return kept;
}

} // namespace

Settings& GetSettings()
{
    return g_settings;
}

// The recorder numbers and ocrProvider fall back to their field defaults, while the others move to
// the nearest limit.
void CorrectLoadedRanges(Settings& s)
{
    ResetAboveUnsigned(s.ocrProvider, 2, 1);
    ResetAboveUnsigned(s.recordAudioMode, 3, 0);
    ResetOutside(s.recordFps, 1, 60, 15);
    ResetOutside(s.recordGifFps, 1, 50, 15);
    ResetOutside(s.recordBitrateKbps, 500, 50000, 4000);
    ResetAboveUnsigned(s.recordDurationSeconds, 86400, 0);

    ClampTo(s.maxZoom, 2, 64);
    // The result lies in 1 to 100: 250 becomes 100, and 0 or a negative number becomes 1.
    if (s.jpegQuality > 100) {
        s.jpegQuality = 100;
    } else if (s.jpegQuality <= 0) {
        s.jpegQuality = 1;
    }
    ClampTo(s.wheelAction, 0, 1);
    ClampTo(s.dblAction, 0, 2);
    ClampTo(s.filmstripPos, 0, 1);
    ClampTo(s.thumbSize, 0, 2);
    ClampTo(s.toolbarAlign, 0, 2);
    ClampTo(s.toolbarDock, 0, 1);
    ClampTo(s.colorTheme, 0, 3);
    ClampTo(s.pageButtonStyle, 0, 1);
    ClampTo(s.gpsProvider, 0, 1);
}

void Settings::Load()
{
    RegKey key;
    if (!key.Open(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_READ)) {
        return;
    }
    ForEachScalar(*this, true, [&](const wchar_t* name, auto& field) { ReadScalar(key.Get(), name, field); });

    lastFile = RegReadString(key.Get(), L"lastFile", lastFile);
    language = RegReadString(key.Get(), L"language", language);
    toolbarButtons = RegReadIntList(key.Get(), L"toolbarButtons");

    // Load may run again on a filled record, so the old list goes first. saveRecent already holds
    // the loaded value here; when it is off, the list stays empty whatever the registry holds.
    recentFiles.clear();
    if (saveRecent) {
        recentFiles = KeepExistingRecentFiles(RegReadMultiString(key.Get(), L"recentFiles"));
    }

    CorrectLoadedRanges(*this);
    // A stored empty text would otherwise replace the default language name.
    if (language.empty()) {
        language = L"en.ini";
    }
    if (!lastFile.empty() && !PathFileExistsW(lastFile.c_str())) {
        lastFile.clear();
    }
}

void Settings::Save() const
{
    RegKey key;
    if (!key.Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE)) {
        return;
    }
    // False leaves backgroundScreenTools out, so saving a record with an older value cannot
    // overwrite what SetBackgroundScreenTools stored.
    ForEachScalar(*this, false, [&](const wchar_t* name, const auto& field) { WriteScalar(key.Get(), name, field); });

    RegWriteString(key.Get(), L"lastFile", lastFile);
    RegWriteString(key.Get(), L"language", language);
    RegWriteIntList(key.Get(), L"toolbarButtons", toolbarButtons);

    if (saveRecent) {
        RegWriteMultiString(key.Get(), L"recentFiles", recentFiles);
    } else {
        // Turning saveRecent off thus also removes the paths stored earlier; the list in memory
        // stays until the next Load.
        RegDeleteValueIgnoringErrors(key.Get(), L"recentFiles");
    }
}

void Settings::SetBackgroundScreenTools(bool on)
{
    // Set before the key is opened, so the choice holds in memory even when the registry cannot be
    // written.
    backgroundScreenTools = on;
    RegKey key;
    if (key.Create(HKEY_CURRENT_USER, kSettingsKeyPath, KEY_WRITE)) {
        RegWriteBool(key.Get(), L"backgroundScreenTools", on);
    }
}

} // namespace lorva
