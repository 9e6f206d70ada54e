// Reading EXIF properties through GDI+ and the panel's reader thread (see ExifRead.h).
#include "viewer/infopanel/ExifRead.h"

#include <objbase.h>
#include <shlwapi.h>

#include <climits>
#include <cstring>

#include "framework/platform/ComPtr.h"

namespace lorva {
namespace {

// GDI+'s frame dimensions, in the order the rows look at them: time, page, resolution.
constexpr GUID kFrameDimensions[3] = {
    {0x6aedbd6d, 0x3fb5, 0x418a, {0x83, 0xa6, 0x7f, 0x45, 0x22, 0x9d, 0xc8, 0x72}},
    {0x7462dc86, 0x6180, 0x4c7e, {0x8e, 0x3f, 0xee, 0x73, 0x33, 0xa7, 0xa4, 0x83}},
    {0x84236f7b, 0x3bd3, 0x428f, {0x8d, 0xab, 0x4e, 0xa1, 0x43, 0x9c, 0xa3, 0x15}},
};

// A property item larger than this is not read: no row shows that much, and the size comes from the file.
constexpr UINT kMaxPropertyBytes = 64 * 1024;

// Asks GDI+ for the record's size, reads the whole record into a local buffer and copies the value
// out, so that `out` does not point into memory that ends with this call. A tag the image does not
// have gives false, which the caller simply skips.
bool ReadItem(Gdiplus::Image& image, PROPID id, ExifProperty& out)
{
    const UINT size = image.GetPropertyItemSize(id);
    // The size covers the PropertyItem record and the value behind it, so anything smaller than
    // the record cannot be valid.
    if (size < sizeof(Gdiplus::PropertyItem) || size > kMaxPropertyBytes) {
        return false;
    }
    // 8-byte aligned and zero-filled: GDI+ writes the item record at the start.
    std::vector<uint64_t> buffer((size + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
    auto* item = reinterpret_cast<Gdiplus::PropertyItem*>(buffer.data());
    if (image.GetPropertyItem(id, size, item) != Gdiplus::Ok) {
        return false;
    }
    // The value must lie inside the buffer GDI+ filled.
    const uint8_t* begin = reinterpret_cast<const uint8_t*>(buffer.data());
    const uint8_t* end = begin + size;
    const uint8_t* value = static_cast<const uint8_t*>(item->value);
    // The pointer is checked against both ends before the subtraction, so end - value cannot be
    // negative. The length is compared with the remaining bytes rather than added to the pointer,
    // which could overflow.
    if (item->length == 0 || value == nullptr || value < begin || value > end ||
        item->length > static_cast<ULONG>(end - value)) {
        return false;
    }
    out.id = item->id;
    out.type = item->type;
    out.value.assign(value, value + item->length);
    return true;
}

}  // namespace

bool ExifSource::SameAs(const ExifSource& other) const
{
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::None:
        return true;
    case Kind::File:
        // Size and write time belong to the identity, so a file saved again under the same path
        // counts as a new source and an older result is not taken for it.
        return path == other.path && size == other.size && lastWrite == other.lastWrite;
    case Kind::Memory:
        return bytes == other.bytes;
    }
    return false;
}

ExifSource ChooseExifSource(const FileInformationInputs& inputs, const std::optional<FileStamp>& stamp)
{
    ExifSource source;
    const ArchiveEntryRecord& archive = inputs.archive;
    // An archive entry always returns from this block. When its bytes are absent, empty or over
    // the limit it gets no source, and its path is never tried as a file on disk.
    if (archive.isArchiveEntry) {
        if (archive.bytes && !archive.bytes->empty() && archive.bytes->size() <= kExifByteLimit) {
            source.kind = ExifSource::Kind::Memory;
            source.bytes = archive.bytes;
            source.size = archive.bytes->size();
        }
        return source;
    }
    if (inputs.path.empty() || (stamp && stamp->size > kExifByteLimit)) {
        return source;
    }
    source.kind = ExifSource::Kind::File;
    source.path = inputs.path;
    // Without a stamp the file is still chosen by its path alone; size and lastWrite keep their
    // initial values.
    if (stamp) {
        source.size = stamp->size;
        source.lastWrite = stamp->lastWrite;
    }
    return source;
}

ExifProperties ReadExifProperties(Gdiplus::Image& image)
{
    ExifProperties properties;
    for (uint32_t tag : ExifTagsShown()) {
        ExifProperty item;
        // Missing tags leave no gap in items, so a property is identified by its id and not by its
        // position.
        if (ReadItem(image, tag, item)) {
            properties.items.push_back(std::move(item));
        }
    }
    const UINT count = image.GetFrameDimensionsCount();
    // The array below holds 16 entries and GDI+ writes `count` of them, so a larger count must not
    // reach the call.
    if (count > 0 && count <= 16) {
        GUID dimensions[16];
        if (image.GetFrameDimensionsList(dimensions, count) == Gdiplus::Ok) {
            for (UINT i = 0; i < count; ++i) {
                for (size_t k = 0; k < 3; ++k) {
                    if (IsEqualGUID(dimensions[i], kFrameDimensions[k])) {
                        // The slot follows the order of kFrameDimensions, whatever order the image
                        // lists them in; an unknown dimension changes nothing.
                        properties.frameCounts[k] = image.GetFrameCount(&dimensions[i]);
                    }
                }
            }
        }
    }
    return properties;
}

// Returns nothing when the image cannot be opened. An image that opens but has none of the tags
// still gives a value, with an empty item list.
std::optional<ExifProperties> ReadExifProperties(const ExifSource& source)
{
    switch (source.kind) {
    case ExifSource::Kind::None:
        return std::nullopt;
    case ExifSource::Kind::File: {
        // GDI+ keeps the file open as long as the bitmap lives. As a local it releases the file on
        // return, so the panel does not hold up a later rename or delete.
        Gdiplus::Bitmap bitmap(source.path.c_str(), FALSE);
        if (bitmap.GetLastStatus() != Gdiplus::Ok) {
            return std::nullopt;
        }
        return ReadExifProperties(bitmap);
    }
    case ExifSource::Kind::Memory: {
        // The stream takes its length as a UINT, so a larger size would be cut short by the cast.
        if (!source.bytes || source.bytes->empty() || source.bytes->size() > UINT_MAX) {
            return std::nullopt;
        }
        ComPtr<IStream> stream(SHCreateMemStream(source.bytes->data(), static_cast<UINT>(source.bytes->size())));
        if (!stream) {
            return std::nullopt;
        }
        // Declared after the stream and therefore destroyed before it: GDI+ can read from the
        // stream for as long as the bitmap exists.
        Gdiplus::Bitmap bitmap(stream.Get(), FALSE);
        if (bitmap.GetLastStatus() != Gdiplus::Ok) {
            return std::nullopt;
        }
        return ReadExifProperties(bitmap);
    }
    }
    return std::nullopt;
}

ExifReader::~ExifReader()
{
    // The thread must end before the handle is closed, because Run waits on wake_.
    Stop();
    Vesk::CloseHandleAndReset(wake_);
}

// Leaves the job for the reader thread and returns without waiting for the read. started_ is used
// outside the lock here and in Stop, so both belong on the same thread.
void ExifReader::Request(const ExifSource& source, HWND notify, UINT message)
{
    {
        VeskEx::CriticalSectionLock hold(lock_);
        if (stopping_) {
            return;
        }
        // There is one slot, so a newer request replaces one still waiting. After stepping quickly
        // through ten pictures, those whose jobs were replaced in time are never read.
        pending_ = Job{source, notify, message};
        if (wake_ == nullptr) {
            // Created before the thread starts, as Run waits on it at once. It resets itself after
            // one wait, and a signal set during a read stays until the next wait, so that request
            // is not lost.
            wake_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            if (wake_ == nullptr) {
                pending_.reset();
                return;
            }
        }
    }
    if (!started_) {
        // The thread starts with the first request. If that fails, the job is dropped and started_
        // stays false, so the next request tries again.
        if (FAILED(Start(false))) {
            VeskEx::CriticalSectionLock hold(lock_);
            pending_.reset();
            return;
        }
        started_ = true;
        // The panel's rows are less urgent than the picture the UI thread decodes meanwhile.
        SetThreadPriority(GetThreadHandle(), THREAD_PRIORITY_BELOW_NORMAL);
    }
    SetEvent(wake_);
}

bool ExifReader::TakeResult(const ExifSource& source, std::optional<ExifProperties>* out)
{
    VeskEx::CriticalSectionLock hold(lock_);
    // The caller passes the source it shows now. A result for a picture already left does not
    // match and stays stored until a newer one overwrites it.
    if (!hasResult_ || !resultSource_.SameAs(source)) {
        return false;
    }
    *out = std::move(result_);
    hasResult_ = false;
    result_.reset();
    resultSource_ = ExifSource();
    // True means that the read finished, not that it succeeded: for an unreadable image *out is
    // empty.
    return true;
}

// Sets the flag under the lock, wakes the thread and waits for it. A read in progress is completed
// first, since Run looks at stopping_ only before and after it. The flag stays set, so later
// requests are dropped.
void ExifReader::Stop()
{
    {
        VeskEx::CriticalSectionLock hold(lock_);
        stopping_ = true;
        pending_.reset();
    }
    // Covers a thread that never started, and the destructor's call after an earlier Stop.
    if (!started_) {
        return;
    }
    // Must follow the flag: a thread woken earlier could find no job, go back to waiting and never
    // end.
    SetEvent(wake_);
    CThread::Stop(INFINITE, false);
    started_ = false;
}

int ExifReader::Init()
{
    // GDI+ may use COM for its codecs.
    com_ = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    return 0;
}

void ExifReader::OnExit()
{
    // Only a successful CoInitializeEx may be balanced, and S_FALSE (COM already initialised on
    // this thread) counts as one.
    if (SUCCEEDED(com_)) {
        CoUninitialize();
    }
}

void ExifReader::Run()
{
    for (;;) {
        WaitForSingleObject(wake_, INFINITE);
        Job job;
        {
            VeskEx::CriticalSectionLock hold(lock_);
            if (stopping_) {
                return;
            }
            // A wake-up can find no job: if a second request replaces the first just before the
            // lock is taken, its job is read now and its own signal wakes the loop once more.
            if (!pending_) {
                continue;
            }
            job = std::move(*pending_);
            pending_.reset();
        }
        // Read without the lock, so Request and TakeResult on the UI thread do not wait for a slow
        // file.
        std::optional<ExifProperties> properties = ReadExifProperties(job.source);
        {
            VeskEx::CriticalSectionLock hold(lock_);
            // Stop may have been called during the read; then the result is dropped and no message
            // is posted.
            if (stopping_) {
                return;
            }
            hasResult_ = true;
            resultSource_ = job.source;
            result_ = std::move(properties);
        }
        // Posted after the result is stored and the lock released, so the window's handler can
        // call TakeResult at once. The message carries no data; matching the source there decides
        // whether the result still applies.
        PostMessageW(job.notify, job.message, 0, 0);
    }
}

}  // namespace lorva
