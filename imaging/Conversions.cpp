/*
 * Converts HEIF and SVG files to JPEG and PNG and writes WIC bitmaps to disk. Each conversion
 * loads its source through functions of the image library, gets a WIC bitmap from it and ends in
 * EncodeWicBitmapToFile, which encodes to a temporary path inside an atomic write. The folder
 * conversion lists its files first and then runs the single SVG conversion on each. The library
 * functions and the shared WIC factory are checked before use, and failures come back as false
 * with an optional text.
 */
#include "imaging/Conversions.h"

#include <shlobj.h>
#include <shlwapi.h>
#include <vector>
#include <windows.h>

#include "framework/platform/AtomicFileWrite.h"
#include "framework/platform/ComPtr.h"
#include "framework/text/CaseInsensitive.h"
#include "framework/vesk/FileNameFind.h"
#include "imaging/ImageLibrary.h"
#include "imaging/LibraryHandle.h"

namespace lorva {

namespace {

const wchar_t kWicUnavailable[] = L"WIC factory or bitmap unavailable.";
const wchar_t kHeifUnavailable[] = L"HEIF capability unavailable (image.dll not found).";
const wchar_t kHeifFailed[] = L"Failed to decode HEIF/HEIC file.";
const wchar_t kSvgUnavailable[] = L"SVG capability unavailable (image.dll not found).";
const wchar_t kSvgFailed[] = L"Failed to parse SVG file.";

void SetError(std::wstring* error, const wchar_t* text)
{
    if (error)
        *error = text;
}

// Writes the whole image into `path`; all objects are released before it returns.
bool EncodeInto(IWICImagingFactory* factory, IWICBitmapSource* source, const std::wstring& path,
                const GUID& containerFormat)
{
    // The encoder writes through this stream, which keeps the file open until the objects are
    // released at the end of the function.
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Put())) || !stream ||
        FAILED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)))
        return false;
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(containerFormat, nullptr, encoder.Put())) || !encoder ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)))
        return false;
    ComPtr<IWICBitmapFrameEncode> frame;
    if (FAILED(encoder->CreateNewFrame(frame.Put(), nullptr)) || !frame || FAILED(frame->Initialize(nullptr)))
        return false;
    UINT width = 0, height = 0;
    if (FAILED(source->GetSize(&width, &height)) || FAILED(frame->SetSize(width, height)))
        return false;
    // SetPixelFormat may replace this with the nearest format the encoder supports; JPEG, for
    // example, has no alpha. WriteSource then converts the source to the format that was set.
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(frame->SetPixelFormat(&format)) || FAILED(frame->WriteSource(source, nullptr)))
        return false;
    // WIC needs the frame committed before the encoder; the file is complete only after both.
    return SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
}

} // namespace

bool EncodeWicBitmapToFile(IWICBitmapSource* source, const std::wstring& outPath, const GUID& containerFormat,
                           std::wstring* error)
{
    IWICImagingFactory* factory = SharedWicFactory();
    if (!factory || !source) {
        SetError(error, kWicUnavailable);
        return false;
    }
    // The lambda's result tells the atomic write whether the temporary file was encoded in full.
    const bool written = WriteFileAtomically(outPath, [&](const std::wstring& temporary) {
        return EncodeInto(factory, source, temporary, containerFormat);
    });
    if (!written) {
        SetError(error, kEncodeFailedText);
        return false;
    }
    return true;
}

bool ConvertHeifToJpeg(const std::wstring& heifPath, const std::wstring& outPath, std::wstring* error)
{
    const ImageLibraryApi& api = ImageLib();
    IWICImagingFactory* factory = SharedWicFactory();
    if (!api.img_load_heif_file || !factory) {
        SetError(error, kHeifUnavailable);
        return false;
    }
    // The returned reference goes straight into the smart pointer, which releases it on each way
    // out; null means that decoding failed.
    ComPtr<IWICBitmap> bitmap;
    *bitmap.Put() = api.img_load_heif_file(heifPath.c_str(), factory);
    if (!bitmap) {
        SetError(error, kHeifFailed);
        return false;
    }
    return EncodeWicBitmapToFile(bitmap.Get(), outPath, GUID_ContainerFormatJpeg, error);
}

// Uses width and height only if both are at least 1. With 800 and 0, both sides come from the SVG
// itself, and no aspect ratio is worked out here. A backgroundArgb of 0 leaves the new bitmap
// unfilled.
bool ConvertSvgToPng(const std::wstring& svgPath, const std::wstring& outPath, int32_t width, int32_t height,
                     std::wstring* error, uint32_t backgroundArgb)
{
    const ImageLibraryApi& api = ImageLib();
    IWICImagingFactory* factory = SharedWicFactory();
    if (!api.img_svg_load_file || !api.img_svg_render || !api.img_svg_close || !factory) {
        SetError(error, kSvgUnavailable);
        return false;
    }
    SvgSize size{};
    // Closes the SVG through the library on each return below.
    const SvgHandleOwner svg(api.img_svg_load_file(svgPath.c_str(), &size), api.img_svg_close);
    if (!svg) {
        SetError(error, kSvgFailed);
        return false;
    }

    // Rounds a side up so that no fraction of a pixel is cut off: 100.2 gives 101, 100.0 gives 100
    // and 0.3 gives 1.
    auto ownSide = [](float side) -> UINT {
        // Written as a negation so that NaN takes the default too, along with zero and negative
        // sides.
        if (!(side > 0.0f))
            return 512;
        // Up to 2^24 a float holds whole numbers exactly, so the comparison below is reliable, and
        // the cap keeps the cast to UINT in range.
        if (side >= 16777216.0f)
            return 16777216;
        const UINT whole = static_cast<UINT>(side);
        const UINT up = static_cast<float>(whole) < side ? whole + 1 : whole;
        return up < 1 ? 1 : up;
    };
    UINT outWidth = 0, outHeight = 0;
    if (width >= 1 && height >= 1) {
        outWidth = static_cast<UINT>(width);
        outHeight = static_cast<UINT>(height);
    } else {
        outWidth = ownSide(size.width);
        outHeight = ownSide(size.height);
    }

    // WIC sizes its buffer in 32 bits: the bitmap must fit 4 GiB - 1 bytes.
    if (static_cast<uint64_t>(outWidth) * outHeight * 4 > UINT32_MAX) {
        // 32768 x 32768 pixels would need 4294967296 bytes, one more than the limit. The product
        // is formed in 64 bits, so the test itself does not wrap.
        SetError(error, kOutputTooLargeText);
        return false;
    }
    ComPtr<IWICBitmap> bitmap;
    if (FAILED(factory->CreateBitmap(outWidth, outHeight, GUID_WICPixelFormat32bppPBGRA, WICBitmapCacheOnLoad,
                                     bitmap.Put())) ||
        !bitmap) {
        SetError(error, kEncodeFailedText);
        return false;
    }
    if (backgroundArgb != 0) {
        WICRect whole{0, 0, static_cast<INT>(outWidth), static_cast<INT>(outHeight)};
        // The lock lives in this block and is released before the renderer draws into the bitmap.
        // If locking fails, the fill is skipped and the conversion goes on.
        ComPtr<IWICBitmapLock> lock;
        if (SUCCEEDED(bitmap->Lock(&whole, WICBitmapLockWrite, lock.Put())) && lock) {
            UINT stride = 0, bytes = 0;
            BYTE* data = nullptr;
            // Checks that each row holds outWidth pixels and that the last row ends inside the
            // buffer; the last row need not have the full stride.
            if (SUCCEEDED(lock->GetStride(&stride)) && SUCCEEDED(lock->GetDataPointer(&bytes, &data)) && data &&
                static_cast<uint64_t>(stride) >= static_cast<uint64_t>(outWidth) * 4 &&
                static_cast<uint64_t>(stride) * (outHeight - 1) + static_cast<uint64_t>(outWidth) * 4 <= bytes) {
                // The bytes lie in memory as blue, green, red, alpha: 0xFF204060 is written as 60
                // 40 20 FF.
                const uint8_t b = static_cast<uint8_t>(backgroundArgb);
                const uint8_t g = static_cast<uint8_t>(backgroundArgb >> 8);
                const uint8_t r = static_cast<uint8_t>(backgroundArgb >> 16);
                const uint8_t a = static_cast<uint8_t>(backgroundArgb >> 24);
                for (UINT y = 0; y < outHeight; ++y) {
                    BYTE* row = data + static_cast<size_t>(y) * stride;
                    for (UINT x = 0; x < outWidth; ++x) {
                        row[x * 4 + 0] = b;
                        row[x * 4 + 1] = g;
                        row[x * 4 + 2] = r;
                        row[x * 4 + 3] = a;
                    }
                }
            }
        }
    }
    // Drawn after the fill, so the picture lies over the background.
    api.img_svg_render(bitmap.Get(), svg.Get(), 1.0f);
    return EncodeWicBitmapToFile(bitmap.Get(), outPath, GUID_ContainerFormatPng, error);
}

// Returns the number of files converted, or -1 if the library function, the WIC factory or the
// source folder is not available. A file that fails is left out of the count and does not stop the
// rest. The work runs on the calling thread.
int32_t ConvertSvgFolderToPng(const std::wstring& sourceFolder, const std::wstring& outFolder, int32_t width,
                              int32_t height, const std::function<void(size_t done, size_t total)>& progress,
                              uint32_t backgroundArgb)
{
    if (!ImageLib().img_svg_load_file || !SharedWicFactory() || !PathFileExistsW(sourceFolder.c_str()))
        return -1;
    std::wstring folder = sourceFolder;
    if (folder.empty() || (folder.back() != L'\\' && folder.back() != L'/'))
        folder += L'\\';

    // The list is collected before any conversion, so progress can report a fixed total from the
    // first call.
    std::vector<std::wstring> files;
    {
        FileNameFind find;
        bool more = find.FindFile((folder + L"*.svg").c_str());
        bool have = more;
        while (have) {
            // Moves to the entry that is then read and tells whether another follows, so the last
            // file is still handled when this returns false.
            more = find.FindNextFile();
            const wchar_t* name = find.GetFileName();
            if (name && !find.MatchesMask(FILE_ATTRIBUTE_DIRECTORY)) {
                // On Windows the mask also tests short names, so *.svg can match a file ending in
                // .svgz; the exact extension decides.
                const wchar_t* extension = PathFindExtensionW(name);
                if (extension && EqualsIgnoringCase(extension, L".svg"))
                    files.push_back(folder + name);
            }
            have = more;
        }
    }

    // Creates missing parent folders too. The result is not checked: if the folder cannot be made,
    // the conversions fail one by one.
    SHCreateDirectoryExW(nullptr, outFolder.c_str(), nullptr);
    int32_t converted = 0;
    const size_t total = files.size();
    for (size_t i = 0; i < total; ++i) {
        const wchar_t* name = PathFindFileNameW(files[i].c_str());
        std::wstring stem = name;
        const wchar_t* extension = PathFindExtensionW(name);
        // The extension pointer lies inside name, so the difference is the stem's length: icon.svg
        // has it at 4, which leaves icon.
        if (extension && *extension)
            stem.resize(static_cast<size_t>(extension - name));
        const std::wstring output = outFolder + L"\\" + stem + L".png";
        // No error text is requested, so a failure shows only in the returned count.
        if (ConvertSvgToPng(files[i], output, width, height, nullptr, backgroundArgb))
            ++converted;
        // Reported after each file whether it was converted or not, so done reaches total.
        if (progress)
            progress(i + 1, total);
    }
    return converted;
}

} // namespace lorva
