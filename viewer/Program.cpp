/*
 * Runs the process from service startup to its exit code. RunProgram starts the services, reads
 * the path from the command line and loads the settings, then uses a named mutex to decide whether
 * to look for a viewer that already runs. If one is found, the path goes to its window and this
 * process ends with 0. Otherwise it builds the main window, opens the path, shows the window and
 * pumps messages until the loop ends.
 */
#include "viewer/Program.h"

#include <dwmapi.h>
#include <shellapi.h>
#include <shlwapi.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/dpi/DpiAwareness.h"
#include "framework/settings/Settings.h"
#include "imaging/CurrentImage.h"
#include "imaging/ImageLibrary.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/startup/StartupServices.h"
#include "viewer/window/ViewerWindow.h"
#include "viewer/startup/WindowPlacement.h"

namespace lorva {

namespace {

// The single-instance mutex with the error seen right after creating it; held (owned) until the entry
// function returns, so later starts see that it exists.
struct InstanceGuard {
    HANDLE mutex = nullptr;
    DWORD lastError = 0;
    ~InstanceGuard()
    {
        if (mutex != nullptr) {
            CloseHandle(mutex);
        }
    }
};

std::wstring ReadStartPath()
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return std::wstring();
    }
    std::wstring path = StartPathFromArguments(count, arguments);
    // The argument array is a single block, freed once here, after the path has its own string.
    LocalFree(arguments);
    return path;
}

// True for a folder as well as a file, since PathFileExistsW accepts both.
bool FileExists(const std::wstring& path)
{
    return PathFileExistsW(path.c_str()) != FALSE;
}

// The receiver resolves nothing against its own working directory: send a full path.
std::wstring FullPath(const std::wstring& path)
{
    // The sizing call counts the terminator, the second call does not: for C:\a.png `needed` is 9,
    // the buffer holds 10 and `written` is 8. A `written` as large as the buffer means the path
    // did not fit, and the input is returned unchanged.
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::vector<wchar_t> buffer(static_cast<size_t>(needed) + 1, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (written == 0 || written >= buffer.size()) {
        return path;
    }
    return std::wstring(buffer.data(), written);
}

void HandOver(HWND running, const std::wstring& startPath)
{
    if (!startPath.empty() && FileExists(startPath)) {
        std::vector<wchar_t> data = BuildHandOverData(FullPath(startPath));
        COPYDATASTRUCT record = {};
        record.dwData = kHandOverDataKind;
        record.cbData = static_cast<DWORD>(data.size() * sizeof(wchar_t));
        record.lpData = data.data();
        // Sent, not posted: the call returns after the receiver has handled the message, so `data`
        // stays alive for as long as it is read.
        SendMessageW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    } else {
        SetForegroundWindow(running);
        ShowWindow(running, SW_RESTORE);
    }
}

void SetCloak(HWND window, BOOL on)
{
    DwmSetWindowAttribute(window, DWMWA_CLOAK, &on, sizeof(on));
}

void RestoreSavedPlacement(HWND window, const Settings& settings)
{
    if (!HasRestorablePlacement(settings)) {
        return;
    }
    // The current placement is the base that the saved values are merged into; `length` must be
    // set before the call.
    WINDOWPLACEMENT read = {};
    read.length = sizeof(read);
    if (!GetWindowPlacement(window, &read)) {
        return;
    }
    const WINDOWPLACEMENT placement = PlacementToRestore(read, settings);
    SetWindowPlacement(window, &placement);
}

int RunMessageLoop()
{
    MSG message = {};
    BOOL got = 0;
    // GetMessageW gives 0 for WM_QUIT and -1 on an error, so the test is > 0; a plain truth test
    // would keep looping on -1.
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return ExitCodeFromLoop(got, message.wParam);
}

} // namespace

int RunProgram(HINSTANCE instance, int showCommand, const UpperLayerCalls& upperLayers)
{
    // Failures are ignored: what needs a missing service skips its step later.
    InitProcessDpiAwareness();
    CurrentImage::StartGdiplus();
    LoadImageLibrary();
    LoadArchivePluginAtStart();

    std::wstring startPath = ReadStartPath();
    Settings& settings = GetSettings();
    settings.Load();

    auto guard = std::make_unique<InstanceGuard>();
    guard->mutex = CreateMutexW(nullptr, TRUE, kSingleInstanceMutexName);
    // Read at once, because a later API call may overwrite the error that tells a new mutex from
    // an existing one.
    guard->lastError = GetLastError();

    if (ShouldLookForRunningViewer(settings.singleInstance, guard->mutex != nullptr, guard->lastError)) {
        HWND running = FindWindowExW(nullptr, nullptr, kViewerWindowClass, nullptr);
        // With no window found, startup goes on and this process becomes a viewer itself.
        if (running != nullptr) {
            HandOver(running, startPath);
            UnloadArchivePluginAtEnd();
            UnloadImageLibrary();
            CurrentImage::ShutdownGdiplus();
            return 0;
        }
    }

    // Comes after the hand-over, so a path reopened from the settings is not sent to a running
    // viewer.
    startPath = ApplyReopenLast(startPath, settings, FileExists);

    int exitCode = 0;
    {
        ViewerWindow window(upperLayers);
        const bool created = window.Create(0, kViewerWindowTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                           CW_USEDEFAULT, CW_USEDEFAULT, 1100, 760, nullptr, nullptr, instance,
                                           nullptr);
        if (!created || window.hwnd == nullptr) {
            MessageBoxW(nullptr, L"Lorva could not create its main window.", L"Lorva", MB_OK | MB_ICONERROR);
            return kExitMainWindowFailed;
        }
        RestoreSavedPlacement(window.hwnd, settings);
        if (!startPath.empty() && FileExists(startPath)) {
            window.OpenPath(startPath);
        }

        const int show = FirstShowCommand(showCommand, settings);
        // The window is shown cloaked, painted by UpdateWindow and composed by DwmFlush before it
        // is uncloaked, so no unpainted frame appears.
        SetCloak(window.hwnd, TRUE);
        ShowWindow(window.hwnd, show);
        UpdateWindow(window.hwnd);
        DwmFlush();
        SetCloak(window.hwnd, FALSE);

        exitCode = RunMessageLoop();

        // Closing normally destroys the window before the loop ends; this covers a loop that ended
        // with the window still there.
        if (IsWindow(window.hwnd)) {
            DestroyWindow(window.hwnd);
        }
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
    return exitCode;
}

} // namespace lorva
