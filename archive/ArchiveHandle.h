// One opened archive: the 7-Zip archive object and the stream it reads, the in-memory or spilled tar of a
// nested archive, the entry table, the archive's information record and the password cache.
#pragma once

#include "archive/ArchiveApi.h"
#include "archive/Password.h"
#include "archive/SevenZipApi.h"
#include "framework/vesk/GrowArray.h"
#include "framework/vesk/RefString.h"

struct ArchiveHandle {
    lorva::arch::IInArchive* archive = nullptr;
    lorva::arch::IInStream* stream = nullptr;
    uint8_t* nestedData = nullptr;
    uint64_t nestedSize = 0;
    uint64_t nestedCapacity = 0;
    Vesk::CRefString tempDir;
    Vesk::CRefString innerPath;
    Vesk::CGrowArray<ArchiveEntryInfo> entries;
    ArchiveInfo info = {};
    lorva::arch::PasswordProvider password = {};
};

namespace lorva::arch {

int32_t OpenArchiveFile(const wchar_t* path, ArchivePasswordFn password, void* passwordUser, ArchiveHandle** out,
                        ArchiveInfo* info);
void CloseArchiveHandle(ArchiveHandle* handle);
int32_t ExtractOneEntry(ArchiveHandle* handle, uint32_t index, uint64_t maxBytes, ArchiveWriteFn write,
                        ArchiveCancelFn cancel, void* user);
int32_t ExtractManyEntries(ArchiveHandle* handle, const int32_t* indices, uint32_t count, uint64_t maxBytesPerEntry,
                           ArchiveBeginEntryFn begin, ArchiveWriteFn write, ArchiveEntryDoneFn done,
                           ArchiveCancelFn cancel, void* user);

} // namespace lorva::arch
