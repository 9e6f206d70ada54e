// The association table's refresh: the default app of all 33 picture types read once through
// GetAssocFriendlyAppName and compared with the names shown, as the table does every second on the UI
// thread, against the bare system doing the same work (one AssocQueryStringW per type into a fixed
// buffer), in the same run. Two cases: a few types mapped to an app, and all of them.
//
// Writes its mappings under HKEY_LOCAL_MACHINE (the classes Wine's queries read), so it runs in a
// private copy of the prefix:  LORVA_OWN_DISPLAY=1 bash scripts/wine-exec.sh build/tests/assoc_name_bench.exe
// --small: a few passes only (the test command's smoke run). Exits 1 when a measurement could not be
// made (the two ways disagree on a name, or a mapped type shows no name).
#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "RegistrationFixtures.h"
#include "dialogs/registration/AssocAppName.h"
#include "imaging/FolderFileList.h"
#include "support/BenchClock.h"
#include "support/LorvaProcess.h"

namespace t = lorva::test;

namespace {

const std::wstring kProgIdPrefix = L"LorvaBench.Type";

std::vector<std::wstring> Extensions()
{
    const auto table = lorva::SupportedExtensions();
    return std::vector<std::wstring>(table.begin(), table.end());
}

// One refresh as the table does it: every row re-read, a change counted when a name differs.
double TimeRefresh(const std::vector<std::wstring>& extensions, std::vector<std::wstring>& shown, int& changes)
{
    const double start = t::BenchSeconds();
    for (size_t i = 0; i < extensions.size(); ++i) {
        std::wstring name = lorva::GetAssocFriendlyAppName(extensions[i]);
        if (name != shown[i]) {
            shown[i] = std::move(name);
            ++changes;
        }
    }
    return t::BenchSeconds() - start;
}

double TimeBare(const std::vector<std::wstring>& extensions, std::vector<std::wstring>& names)
{
    const double start = t::BenchSeconds();
    for (size_t i = 0; i < extensions.size(); ++i) {
        wchar_t buffer[MAX_PATH];
        DWORD chars = MAX_PATH;
        if (SUCCEEDED(AssocQueryStringW(ASSOCF_NONE, ASSOCSTR_FRIENDLYAPPNAME, extensions[i].c_str(), nullptr, buffer,
                                        &chars))) {
            names[i].assign(buffer, wcsnlen(buffer, MAX_PATH));
        } else {
            names[i].clear();
        }
    }
    return t::BenchSeconds() - start;
}

// Returns false when the measurement is not sound.
bool RunCase(const char* label, const std::vector<std::wstring>& extensions, size_t mapped, int passes)
{
    std::vector<std::wstring> shown(extensions.size());
    std::vector<std::wstring> bare(extensions.size());
    std::vector<double> ours;
    std::vector<double> theirs;
    int changes = 0;
    // Alternating, so that a load on the machine falls on both alike; the first pass of each warms up.
    for (int pass = 0; pass <= passes; ++pass) {
        const double a = TimeRefresh(extensions, shown, changes);
        const double b = TimeBare(extensions, bare);
        if (pass > 0) {
            ours.push_back(a);
            theirs.push_back(b);
        }
    }
    if (shown != bare) {
        std::printf("%s: the refresh and the bare query disagree on a name\n", label);
        return false;
    }
    for (size_t i = 0; i < extensions.size(); ++i) {
        if ((i < mapped) == shown[i].empty()) {
            std::printf("%s: %ls should%s have a name\n", label, extensions[i].c_str(), i < mapped ? "" : " not");
            return false;
        }
    }
    const double oursBest = *std::min_element(ours.begin(), ours.end());
    const double theirsBest = *std::min_element(theirs.begin(), theirs.end());
    std::printf("%s (%zu of %zu mapped, %d passes): refresh %.1f us (median %.1f), bare %.1f us (median %.1f); "
                "refresh / bare: best %.2f, median %.2f\n",
                label, mapped, extensions.size(), passes, oursBest * 1e6, t::Median(ours) * 1e6, theirsBest * 1e6,
                t::Median(theirs) * 1e6, oursBest / theirsBest, t::Median(ours) / t::Median(theirs));
    return true;
}

void MapFirst(const std::vector<std::wstring>& extensions, size_t count, const std::wstring& exe)
{
    for (size_t i = 0; i < count; ++i) {
        t::MapExtensionInLocalMachine(extensions[i], kProgIdPrefix + std::to_wstring(i), exe);
    }
}

void UnmapAll(const std::vector<std::wstring>& extensions)
{
    for (size_t i = 0; i < extensions.size(); ++i) {
        t::UnmapExtensionInLocalMachine(extensions[i], kProgIdPrefix + std::to_wstring(i));
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool small = argc > 1 && std::wstring(argv[1]) == L"--small";
    const int passes = small ? 3 : 200;
    const std::vector<std::wstring> extensions = Extensions();
    // The program itself as the app: its version block holds the name the query reads.
    const std::wstring exe = t::LorvaExePath();
    if (GetFileAttributesW(exe.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("Lorva.exe not found beside the tests\n");
        return 1;
    }

    bool sound = true;
    UnmapAll(extensions);
    MapFirst(extensions, 4, exe);
    sound = RunCase("a few types mapped", extensions, 4, passes) && sound;
    MapFirst(extensions, extensions.size(), exe);
    sound = RunCase("every type mapped", extensions, extensions.size(), passes) && sound;
    UnmapAll(extensions);
    return sound ? 0 : 1;
}
