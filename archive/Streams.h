// The streams the plug-in hands to 7-Zip: input over a file or over an in-memory tar, the output that
// catches an unpacked nested tar (in memory up to 128 MiB, then spilled to a bounded temporary file),
// and the output that passes one entry's bytes to the host under a byte limit.
#pragma once

#include "archive/ArchiveApi.h"
#include "archive/PluginHeap.h"
#include "archive/SevenZipApi.h"
#include "framework/vesk/RefString.h"

namespace lorva::arch {

using Vesk::CRefString;

// A nested tar up to this size stays in memory.
inline constexpr uint64_t kNestedTarMemoryLimit = 0x8000000; // 128 MiB
// A spilled nested tar may not grow past this size...
inline constexpr uint64_t kMaxSpilledTarBytes = 0x200000000; // 8 GiB
// ...nor leave less than this free on the temporary volume.
inline constexpr uint64_t kMinTempFreeBytes = 0x40000000; // 1 GiB
// How often (in bytes written) the free space of the temporary volume is measured again.
inline constexpr uint64_t kFreeSpaceCheckInterval = 0x4000000; // 64 MiB

// Whether a spilled tar of `written` bytes may take `size` more bytes while the volume has
// `freeBytes` free.
bool SpillMayGrow(uint64_t written, uint64_t size, uint64_t freeBytes);

class FileInStream final : public IInStream {
public:
    // Opens the file for reading; null when it cannot be opened.
    static FileInStream* Open(const wchar_t* path);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    LORVA_ARCH_REFCOUNT(FileInStream)
    HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processed) override;
    HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 origin, UINT64* newPosition) override;

    explicit FileInStream(HANDLE file) : file_(file) {}
    ~FileInStream() { CloseHandle(file_); }

private:
    LONG refs_ = 1;
    HANDLE file_;
};

class MemoryInStream final : public IInStream {
public:
    MemoryInStream(const uint8_t* data, uint64_t size) : data_(data), size_(size) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    LORVA_ARCH_REFCOUNT(MemoryInStream)
    HRESULT STDMETHODCALLTYPE Read(void* data, UINT32 size, UINT32* processed) override;
    HRESULT STDMETHODCALLTYPE Seek(INT64 offset, UINT32 origin, UINT64* newPosition) override;

private:
    LONG refs_ = 1;
    const uint8_t* data_;
    uint64_t size_;
    uint64_t position_ = 0;
};

class TarSpillStream final : public ISequentialOutStream {
public:
    TarSpillStream() = default;
    ~TarSpillStream();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    LORVA_ARCH_REFCOUNT(TarSpillStream)
    HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processed) override;

    void CloseFile();
    bool Spilled() const { return spilled_; }
    // The spill folder, made on the first byte past the memory limit (empty until then).
    const CRefString& Folder() const { return folder_; }
    const CRefString& FilePath() const { return filePath_; }
    // Hands the in-memory tar over to the caller, who frees it with HeapFree.
    uint8_t* TakeBuffer(uint64_t* size, uint64_t* capacity);

private:
    HRESULT Spill();

    LONG refs_ = 1;
    uint8_t* buffer_ = nullptr;
    uint64_t size_ = 0;
    uint64_t capacity_ = 0;
    bool spilled_ = false;
    CRefString folder_;
    CRefString filePath_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    uint64_t written_ = 0;
    uint64_t freeEstimate_ = 0;
    uint64_t nextFreeCheck_ = 0;
};

class EntrySinkStream final : public ISequentialOutStream {
public:
    EntrySinkStream(uint64_t limit, ArchiveWriteFn write, ArchiveCancelFn cancel, void* user)
        : limit_(limit), write_(write), cancel_(cancel), user_(user)
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    LORVA_ARCH_REFCOUNT(EntrySinkStream)
    HRESULT STDMETHODCALLTYPE Write(const void* data, UINT32 size, UINT32* processed) override;

    bool limitHit = false;
    bool cancelled = false;

private:
    LONG refs_ = 1;
    uint64_t written_ = 0;
    uint64_t limit_;
    ArchiveWriteFn write_;
    ArchiveCancelFn cancel_;
    void* user_;
};

} // namespace lorva::arch
