// The calling contract between the viewer and plugins\archive.dll: the operation table handed out by
// Lorva_QueryArchivePlugin, the records that cross by value (each led by its size), the result codes and
// the callbacks. Little-endian, natural alignment, all text UTF-16. Shared by the plug-in and its host.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Fixes the binary contract through which a host drives the archive plug-in: a table of plain
// function pointers, records of fixed layout and an opaque handle. The host gets the table from
// the query function, opens an archive to receive a handle, reads entries by index and passes the
// handle back for extraction and closing. Extracted data flows the other way, through callbacks
// that receive the user pointer given with the call. The static assertions pin record sizes and
// field offsets, so a moved field stops the build instead of shifting data under a host compiled
// separately.
enum ArchiveResult : int32_t {
    ArchiveOk = 0,
    ArchiveInvalidArgument = 1,
    ArchiveCannotOpenFile = 2,
    ArchiveUnsupported = 3,
    ArchiveDataError = 4,
    ArchiveBackendMissing = 5,
    ArchivePasswordRequired = 6,
    ArchiveEntryTooLarge = 7,
    ArchiveCancelled = 8,
    ArchiveOutOfMemory = 9,
};

// Bits that combine in ArchiveEntryInfo::flags. Without ArchiveEntrySizeKnown the size field
// carries no information: extraction then hands 0 to the begin callback and skips its size check
// up front.
enum ArchiveEntryFlags : uint32_t {
    ArchiveEntryDirectory = 1,
    ArchiveEntryEncrypted = 2,
    ArchiveEntrySizeKnown = 4,
    ArchiveEntryBlockKnown = 8,
};

// Two 4-byte fields and the text buffers give 8 + 520 * 2 + 64 * 2 = 1176 bytes, with no padding.
struct ArchiveBackendInfo {
    uint32_t cbSize;  // 1176
    uint32_t version; // 0x00010000
    wchar_t dllPath[520];
    wchar_t dllVersion[64];
};

// formatName ends at 28 + 64 * 2 = 156; reserved fills the last four bytes, so the 8-byte
// alignment adds no hidden padding at the end.
struct ArchiveInfo {
    uint32_t cbSize; // 160
    uint32_t itemCount;
    uint64_t totalSize;
    uint32_t solid;
    uint32_t nestedTar;
    uint32_t hasEncrypted;
    wchar_t formatName[64];
    uint32_t reserved;
};

struct ArchiveEntryInfo {
    uint32_t cbSize; // 2088
    uint32_t index;
    uint64_t size;
    uint64_t packSize;
    uint64_t mtime;
    uint32_t block;
    uint32_t flags;
    wchar_t path[1024];
};

struct ArchiveHandle; // opaque to the host

typedef int32_t (*ArchivePasswordFn)(void* user, wchar_t* buffer, int32_t capacity);
// A negative answer cancels the whole run, a positive one skips this entry, and 0 extracts it. A
// size of 0 may mean an empty entry or an unknown size.
typedef int32_t (*ArchiveBeginEntryFn)(void* user, uint32_t index, uint64_t sizeOrZero);
typedef int32_t (*ArchiveWriteFn)(void* user, const void* data, uint32_t size);
// Called at most once for an entry, and only if its output stream was opened, so a skipped entry
// gets no call.
typedef void (*ArchiveEntryDoneFn)(void* user, uint32_t index, int32_t result);
// Any non-zero answer cancels.
typedef int32_t (*ArchiveCancelFn)(void* user);

// The order of the members is the contract: 8 + 11 pointers * 8 = 96 bytes, which holds only in a
// 64-bit build. Swapping two members of the same type would pass the compiler but call the wrong
// function.
struct ArchivePluginApi {
    uint32_t cbSize; // 96
    uint32_t reserved;
    int32_t (*Initialize)();
    void (*Shutdown)();
    int32_t (*GetBackendInfo)(ArchiveBackendInfo* info);
    int32_t (*IsSupportedFile)(const wchar_t* nameOrPath);
    const wchar_t* (*GetFilterList)();
    int32_t (*OpenArchive)(const wchar_t* path, ArchivePasswordFn password, void* passwordUser,
                           ArchiveHandle** out, ArchiveInfo* info);
    void (*CloseArchive)(ArchiveHandle* handle);
    int32_t (*GetEntryCount)(ArchiveHandle* handle, int32_t* count);
    int32_t (*GetEntryInfo)(ArchiveHandle* handle, uint32_t index, ArchiveEntryInfo* out);
    int32_t (*ExtractEntry)(ArchiveHandle* handle, uint32_t index, uint64_t maxBytes, ArchiveWriteFn write,
                            ArchiveCancelFn cancel, void* user);
    int32_t (*ExtractEntries)(ArchiveHandle* handle, const int32_t* indices, uint32_t count,
                              uint64_t maxBytesPerEntry, ArchiveBeginEntryFn begin, ArchiveWriteFn write,
                              ArchiveEntryDoneFn done, ArchiveCancelFn cancel, void* user);
};

typedef int32_t (*LorvaQueryArchivePluginFn)(uint32_t version, const ArchivePluginApi** out);

} // extern "C"

static_assert(sizeof(wchar_t) == 2, "records carry UTF-16 text");

static_assert(sizeof(ArchiveBackendInfo) == 1176);
static_assert(offsetof(ArchiveBackendInfo, version) == 4);
static_assert(offsetof(ArchiveBackendInfo, dllPath) == 8);
static_assert(offsetof(ArchiveBackendInfo, dllVersion) == 1048);

static_assert(sizeof(ArchiveInfo) == 160);
static_assert(offsetof(ArchiveInfo, itemCount) == 4);
static_assert(offsetof(ArchiveInfo, totalSize) == 8);
static_assert(offsetof(ArchiveInfo, solid) == 16);
static_assert(offsetof(ArchiveInfo, nestedTar) == 20);
static_assert(offsetof(ArchiveInfo, hasEncrypted) == 24);
static_assert(offsetof(ArchiveInfo, formatName) == 28);
static_assert(offsetof(ArchiveInfo, reserved) == 156);

static_assert(sizeof(ArchiveEntryInfo) == 2088);
static_assert(offsetof(ArchiveEntryInfo, index) == 4);
static_assert(offsetof(ArchiveEntryInfo, size) == 8);
static_assert(offsetof(ArchiveEntryInfo, packSize) == 16);
static_assert(offsetof(ArchiveEntryInfo, mtime) == 24);
static_assert(offsetof(ArchiveEntryInfo, block) == 32);
static_assert(offsetof(ArchiveEntryInfo, flags) == 36);
static_assert(offsetof(ArchiveEntryInfo, path) == 40);

static_assert(sizeof(ArchivePluginApi) == 96);
static_assert(offsetof(ArchivePluginApi, Initialize) == 8);
static_assert(offsetof(ArchivePluginApi, Shutdown) == 16);
static_assert(offsetof(ArchivePluginApi, GetBackendInfo) == 24);
static_assert(offsetof(ArchivePluginApi, IsSupportedFile) == 32);
static_assert(offsetof(ArchivePluginApi, GetFilterList) == 40);
static_assert(offsetof(ArchivePluginApi, OpenArchive) == 48);
static_assert(offsetof(ArchivePluginApi, CloseArchive) == 56);
static_assert(offsetof(ArchivePluginApi, GetEntryCount) == 64);
static_assert(offsetof(ArchivePluginApi, GetEntryInfo) == 72);
static_assert(offsetof(ArchivePluginApi, ExtractEntry) == 80);
static_assert(offsetof(ArchivePluginApi, ExtractEntries) == 88);
