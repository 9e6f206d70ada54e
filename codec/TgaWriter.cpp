// Writing a bitmap as a run-length encoded 32-bit TGA file through stb_image_write.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <cstdio>

#include "codec/ComRef.h"
#include "codec/StillDecoders.h"
#include "codec/WicBitmaps.h"

namespace ImgCodec {

namespace {
struct FileSink {
    FILE* file;
    bool failed;
};

void WriteToFile(void* context, void* data, int size)
{
    auto* sink = static_cast<FileSink*>(context);
    if (size > 0 && std::fwrite(data, 1, static_cast<size_t>(size), sink->file) != static_cast<size_t>(size)) {
        sink->failed = true;
    }
}
}  // namespace

bool SaveTga(const wchar_t* path, IWICBitmapSource* source, IWICImagingFactory* factory)
{
    if (!path || !*path || !source || !factory) {
        return false;
    }
    ComRef<IWICBitmap> copy(CopyToBitmap(source, GUID_WICPixelFormat32bppRGBA, factory));
    if (!copy) {
        return false;
    }
    PackedLock lock(copy.Get(), WICBitmapLockRead | WICBitmapLockWrite);
    if (!lock.Data()) {
        return false;
    }
    FILE* file = nullptr;
    if (_wfopen_s(&file, path, L"wb") != 0 || !file) {
        return false;
    }
    FileSink sink{file, false};
    const int written = stbi_write_tga_to_func(WriteToFile, &sink, static_cast<int>(lock.Width()),
                                               static_cast<int>(lock.Height()), 4, lock.Data());
    const bool closed = std::fclose(file) == 0;
    return written != 0 && !sink.failed && closed;
}

}  // namespace ImgCodec
