// The desktop wallpaper's file (see WallpaperLookup.h).
#include "viewer/opensave/WallpaperLookup.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include "framework/platform/ComPtr.h"
#include "framework/platform/TaskMemory.h"
#include "framework/platform/TempPath.h"
#include "framework/settings/Registry.h"

namespace lorva {
namespace {

// CLSID_DesktopWallpaper, declared here so that no GUID library is needed for it.
constexpr CLSID kDesktopWallpaperClass = {0xc2cf3110, 0x460e, 0x4fc1, {0xb9, 0xd0, 0x8a, 0x1c, 0x0c, 0x9c, 0xc4, 0xbd}};

// Copies the text, so the result outlives the holder; null has to be caught because a wstring
// can't be built from it.
std::wstring TakeText(const TaskMemory<wchar_t>& text)
{
    return text ? std::wstring(text.Get()) : std::wstring();
}

// Reads the real system for FindDesktopWallpaper. A source that can't answer returns an empty
// string, which ExpandAndCheckPath refuses, so the search moves on to the next one.
class SystemSources final : public WallpaperSources {
public:
    bool OpenDesktopWallpaper() override
    {
        // COM has to be initialised on the calling thread; if it isn't, creation fails and the
        // search goes on with the sources that need no COM object.
        return SUCCEEDED(CoCreateInstance(kDesktopWallpaperClass, nullptr, CLSCTX_ALL, __uuidof(IDesktopWallpaper),
                                          reinterpret_cast<void**>(wallpaper_.Put()))) &&
               wallpaper_;
    }

    std::wstring FirstMonitorWallpaper() override
    {
        TaskMemory<wchar_t> monitor;
        // GetWallpaper names a monitor by its device path, so the path of monitor 0 is fetched
        // first and has to be non-null: a null would ask the question of WallpaperOfNoMonitor
        // instead.
        if (!wallpaper_ || FAILED(wallpaper_->GetMonitorDevicePathAt(0, monitor.Put())) || !monitor) {
            return std::wstring();
        }
        TaskMemory<wchar_t> path;
        if (FAILED(wallpaper_->GetWallpaper(monitor.Get(), path.Put()))) {
            return std::wstring();
        }
        return TakeText(path);
    }

    std::wstring WallpaperOfNoMonitor() override
    {
        TaskMemory<wchar_t> path;
        // When the monitors show different pictures the call returns S_FALSE with empty text. That
        // passes FAILED, and the empty string is then refused by the check.
        if (!wallpaper_ || FAILED(wallpaper_->GetWallpaper(nullptr, path.Put()))) {
            return std::wstring();
        }
        return TakeText(path);
    }

    std::wstring SystemParameterWallpaper() override
    {
        wchar_t path[MAX_PATH] = {};
        if (!SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, path, 0)) {
            return std::wstring();
        }
        // Ends the text inside the buffer whatever the call wrote, so at most 259 characters are
        // read.
        path[MAX_PATH - 1] = L'\0';
        return path;
    }

    std::wstring RegistryWallpaper() override
    {
        RegKey key;
        if (!key.Open(HKEY_CURRENT_USER, L"Control Panel\\Desktop", KEY_READ)) {
            return std::wstring();
        }
        return RegReadString(key.Get(), L"WallPaper", std::wstring());
    }

    std::wstring TranscodedWallpaper() override
    {
        wchar_t appData[MAX_PATH] = {};
        // A success code other than S_OK passes FAILED, so the buffer is tested for text as well.
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData)) || appData[0] == L'\0') {
            return std::wstring();
        }
        const std::wstring system = std::wstring(appData) + L"\\Microsoft\\Windows\\Themes\\TranscodedWallpaper";
        if (!PathFileExistsW(system.c_str())) {
            return std::wstring();
        }
        // The system's file has no extension; its copy is named as a picture that the viewer lists.
        const std::wstring temp = UserTempFolder();
        if (temp.empty()) {
            return system;
        }
        const std::wstring copy = temp + L"lorva_wallpaper.png";
        // FALSE replaces the copy of an earlier run, so the picture follows the present wallpaper.
        return CopyFileW(system.c_str(), copy.c_str(), FALSE) ? copy : system;
    }

private:
    // Null until OpenDesktopWallpaper succeeds; both monitor steps test it before use.
    ComPtr<IDesktopWallpaper> wallpaper_;
};

}  // namespace

bool ExpandAndCheckPath(const std::wstring& path, std::wstring& out)
{
    if (path.empty()) {
        return false;
    }
    std::wstring expanded = path;
    // The first call only asks for the length, terminator included: if a path expands to
    // "C:\Windows\a.jpg", 16 characters, it gives 17.
    const DWORD needed = ExpandEnvironmentStringsW(path.c_str(), nullptr, 0);
    if (needed != 0) {
        std::wstring buffer(needed, L'\0');
        const DWORD written = ExpandEnvironmentStringsW(path.c_str(), buffer.data(), needed);
        // A larger count means that the expansion grew between the two calls and didn't fit, so
        // the unexpanded path is kept.
        if (written != 0 && written <= needed) {
            // Going through c_str() cuts the string at the terminator, which the buffer's size
            // counts as a character.
            expanded = buffer.c_str();
        }
    }
    if (expanded.empty() || !PathFileExistsW(expanded.c_str())) {
        return false;
    }
    // Written only on success, so a refused candidate leaves the caller's string as it was.
    out = expanded;
    return true;
}

std::wstring FindDesktopWallpaper(WallpaperSources& sources,
                                  const std::function<bool(const std::wstring&, std::wstring&)>& check)
{
    std::wstring found;
    auto accept = [&](const std::wstring& candidate) { return check(candidate, found); };
    // The short-circuit operators hold the order: once a candidate is accepted, no later source is
    // asked, so no registry read or file copy happens without need.
    if (sources.OpenDesktopWallpaper() &&
        (accept(sources.FirstMonitorWallpaper()) || accept(sources.WallpaperOfNoMonitor()))) {
        return found;
    }
    if (accept(sources.SystemParameterWallpaper()) || accept(sources.RegistryWallpaper()) ||
        accept(sources.TranscodedWallpaper())) {
        return found;
    }
    // Returns a fresh string and not `found`, so whatever a custom check left there while refusing
    // doesn't get out.
    return std::wstring();
}

std::unique_ptr<WallpaperSources> SystemWallpaperSources()
{
    return std::make_unique<SystemSources>();
}

std::wstring GetDesktopWallpaperPath()
{
    const std::unique_ptr<WallpaperSources> sources = SystemWallpaperSources();
    return FindDesktopWallpaper(*sources);
}

}  // namespace lorva
