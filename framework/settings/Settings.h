// The process-wide settings record: one value per field under HKEY_CURRENT_USER\Software\Lorva, each
// registry value named like its field. Loaded at start-up and when the main window is created; after a
// change the owner of the setting applies it and calls Save. Used on the UI thread only (no lock).
#pragma once

#include <windows.h>

#include <climits>
#include <string>
#include <vector>

namespace lorva {

inline constexpr const wchar_t* kSettingsKeyPath = L"Software\\Lorva";
inline constexpr size_t kMaxRecentFiles = 10;
// winX and winY hold this while no placement was saved.
inline constexpr int kUnsetWindowPosition = INT_MIN;

struct Settings {
    int wheelAction = 0;
    bool altWheelZoom = true;
    int dblAction = 0;
    int zoomSpeed = 0;
    int maxZoom = 16;
    int longImageMode = 0;
    bool actualTopAlign = false;
    bool transparency = true;
    bool highestQuality = false;
    bool noInterpOnZoom = false;
    bool gpuAccel = true;
    bool loopFolder = false;
    bool resetZoomOnSwitch = true;
    bool filmstripVisible = false;
    int filmstripPos = 1;
    int thumbSize = 1;
    bool singleInstance = false;
    bool autoSaveRot = false;
    bool permanentDelete = false;
    int jpegQuality = 80;
    bool deleteConfirm = true;
    bool escExit = true;
    bool escExitBorderless = true;
    int pageButtonStyle = 0;
    bool disableRoundedCorners = false;
    bool inheritCaptionColor = true;
    bool autoUpdate = true;
    int ocrProvider = 1;
    bool backgroundScreenTools = false; // persisted only by SetBackgroundScreenTools
    int recordAudioMode = 0;
    int recordFps = 15;
    int recordGifFps = 15;
    int recordBitrateKbps = 4000;
    int recordDurationSeconds = 0; // 0: no limit
    int gpsProvider = 0;
    bool ignoreICC = false; // stored and edited only
    bool saveLayout = true;
    bool svgAutoBg = true;
    bool thumbHeic = true;
    bool thumbPsd = true;
    bool thumbTga = true;
    bool thumbSvg = true;
    bool shellContextMenu = false;
    bool saveRecent = true;
    bool reopenLast = false;
    bool welcomeShown = false;
    std::wstring lastFile;
    std::vector<std::wstring> recentFiles;
    int winX = kUnsetWindowPosition;
    int winY = kUnsetWindowPosition;
    int winW = 1100;
    int winH = 760;
    bool winMaximized = false;
    bool toolbarVisible = true;
    bool toolbarAutoHide = false;
    int toolbarDock = 0;
    int toolbarAlign = 1;
    std::vector<int> toolbarButtons;
    int colorTheme = 0; // 0 follow the system, 1 light, 2 dark, 3 custom colour
    COLORREF customCaptionColor = 0;
    std::wstring language = L"en.ini";

    // Reads the registry over the current values; without the key nothing changes.
    void Load();
    // Writes every field but backgroundScreenTools; errors are ignored.
    void Save() const;
    // Sets backgroundScreenTools and writes that one value.
    void SetBackgroundScreenTools(bool on);

    bool operator==(const Settings&) const = default;
};

// The one record of the process, constructed with the defaults before the entry point runs.
Settings& GetSettings();

// Load-time corrections of the numeric ranges (applied by Load after reading the values).
void CorrectLoadedRanges(Settings& settings);

} // namespace lorva
