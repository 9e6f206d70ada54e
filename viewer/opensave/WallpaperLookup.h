// Finding the file of the desktop wallpaper: five places asked in order, each only while nothing was
// found, every answer expanded and checked to exist. The order is a pure function over a
// `WallpaperSources` (tests give a stand-in that records what is asked); the system's sources are the
// thin layer: the desktop-wallpaper object (absent on older systems and under Wine, then its two
// steps are skipped), SPI_GETDESKWALLPAPER, HKEY_CURRENT_USER\Control Panel\Desktop "WallPaper", and
// the system's transcoded copy under the roaming application data.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lorva {

// False for an empty path. Environment variables are expanded (the path is used as it is when the
// expansion fails); true, with the result in `out`, when it is not empty and exists.
bool ExpandAndCheckPath(const std::wstring& path, std::wstring& out);

// Where the wallpaper's path may be read, in the order they are asked.
class WallpaperSources {
public:
    virtual ~WallpaperSources() = default;
    // Makes the desktop-wallpaper object; false on any failure, and then neither of its steps is asked.
    virtual bool OpenDesktopWallpaper() = 0;
    // Step 1: the wallpaper of the first monitor; step 2: the wallpaper asked without a monitor.
    virtual std::wstring FirstMonitorWallpaper() = 0;
    virtual std::wstring WallpaperOfNoMonitor() = 0;
    // Step 3: SystemParametersInfoW (SPI_GETDESKWALLPAPER).
    virtual std::wstring SystemParameterWallpaper() = 0;
    // Step 4: the value "WallPaper" of HKEY_CURRENT_USER\Control Panel\Desktop.
    virtual std::wstring RegistryWallpaper() = 0;
    // Step 5: when "...\Microsoft\Windows\Themes\TranscodedWallpaper" exists under the roaming
    // application data, its copy "lorva_wallpaper.png" in the temporary folder, or the file itself when
    // the copy fails; empty otherwise.
    virtual std::wstring TranscodedWallpaper() = 0;
};

// The wallpaper's file by the sources in order, each candidate passed through `check`; empty when no
// source names an existing file.
std::wstring FindDesktopWallpaper(WallpaperSources& sources,
                                  const std::function<bool(const std::wstring&, std::wstring&)>& check = ExpandAndCheckPath);

// The system's sources.
std::unique_ptr<WallpaperSources> SystemWallpaperSources();

// FindDesktopWallpaper over the system's sources.
std::wstring GetDesktopWallpaperPath();

}  // namespace lorva
