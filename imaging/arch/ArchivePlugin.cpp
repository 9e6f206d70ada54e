/*
 * Finds the archive DLL, takes its function table and publishes it to the rest of the program
 * through one process-wide record. Loading and attaching both go through AcceptTable, which
 * initialises a table before its pointer is stored; unloading takes the pointer back before
 * shutting the table down. These writers hold the record's lock, while the path checks read the
 * pointer and the available flag as atomics without it. Recognising a path asks the bound table
 * first and falls back to a fixed suffix list.
 */
#include "imaging/arch/ArchivePlugin.h"

#include <windows.h>
#include <shlwapi.h>

#include <atomic>
#include <iterator>

#include "framework/platform/DynamicApi.h"
#include "framework/platform/ModulePath.h"
#include "framework/text/CaseInsensitive.h"
#include "framework/vesk/CriticalSection.h"
#include "imaging/arch/TempFolders.h"

namespace lorva {

namespace {

constexpr uint32_t kPluginVersion = 1;
// A table that reports fewer bytes than this is refused before any function in it is called.
constexpr uint32_t kMinimumTableSize = 96;
constexpr uint32_t kBackendInfoSize = 1176;

// Archive suffixes recognised without the plug-in, compared against the lower-cased path end.
constexpr const wchar_t* kArchiveSuffixes[] = {
    L".zip", L".cbz", L".7z", L".cb7", L".rar", L".cbr", L".cab", L".tar", L".tar.gz", L".tgz", L".tar.bz2",
    L".tbz2", L".tbz", L".tar.xz", L".txz", L".tar.zst", L".tzst", L".tar.lzma", L".tlz", L".tar.7z", L".tar.zip",
    L".tar.rar",
};

// The lock serialises loading, attaching and unloading; api and available are atomic because the
// availability check and BoundArchiveApi read them without taking it.
struct Binding {
    VeskEx::CCriticalSection lock;
    // Set by the first search whether or not it finds a plug-in, so a failed search is not
    // repeated; unloading clears it.
    bool tried = false;
    std::atomic<bool> available{false};
    HMODULE module = nullptr;
    std::atomic<const ArchivePluginApi*> api{nullptr};
    ArchiveBackendInfo backend{};
    std::wstring filter;
};

// Never destroyed: sessions closed late in the process's end still find it.
Binding& TheBinding()
{
    static Binding* binding = new Binding;
    return *binding;
}

// Steps shared by a loaded and an attached table (the binding lock is held): the table's size, then
// Initialize and the backend record; on success the filter list decides availability.
bool AcceptTable(Binding& binding, HMODULE module, const ArchivePluginApi* table)
{
    if (table == nullptr || table->cbSize < kMinimumTableSize || table->Initialize == nullptr) {
        return false;
    }
    ArchiveBackendInfo backend{};
    backend.cbSize = kBackendInfoSize;
    const int32_t initialized = table->Initialize();
    if (table->GetBackendInfo != nullptr) {
        table->GetBackendInfo(&backend);
    }
    // Nonzero means Initialize failed. The binding still has its earlier values here, since
    // nothing is stored until this check has passed.
    if (initialized != 0) {
        if (table->Shutdown != nullptr) {
            table->Shutdown();
        }
        return false;
    }
    binding.module = module;
    binding.backend = backend;
    binding.filter.clear();
    if (table->GetFilterList != nullptr) {
        if (const wchar_t* list = table->GetFilterList()) {
            binding.filter = list;
        }
    }
    // The pointer is stored before the flag, so a reader that sees the flag set by this call finds
    // the table in place. An empty filter list leaves the table bound but unavailable, and the
    // result is still true.
    binding.api.store(table);
    binding.available.store(!binding.filter.empty());
    return true;
}

bool TryCandidate(Binding& binding, const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return false;
    }
    // The flags limit the search for the DLL's own imports to System32 and the DLL's folder,
    // leaving out the current directory and PATH.
    HMODULE module =
        LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR);
    if (module == nullptr) {
        return false;
    }
    const auto query = DynamicApi::FindFunction<LorvaQueryArchivePluginFn>(module, "Lorva_QueryArchivePlugin");
    const ArchivePluginApi* table = nullptr;
    if (query != nullptr && query(kPluginVersion, &table) != 0 && AcceptTable(binding, module, table)) {
        return true;
    }
    FreeLibrary(module);
    return false;
}

// The program's folder with its trailing backslash, or ".\\" when the program's path cannot be read.
std::wstring ProgramFolder()
{
    std::wstring folder = GetModuleFilePath();
    const size_t slash = folder.find_last_of(L'\\');
    if (slash == std::wstring::npos) {
        return L".\\";
    }
    // Keeps the backslash: in "C:\App\x.exe" it is at index 6, so resizing to 7 leaves "C:\App\".
    folder.resize(slash + 1);
    return folder;
}

} // namespace

bool LoadArchivePlugin()
{
    return LoadArchivePluginFrom(ProgramFolder());
}

bool LoadArchivePluginFrom(const std::wstring& programFolder)
{
    Binding& binding = TheBinding();
    VeskEx::CriticalSectionLock hold(binding.lock);
    if (binding.tried) {
        return binding.available.load();
    }
    binding.tried = true;
    arch::SweepStaleViewFolders(arch::LorvaTempFolder());
    for (const wchar_t* candidate : {L"plugins\\archive.dll", L"archive.dll"}) {
        if (TryCandidate(binding, programFolder + candidate)) {
            break;
        }
    }
    // The flag is the answer, not the loop's outcome: a plug-in with an empty filter list ends the
    // search, yet the call returns false.
    return binding.available.load();
}

bool AttachArchivePluginTable(const ArchivePluginApi* table)
{
    Binding& binding = TheBinding();
    VeskEx::CriticalSectionLock hold(binding.lock);
    // Tests the table and not the tried flag, so a table can still be attached after a search that
    // found nothing.
    if (binding.api.load() != nullptr) {
        return false;
    }
    binding.tried = true;
    return AcceptTable(binding, nullptr, table);
}

void UnloadArchivePlugin()
{
    Binding& binding = TheBinding();
    VeskEx::CriticalSectionLock hold(binding.lock);
    // Readers stop getting the table before Shutdown runs, and Shutdown runs before FreeLibrary
    // because its code lives in that module. An attached table has no module to free.
    const ArchivePluginApi* table = binding.api.exchange(nullptr);
    binding.available.store(false);
    if (table != nullptr && table->Shutdown != nullptr) {
        table->Shutdown();
    }
    if (binding.module != nullptr) {
        FreeLibrary(binding.module);
        binding.module = nullptr;
    }
    binding.filter.clear();
    binding.backend = ArchiveBackendInfo{};
    binding.tried = false;
}

bool IsArchivePluginAvailable()
{
    const Binding& binding = TheBinding();
    // Both are checked because unloading clears the pointer first, so the flag can briefly be true
    // with no table.
    return binding.available.load() && binding.api.load() != nullptr;
}

const std::wstring& GetArchiveFilterList()
{
    return TheBinding().filter;
}

bool PluginCanOpenArchive(const std::wstring& path)
{
    const ArchivePluginApi* table = TheBinding().api.load();
    if (!IsArchivePluginAvailable() || table == nullptr || path.empty() || table->IsSupportedFile == nullptr) {
        return false;
    }
    return table->IsSupportedFile(path.c_str()) != 0;
}

bool IsArchivePath(const std::wstring& path)
{
    if (path.empty()) {
        return false;
    }
    if (PluginCanOpenArchive(path)) {
        return true;
    }
    const std::wstring_view text(path);
    for (const wchar_t* suffix : kArchiveSuffixes) {
        const size_t length = wcslen(suffix);
        // The length test comes first because the subtraction would wrap for a path shorter than
        // the suffix. For "a.tar.gz" and ".tar.gz" it compares the 7 characters from index 1.
        if (text.size() >= length && EqualsIgnoringCase(text.substr(text.size() - length), suffix)) {
            return true;
        }
    }
    return false;
}

std::wstring GetFileNamePart(const std::wstring& path)
{
    const wchar_t* name = PathFindFileNameW(path.c_str());
    if (name == nullptr || *name == L'\0') {
        return path;
    }
    return name;
}

namespace arch {

const ArchivePluginApi* BoundArchiveApi()
{
    return TheBinding().api.load();
}

} // namespace arch

} // namespace lorva
