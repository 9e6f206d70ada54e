// The largest picture of an icon file as a GDI+ bitmap for the current image, with a parser for
// PNG-compressed entries when WIC cannot decode the icon.
#include <vector>

#include "framework/platform/ComPtr.h"
#include "imaging/ExtensionPredicates.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/IconDirectory.h"
#include "imaging/ImageLibrary.h"
#include "imaging/MultiFrameDecoders.h"
#include "imaging/WicDecode.h"

namespace lorva {

namespace {

// An icon file starts with a 6-byte header, so anything shorter cannot hold a directory.
constexpr uint64_t kIconFileMin = 6;
// The upper limit also keeps the size within the DWORD that a single ReadFile call takes.
constexpr uint64_t kIconFileMax = 64 * kMiB;

// Picks the frame by measured area, since the largest picture can stand anywhere in an icon. With
// frames of 16 × 16, 48 × 48 and 32 × 32, the areas 256, 2304 and 1024 select index 1.
Gdiplus::Bitmap* LargestFrameBitmap(IWICBitmapDecoder* decoder, IWICImagingFactory* factory)
{
    UINT count = 0;
    if (!decoder || FAILED(decoder->GetFrameCount(&count)))
        return nullptr;
    uint64_t bestArea = 0;
    UINT best = 0;
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IWICBitmapFrameDecode> frame;
        UINT w = 0, h = 0;
        // A frame that cannot be read is passed over, so one bad entry does not cost the others.
        if (FAILED(decoder->GetFrame(i, frame.Put())) || !frame || FAILED(frame->GetSize(&w, &h)))
            continue;
        const uint64_t area = static_cast<uint64_t>(w) * h;
        // The strict comparison keeps the first of equally large frames and never selects an empty
        // one; `bestArea` still 0 after the loop means no usable frame.
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    if (bestArea == 0)
        return nullptr;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(decoder->GetFrame(best, frame.Put())) || !frame)
        return nullptr;
    return BitmapFromWicSource(factory, frame.Get());
}

bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>& bytes)
{
    // Sharing only for reading makes the open fail while another handle has the file open for
    // writing.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = false;
    LARGE_INTEGER size{};
    // The size is compared as unsigned, and the buffer is allocated only after both limits hold.
    if (GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) >= kIconFileMin &&
        static_cast<uint64_t>(size.QuadPart) <= kIconFileMax && TryAllocatePixels(bytes, size.QuadPart)) {
        DWORD read = 0;
        // A short read counts as failure, so the parser never sees a buffer whose tail was not
        // filled from the file.
        ok = ReadFile(file, bytes.data(), static_cast<DWORD>(size.QuadPart), &read, nullptr) &&
             read == static_cast<DWORD>(size.QuadPart);
    }
    CloseHandle(file);
    return ok;
}

} // namespace

Gdiplus::Bitmap* LoadIcoPngEntryBitmap(const uint8_t* data, size_t size, IWICImagingFactory* factory)
{
    IconPngEntry entry;
    if (!factory || !FindLargestIconPngEntry(data, size, entry))
        return nullptr;
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    // FindLargestIconPngEntry has checked that offset and size lie within the data, so the pointer
    // arithmetic stays inside the block. The entry's bytes form a complete PNG stream, whose one
    // picture is frame 0.
    if (!CreateWicDecoderFromMemory(factory, data + entry.offset, static_cast<size_t>(entry.size), decoder.Put(),
                                    &GUID_ContainerFormatPng) ||
        FAILED(decoder->GetFrame(0, frame.Put())) || !frame)
        return nullptr;
    return BitmapFromWicSource(factory, frame.Get());
}

Gdiplus::Bitmap* LoadIcoBitmapFile(const std::wstring& path)
{
    IWICImagingFactory* factory = SharedWicFactory();
    if (!factory || !IsIcoExtension(path))
        return nullptr;
    try {
        {
            // The inner block releases the decoder before the fallback opens the same file again.
            // The fallback runs both when WIC cannot open the icon and when no frame gave a
            // bitmap.
            ComPtr<IWICBitmapDecoder> decoder;
            if (CreateWicDecoderFromFile(factory, path, decoder.Put()))
                if (Gdiplus::Bitmap* bitmap = LargestFrameBitmap(decoder.Get(), factory))
                    return bitmap;
        }
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(path, bytes))
            return nullptr;
        return LoadIcoPngEntryBitmap(bytes.data(), bytes.size(), factory);
    } catch (const std::exception&) {
        return nullptr;
    }
}

Gdiplus::Bitmap* LoadIcoBitmapMemory(const uint8_t* data, size_t size, const std::wstring& nameHint)
{
    IWICImagingFactory* factory = SharedWicFactory();
    if (!factory || !data || size == 0 || !IsIcoExtension(nameHint))
        return nullptr;
    {
        ComPtr<IWICBitmapDecoder> decoder;
        if (CreateWicDecoderFromMemory(factory, data, size, decoder.Put()))
            if (Gdiplus::Bitmap* bitmap = LargestFrameBitmap(decoder.Get(), factory))
                return bitmap;
    }
    // Works on the caller's block directly, so the file size limits above do not apply here.
    return LoadIcoPngEntryBitmap(data, size, factory);
}

} // namespace lorva
