/*
 * Decides from plain values which path a start shows and whether another instance is looked for.
 * The path comes from the arguments, can be replaced by the last file, and is packed for
 * WM_COPYDATA by one function and unpacked by another. No state is kept; file existence arrives
 * through a callback.
 */
#include "viewer/startup/StartupRules.h"

#include "framework/settings/Settings.h"

namespace lorva {

namespace {

bool IsStartPathBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n';
}

} // namespace

std::wstring TrimStartPath(const std::wstring& path)
{
    size_t first = 0;
    while (first < path.size() && IsStartPathBlank(path[first])) {
        ++first;
    }
    size_t end = path.size();
    // Stopping at `first` keeps a path of blanks only from underflowing: for two spaces both
    // indexes end at 2 and the result is empty.
    while (end > first && IsStartPathBlank(path[end - 1])) {
        --end;
    }
    return path.substr(first, end - first);
}

std::wstring StartPathFromArguments(int count, const wchar_t* const* arguments)
{
    if (arguments == nullptr || count < 2 || arguments[1] == nullptr || arguments[1][0] == L'\0') {
        return std::wstring();
    }
    return TrimStartPath(arguments[1]);
}

bool ShouldLookForRunningViewer(bool singleInstance, bool mutexCreated, DWORD lastErrorAfterCreate)
{
    if (!singleInstance) {
        return false;
    }
    // CreateMutexW returns a valid handle for an existing mutex too, so the error code must be
    // read directly after that call.
    return !mutexCreated || lastErrorAfterCreate == ERROR_ALREADY_EXISTS;
}

std::wstring ApplyReopenLast(const std::wstring& startPath, const Settings& settings,
                             const std::function<bool(const std::wstring&)>& fileExists)
{
    if (startPath.empty() && settings.reopenLast && !settings.lastFile.empty() && fileExists(settings.lastFile)) {
        return settings.lastFile;
    }
    return startPath;
}

std::vector<wchar_t> BuildHandOverData(const std::wstring& path)
{
    std::vector<wchar_t> data(path.begin(), path.end());
    data.push_back(L'\0');
    return data;
}

std::wstring PathFromCopyData(const COPYDATASTRUCT* record)
{
    if (record == nullptr || record->lpData == nullptr || record->cbData == 0) {
        return std::wstring();
    }
    size_t units = record->cbData / sizeof(wchar_t);
    const wchar_t* text = static_cast<const wchar_t*>(record->lpData);
    // The length comes from cbData, so no terminator is needed: "ab" with its NUL is 6 bytes, 3
    // units, and yields 2.
    if (record->cbData > 1 && units > 0 && text[units - 1] == L'\0') {
        --units;
    }
    return std::wstring(text, units);
}

int ExitCodeFromLoop(BOOL lastGetMessageResult, WPARAM quitCode)
{
    if (lastGetMessageResult == -1) {
        return 1;
    }
    return static_cast<int>(quitCode);
}

} // namespace lorva
