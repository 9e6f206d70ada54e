// Input and output streams handed to 7-Zip.
#include "archive/Streams.h"

#include "archive/TempDirs.h"

namespace lorva::arch {

namespace {

// The cast to IInStream fits all three ids because the interfaces form a single inheritance chain.
// The caller receives its own reference and must release it; for an unknown id *out becomes null.
template <typename Self>
HRESULT AnswerInStream(Self* self, REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (SameGuid(iid, kIidUnknown) || SameGuid(iid, kIidSequentialInStream) || SameGuid(iid, kIidInStream)) {
        *out = static_cast<IInStream*>(self);
        self->AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

template <typename Self>
HRESULT AnswerOutStream(Self* self, REFIID iid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (SameGuid(iid, kIidUnknown) || SameGuid(iid, kIidSequentialOutStream)) {
        *out = static_cast<ISequentialOutStream*>(self);
        self->AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Returns the bytes available to the calling user, quotas included. A failed query gives 0, which
// SpillMayGrow refuses, so an unreadable volume stops the spill.
uint64_t FreeBytesOf(const wchar_t* folder)
{
    ULARGE_INTEGER available;
    if (!GetDiskFreeSpaceExW(folder, &available, nullptr, nullptr)) {
        return 0;
    }
    return available.QuadPart;
}

} // namespace

// Both tests subtract only after checking the order, so no sum can overflow. With 3 GiB free, up
// to 2 GiB more is accepted, because 1 GiB must remain.
bool SpillMayGrow(uint64_t written, uint64_t size, uint64_t freeBytes)
{
    if (written > kMaxSpilledTarBytes || size > kMaxSpilledTarBytes - written) {
        return false;
    }
    return freeBytes >= kMinTempFreeBytes && freeBytes - kMinTempFreeBytes >= size;
}

FileInStream* FileInStream::Open(const wchar_t* path)
{
    // Full sharing lets the archive open while other programs hold it for writing, and lets them
    // rename or delete it meanwhile.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    FileInStream* stream = PluginNew<FileInStream>(file);
    // Once created, the stream owns the handle and closes it in its destructor; only on this
    // failure path must it be closed here.
    if (stream == nullptr) {
        CloseHandle(file);
    }
    return stream;
}

HRESULT FileInStream::QueryInterface(REFIID iid, void** out)
{
    return AnswerInStream(this, iid, out);
}

HRESULT FileInStream::Read(void* data, UINT32 size, UINT32* processed)
{
    if (processed != nullptr) {
        *processed = 0;
    }
    DWORD got = 0;
    if (!ReadFile(file_, data, size, &got, nullptr)) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    if (processed != nullptr) {
        *processed = got;
    }
    return S_OK;
}

HRESULT FileInStream::Seek(INT64 offset, UINT32 origin, UINT64* newPosition)
{
    // Indexed by origin, where 0, 1 and 2 mean start, current position and end; the check below
    // keeps the index in range.
    static const DWORD methods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    if (origin > 2) {
        return STG_E_INVALIDFUNCTION;
    }
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!SetFilePointerEx(file_, distance, &position, methods[origin])) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    if (newPosition != nullptr) {
        *newPosition = static_cast<UINT64>(position.QuadPart);
    }
    return S_OK;
}

HRESULT MemoryInStream::QueryInterface(REFIID iid, void** out)
{
    return AnswerInStream(this, iid, out);
}

// At or past the end this succeeds with a count of 0, which is how the reader learns that the data
// has run out.
HRESULT MemoryInStream::Read(void* data, UINT32 size, UINT32* processed)
{
    uint64_t count = 0;
    if (position_ < size_) {
        count = size_ - position_;
        if (count > size) {
            count = size;
        }
        std::memcpy(data, data_ + position_, static_cast<size_t>(count));
        position_ += count;
    }
    if (processed != nullptr) {
        *processed = static_cast<UINT32>(count);
    }
    return S_OK;
}

HRESULT MemoryInStream::Seek(INT64 offset, UINT32 origin, UINT64* newPosition)
{
    int64_t base = 0;
    if (origin == 0) {
        base = 0;
    } else if (origin == 1) {
        base = static_cast<int64_t>(position_);
    } else if (origin == 2) {
        base = static_cast<int64_t>(size_);
    } else {
        return STG_E_INVALIDFUNCTION;
    }
    // Refuses a target before the start or one that overflows 64 bits. A target past the end is
    // accepted, and Read then returns nothing.
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset)) {
        return HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK);
    }
    position_ = static_cast<uint64_t>(base + offset);
    if (newPosition != nullptr) {
        *newPosition = position_;
    }
    return S_OK;
}

TarSpillStream::~TarSpillStream()
{
    CloseFile();
    if (buffer_ != nullptr) {
        HeapFree(GetProcessHeap(), 0, buffer_);
    }
}

HRESULT TarSpillStream::QueryInterface(REFIID iid, void** out)
{
    return AnswerOutStream(this, iid, out);
}

// May be called repeatedly. The spill file is opened with no sharing, so it must be closed here
// before anything else can open it.
void TarSpillStream::CloseFile()
{
    if (file_ != INVALID_HANDLE_VALUE) {
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
}

// Forgetting the buffer keeps the destructor from freeing what the caller now owns. After a spill
// this returns null with both sizes 0.
uint8_t* TarSpillStream::TakeBuffer(uint64_t* size, uint64_t* capacity)
{
    uint8_t* buffer = buffer_;
    *size = size_;
    *capacity = capacity_;
    buffer_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    return buffer;
}

// Moves the bytes collected so far into a file. The memory buffer is released only after all of it
// is written, and spilled_ is set last, so a failure on the way leaves the stream marked as not
// spilled.
HRESULT TarSpillStream::Spill()
{
    folder_ = CreateSpillTempDir();
    if (folder_.IsEmpty()) {
        return E_FAIL;
    }
    filePath_ = folder_;
    filePath_.Append(10, L"\\inner.tar");
    freeEstimate_ = FreeBytesOf(folder_);
    nextFreeCheck_ = kFreeSpaceCheckInterval;
    if (!SpillMayGrow(0, size_, freeEstimate_)) {
        return E_FAIL;
    }
    file_ = CreateFileW(filePath_, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file_ == INVALID_HANDLE_VALUE) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    uint64_t at = 0;
    while (at < size_) {
        // Writes at most 16 MiB at a time, since WriteFile takes a 32-bit length; a full 128 MiB
        // buffer takes eight rounds.
        const DWORD chunk = static_cast<DWORD>(size_ - at > 0x1000000 ? 0x1000000 : size_ - at);
        DWORD put = 0;
        if (!WriteFile(file_, buffer_ + at, chunk, &put, nullptr)) {
            return HRESULT_FROM_WIN32(GetLastError());
        }
        if (put != chunk) {
            return E_FAIL;
        }
        at += chunk;
    }
    written_ = size_;
    freeEstimate_ = freeEstimate_ > size_ ? freeEstimate_ - size_ : 0;
    HeapFree(GetProcessHeap(), 0, buffer_);
    buffer_ = nullptr;
    size_ = 0;
    capacity_ = 0;
    spilled_ = true;
    return S_OK;
}

HRESULT TarSpillStream::Write(const void* data, UINT32 size, UINT32* processed)
{
    if (processed != nullptr) {
        *processed = 0;
    }
    if (size == 0) {
        return S_OK;
    }
    // Exactly 128 MiB still fits in memory; the first byte beyond it starts the spill, and later
    // writes go to the file.
    if (!spilled_ && size_ + size <= kNestedTarMemoryLimit) {
        if (size_ + size > capacity_) {
            // Doubling keeps reallocations few: a first write of 1000 bytes goes 256, 512, 1024.
            // Since 128 MiB is 256 doubled 19 times, the capacity cannot pass the memory limit.
            uint64_t capacity = capacity_ == 0 ? 256 : capacity_;
            while (capacity < size_ + size) {
                capacity *= 2;
            }
            void* grown = buffer_ == nullptr
                              ? HeapAlloc(GetProcessHeap(), 0, static_cast<size_t>(capacity))
                              : HeapReAlloc(GetProcessHeap(), 0, buffer_, static_cast<size_t>(capacity));
            // The old buffer is still valid when HeapReAlloc fails, so buffer_ is replaced only
            // after this check.
            if (grown == nullptr) {
                return E_OUTOFMEMORY;
            }
            buffer_ = static_cast<uint8_t*>(grown);
            capacity_ = capacity;
        }
        std::memcpy(buffer_ + size_, data, size);
        size_ += size;
        if (processed != nullptr) {
            *processed = size;
        }
        return S_OK;
    }
    if (!spilled_) {
        const HRESULT spilled = Spill();
        if (spilled != S_OK) {
            return spilled;
        }
    }
    // Other programs use the volume too, so the estimate is refreshed at intervals rather than on
    // each write. A tar that spilled with 64 MiB or more is measured again on its next write.
    if (written_ >= nextFreeCheck_) {
        freeEstimate_ = FreeBytesOf(folder_);
        nextFreeCheck_ = written_ + kFreeSpaceCheckInterval;
    }
    // The bound: a small compressed file must not fill the temporary volume.
    if (!SpillMayGrow(written_, size, freeEstimate_)) {
        return E_ABORT;
    }
    DWORD put = 0;
    if (!WriteFile(file_, data, size, &put, nullptr)) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    if (put != size) {
        return E_FAIL;
    }
    written_ += size;
    // Cannot wrap below zero, because SpillMayGrow has just confirmed that size plus the reserve
    // is available.
    freeEstimate_ -= size;
    if (processed != nullptr) {
        *processed = size;
    }
    return S_OK;
}

HRESULT EntrySinkStream::QueryInterface(REFIID iid, void** out)
{
    return AnswerOutStream(this, iid, out);
}

HRESULT EntrySinkStream::Write(const void* data, UINT32 size, UINT32* processed)
{
    if (processed != nullptr) {
        *processed = 0;
    }
    // Asked before the empty-write test, so even a zero-byte write can notice a cancel.
    if (cancel_ != nullptr && cancel_(user_) != 0) {
        cancelled = true;
        return E_ABORT;
    }
    if (size == 0) {
        return S_OK;
    }
    // A limit of 0 means none. A block that would cross the limit is refused whole: with limit 100
    // and 60 written, 40 bytes pass and 41 set limitHit.
    if (limit_ != 0 && (limit_ < written_ || limit_ - written_ < size)) {
        limitHit = true;
        return E_ABORT;
    }
    // Any nonzero answer from the host counts as a cancel, so the flags tell the caller which kind
    // of E_ABORT occurred.
    if (write_(user_, data, size) != 0) {
        cancelled = true;
        return E_ABORT;
    }
    written_ += size;
    if (processed != nullptr) {
        *processed = size;
    }
    return S_OK;
}

} // namespace lorva::arch
