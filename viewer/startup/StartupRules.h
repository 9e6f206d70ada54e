// Decisions of the program's start: the start path from the command line, whether this process becomes
// the viewer or hands its path to the one that runs, and the WM_COPYDATA record of that hand-over.
// Pure functions (no window, no file system) so that every rule can be tested.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace lorva {

struct Settings;

inline constexpr const wchar_t* kSingleInstanceMutexName = L"Lorva.SingleInstance";
inline constexpr const wchar_t* kViewerWindowClass = L"LorvaViewer";
inline constexpr const wchar_t* kViewerWindowTitle = L"Lorva";
inline constexpr ULONG_PTR kHandOverDataKind = 1;

// Removes spaces, tabs, CR and LF at both ends.
std::wstring TrimStartPath(const std::wstring& path);

// The second argument (the first after the program), trimmed; empty when there is none. Later arguments
// are ignored.
std::wstring StartPathFromArguments(int count, const wchar_t* const* arguments);

// Whether the running instance must be looked for: only with singleInstance on, and when the mutex
// already existed or could not be created.
bool ShouldLookForRunningViewer(bool singleInstance, bool mutexCreated, DWORD lastErrorAfterCreate);

// With an empty start path, reopen-last on and a last file that exists, the last file; else the path.
std::wstring ApplyReopenLast(const std::wstring& startPath, const Settings& settings,
                             const std::function<bool(const std::wstring&)>& fileExists);

// The hand-over payload: the path's UTF-16 units and one terminating NUL (cbData = 2 * length + 2).
std::vector<wchar_t> BuildHandOverData(const std::wstring& path);

// The receiver's reading of a WM_COPYDATA record: cbData / 2 units, a last NUL dropped; empty for a null
// record, null data or zero size. dwData is not examined.
std::wstring PathFromCopyData(const COPYDATASTRUCT* record);

// Exit code of the viewer process: WM_QUIT's wParam, or 1 when GetMessageW failed.
int ExitCodeFromLoop(BOOL lastGetMessageResult, WPARAM quitCode);

// Exit code when the main window could not be created.
inline constexpr int kExitMainWindowFailed = 2;

} // namespace lorva
