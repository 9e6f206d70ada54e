// Entry point of plugins\archive.dll and its one export: the constant table of eleven operations.
#include "archive/ArchiveApi.h"
#include "archive/ArchiveHandle.h"
#include "archive/Backend.h"

using lorva::arch::SevenZipBackend;
using VeskEx::CriticalSectionLock;

namespace {

// Text that does not fit is cut to capacity - 1 characters plus the terminator, because _TRUNCATE
// keeps wcsncpy_s from calling the invalid-parameter handler. capacity counts characters and must
// be at least 1, and a null text gives an empty string.
void CopyTruncated(wchar_t* target, size_t capacity, const wchar_t* text)
{
    target[0] = 0;
    if (text != nullptr) {
        wcsncpy_s(target, capacity, text, _TRUNCATE);
    }
}

int32_t Initialize()
{
    SevenZipBackend& backend = SevenZipBackend::Instance();
    CriticalSectionLock lock(backend.Lock());
    return backend.Bind();
}

void Shutdown()
{
    SevenZipBackend& backend = SevenZipBackend::Instance();
    CriticalSectionLock lock(backend.Lock());
    backend.Unbind();
}

// The structure is filled in even when binding fails, and the bind result is returned beside it.
int32_t GetBackendInfo(ArchiveBackendInfo* info)
{
    if (info == nullptr || info->cbSize < sizeof(ArchiveBackendInfo)) {
        return ArchiveInvalidArgument;
    }
    SevenZipBackend& backend = SevenZipBackend::Instance();
    CriticalSectionLock lock(backend.Lock());
    const int32_t bound = backend.Bind();
    const uint32_t size = info->cbSize;
    // Clears the size the caller declared, so a host with a longer structure reads zeros in its
    // extra fields. The size is saved first because this call wipes cbSize too.
    std::memset(info, 0, size);
    info->cbSize = sizeof(ArchiveBackendInfo);
    info->version = 0x00010000;
    CopyTruncated(info->dllPath, 520, backend.DllPath());
    CopyTruncated(info->dllVersion, 64, backend.DllVersion());
    return bound;
}

int32_t IsSupportedFile(const wchar_t* nameOrPath)
{
    if (nameOrPath == nullptr || nameOrPath[0] == 0) {
        return 0;
    }
    SevenZipBackend& backend = SevenZipBackend::Instance();
    CriticalSectionLock lock(backend.Lock());
    // Binding here means the question can come before Initialize; a failed bind gives the same 0
    // as an unknown extension.
    if (backend.Bind() != 0) {
        return 0;
    }
    return backend.IsSupportedExtension(lorva::arch::GetNormalizedExtension(nameOrPath)) ? 1 : 0;
}

const wchar_t* GetFilterList()
{
    SevenZipBackend& backend = SevenZipBackend::Instance();
    CriticalSectionLock lock(backend.Lock());
    if (backend.Bind() != 0) {
        // A failed bind yields a static empty string, not null, so the caller must not free it.
        return L"";
    }
    return backend.FilterList();
}

void CloseArchive(ArchiveHandle* handle)
{
    lorva::arch::CloseArchiveHandle(handle);
}

int32_t GetEntryCount(ArchiveHandle* handle, int32_t* count)
{
    if (handle == nullptr || count == nullptr) {
        return ArchiveInvalidArgument;
    }
    *count = handle->entries.GetCount();
    return ArchiveOk;
}

int32_t GetEntryInfo(ArchiveHandle* handle, uint32_t index, ArchiveEntryInfo* out)
{
    if (handle == nullptr || out == nullptr || out->cbSize < sizeof(ArchiveEntryInfo) ||
        index >= static_cast<uint32_t>(handle->entries.GetCount())) {
        return ArchiveInvalidArgument;
    }
    // Overwrites the caller's cbSize with the stored entry's and leaves bytes beyond
    // sizeof(ArchiveEntryInfo) untouched.
    std::memcpy(out, &handle->entries[static_cast<int>(index)], sizeof(ArchiveEntryInfo));
    return ArchiveOk;
}

const ArchivePluginApi kPluginApi = {
    sizeof(ArchivePluginApi),
    0,
    Initialize,
    Shutdown,
    GetBackendInfo,
    IsSupportedFile,
    GetFilterList,
    lorva::arch::OpenArchiveFile,
    CloseArchive,
    GetEntryCount,
    GetEntryInfo,
    lorva::arch::ExtractOneEntry,
    lorva::arch::ExtractManyEntries,
};

} // namespace

// Returns 1 with the table, or 0 with *out null when the version is not 1.
extern "C" __declspec(dllexport) int32_t Lorva_QueryArchivePlugin(uint32_t version, const ArchivePluginApi** out)
{
    if (out == nullptr) {
        return 0;
    }
    *out = nullptr;
    if (version != 1) {
        return 0;
    }
    *out = &kPluginApi;
    return 1;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // This runs under the loader lock, so binding is left to later calls.
    if (reason == DLL_PROCESS_ATTACH) {
        lorva::arch::SetPluginModule(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
