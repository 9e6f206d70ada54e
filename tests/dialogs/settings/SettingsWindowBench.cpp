// The settings window's two costs a user can feel:
// 1. The association table's refresh, which runs every second on the UI thread while the window is in
//    front: one RefreshAssocTable on a live table (33 names read again, compared, repainted when one
//    changed) against the bare system doing the same reads (33 AssocQueryStringW calls into a fixed
//    buffer), in the same run, with a few picture types mapped to an app. Goal: at most 1.2.
// 2. The time from the Settings command (40031) sent to a viewer window in this process to the window's
//    first complete paint (no part of it waiting to be painted; polled every 10 ms, so within 10 ms).
//
// Writes its mappings under HKEY_LOCAL_MACHINE (the classes Wine's queries read), so it runs in a private
// copy of the prefix:  LORVA_OWN_DISPLAY=1 bash scripts/wine-exec.sh build/tests/settings_window_bench.exe
// --small: a few passes only (the test command's smoke run). Exits 1 when a measurement could not be made.
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "dialogs/settings/AssocTable.h"
#include "dialogs/settings/SettingsDialog.h"
#include "framework/settings/Settings.h"
#include "imaging/FolderFileList.h"
#include "registration/RegistrationFixtures.h"
#include "support/BenchClock.h"
#include "support/LorvaProcess.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/seam/UpperLayerCalls.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;

namespace {

const wchar_t* const kMapped[] = {L".png", L".gif", L".bmp", L".qoi", L".webp"};
const std::wstring kProgIdPrefix = L"LorvaBench.Settings";

// The bare system: one query per type into a buffer of MAX_PATH characters.
double TimeBare(const std::vector<std::wstring>& extensions, int& named)
{
    named = 0;
    const double start = t::BenchSeconds();
    for (const std::wstring& extension : extensions) {
        wchar_t buffer[MAX_PATH];
        DWORD chars = MAX_PATH;
        if (SUCCEEDED(AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_FRIENDLYAPPNAME, extension.c_str(), nullptr, buffer,
                                        &chars)) &&
            buffer[0] != L'\0')
            ++named;
    }
    return t::BenchSeconds() - start;
}

double TimeRefresh(HWND table)
{
    const double start = t::BenchSeconds();
    lorva::RefreshAssocTable(table);
    UpdateWindow(table);  // the repaint, when a name changed, belongs to the refresh
    return t::BenchSeconds() - start;
}

LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

HWND MakeOwner()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PlainProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"LorvaSettingsBenchOwner";
    windowClass.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    RegisterClassW(&windowClass);
    HWND owner = CreateWindowExW(0, windowClass.lpszClassName, L"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 700,
                                 480, nullptr, nullptr, windowClass.hInstance, nullptr);
    SetForegroundWindow(owner);
    return owner;
}

void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Whether the window or a visible descendant still waits for a paint.
bool NeedsPaint(HWND window)
{
    if (GetUpdateRect(window, nullptr, FALSE))
        return true;
    for (HWND child : t::ChildWindows(window))
        if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE))
            return true;
    return false;
}

struct PaintWatch {
    double start = 0;
    double painted = -1;
};
PaintWatch* gWatch = nullptr;

void CALLBACK PollPaint(HWND, UINT, UINT_PTR, DWORD)
{
    HWND dialog = FindWindowW(lorva::kDialogHostClass, nullptr);
    if (!gWatch || !dialog || !IsWindowVisible(dialog))
        return;
    if (gWatch->painted < 0 && !NeedsPaint(dialog)) {
        gWatch->painted = t::BenchSeconds();
        PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
}

// One Settings command on a viewer window of this process; the seconds to its window's first complete
// paint, or -1.
double TimeOpening(lorva::ViewerWindow& viewer)
{
    PaintWatch watch;
    gWatch = &watch;
    const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, PollPaint);
    watch.start = t::BenchSeconds();
    SendMessageW(viewer.hwnd, WM_COMMAND, lorva::cmd::Settings, 0);
    KillTimer(nullptr, timer);
    gWatch = nullptr;
    Pump();
    return watch.painted < 0 ? -1 : watch.painted - watch.start;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool small = argc > 1 && wcscmp(argv[1], L"--small") == 0;
    const int passes = small ? 5 : 60;
    const int openings = small ? 1 : 7;
    std::vector<std::wstring> extensions;
    for (const wchar_t* extension : lorva::SupportedExtensions())
        extensions.emplace_back(extension);
    for (const wchar_t* extension : kMapped)
        t::MapExtensionInLocalMachine(extension, kProgIdPrefix + extension, t::LorvaExePath());

    int status = 0;
    HWND owner = MakeOwner();
    HWND table = lorva::CreateAssocTable(owner, 10, 10, 600, 400);
    if (!table) {
        std::printf("the table could not be made\n");
        return 1;
    }
    Pump();
    int named = 0;
    TimeBare(extensions, named);  // warm both ways once
    TimeRefresh(table);
    int shown = 0;
    for (const lorva::AssocRow& row : lorva::AssocTableDataOf(table)->rows)
        shown += !row.defaultApp.empty();
    if (named < static_cast<int>(std::size(kMapped)) || shown != named) {
        std::printf("the mapped types show no name (system %d, table %d)\n", named, shown);
        status = 1;
    }
    std::vector<double> bare, refresh;
    for (int i = 0; i < passes; ++i) {
        // Alternating, so that neither way gets the warmer caches.
        if (i % 2 == 0) {
            bare.push_back(TimeBare(extensions, named));
            refresh.push_back(TimeRefresh(table));
        } else {
            refresh.push_back(TimeRefresh(table));
            bare.push_back(TimeBare(extensions, named));
        }
    }
    const double bareMs = t::Median(bare) * 1000, refreshMs = t::Median(refresh) * 1000;
    std::printf("association table refresh, %zu types, %zu mapped, median of %d passes:\n", extensions.size(),
                std::size(kMapped), passes);
    std::printf("  RefreshAssocTable  %8.3f ms\n  bare queries       %8.3f ms\n  ratio              %8.3f  (goal <= 1.2)\n",
                refreshMs, bareMs, bareMs > 0 ? refreshMs / bareMs : 0.0);
    DestroyWindow(table);
    DestroyWindow(owner);
    Pump();

    // The Settings command on a viewer window with the settings window wired in, as the program does.
    lorva::UpperLayerCalls calls;
    calls.showSettingsDialog = lorva::ShowSettingsDialog;
    lorva::ViewerWindow viewer(calls);
    if (!viewer.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 30, 1100, 760, nullptr,
                       nullptr, GetModuleHandleW(nullptr), nullptr)) {
        std::printf("the viewer window could not be made\n");
        return 1;
    }
    SetForegroundWindow(viewer.hwnd);
    Pump();
    std::vector<double> opening;
    for (int i = 0; i < openings; ++i) {
        const double seconds = TimeOpening(viewer);
        if (seconds < 0) {
            std::printf("the settings window was never completely painted\n");
            status = 1;
            break;
        }
        opening.push_back(seconds);
    }
    std::printf("Settings command to the window's first complete paint (within 10 ms), median of %zu: %.1f ms\n",
                opening.size(), t::Median(opening) * 1000);
    DestroyWindow(viewer.hwnd);
    Pump();
    for (const wchar_t* extension : kMapped)
        t::UnmapExtensionInLocalMachine(extension, kProgIdPrefix + extension);
    t::ClearLorvaKey();
    return status;
}
