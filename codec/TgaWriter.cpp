// Writing a bitmap as a run-length encoded 32-bit TGA file through stb_image_write.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstring>

#include "codec/ComRef.h"
#include "codec/FileHandle.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

namespace {
// stb_image_write hands over 64 bytes at a time: they are gathered into larger writes.
class FileSink {
public:
    // Keeps only a reference, so the file must outlive the sink.
    explicit FileSink(const FileHandle& file) : file_(file) {}
    void Put(const uint8_t* data, size_t size)
    {
        // A full buffer is written out only when more bytes arrive, so up to 64 KiB can wait for
        // the final Flush. With 65,530 bytes held, a 64-byte piece is split: 6 bytes fill the
        // buffer, it is flushed, and the other 58 start the next one. After a failed write the
        // remaining input is dropped.
        while (size > 0 && !failed_) {
            if (used_ == sizeof buffer_) {
                Flush();
            }
            const size_t n = size < sizeof buffer_ - used_ ? size : sizeof buffer_ - used_;
            std::memcpy(buffer_ + used_, data, n);
            used_ += n;
            data += n;
            size -= n;
        }
    }
    // False when any write failed.
    bool Flush()
    {
        if (used_ > 0 && !failed_ && !file_.Write(buffer_, static_cast<DWORD>(used_))) {
            failed_ = true;
        }
        // Emptied after a failure too; failed_ stays set, so later calls write nothing and keep
        // returning false.
        used_ = 0;
        return !failed_;
    }

private:
    const FileHandle& file_;
    uint8_t buffer_[0x10000];
    size_t used_ = 0;
    bool failed_ = false;
};

// The callback has no return value, so stb_image_write cannot learn of a failed write; the sink
// remembers it for SaveTga.
void WriteToFile(void* context, void* data, int size)
{
    if (size > 0) {
        static_cast<FileSink*>(context)->Put(static_cast<const uint8_t*>(data), static_cast<size_t>(size));
    }
}
}  // namespace

bool SaveTga(const wchar_t* path, IWICBitmapSource* source, IWICImagingFactory* factory)
{
    if (!path || !*path || !source || !factory) {
        return false;
    }
    // stb_image_write expects R,G,B,A bytes in packed rows, so the picture is converted into a
    // bitmap of its own first.
    ComRef<IWICBitmap> copy(CopyToBitmap(source, GUID_WICPixelFormat32bppRGBA, factory));
    if (!copy) {
        return false;
    }
    PackedLock lock(copy.Get(), WICBitmapLockRead | WICBitmapLockWrite);
    if (!lock.Data()) {
        return false;
    }
    const FileHandle file = FileHandle::CreateForWriting(path);
    if (!file) {
        return false;
    }
    FileSink sink(file);
    const int written = stbi_write_tga_to_func(WriteToFile, &sink, static_cast<int>(lock.Width()),
                                               static_cast<int>(lock.Height()), 4, lock.Data());
    // Flush comes first so that the buffered tail reaches the file before success is judged.
    return sink.Flush() && written != 0;
}

}  // namespace ImgCodec
