/*
 * Turns raw BGRA pages into the bytes of a finished picture file, entirely in memory. A WIC
 * encoder for the requested container writes into a growable memory stream; each page is wrapped
 * as a bitmap, written as one frame and committed, then the encoder itself is committed and the
 * stream copied into the returned vector. The order matters: frames are committed before the
 * encoder, and the stream is read only after both.
 */
#include "support/WicEncoder.h"

#include <wincodec.h>

#include "framework/platform/ComPtr.h"

namespace lorva::test {

std::vector<uint8_t> EncodeWic(const GUID& container, const std::vector<BgraPage>& pages)
{
    // The caller's thread may already be in an apartment of either kind; the encoder works in both.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IWICImagingFactory),
                                reinterpret_cast<void**>(factory.Put())))) {
        return {};
    }
    ComPtr<IStream> stream;
    // With a null handle and TRUE the stream allocates its own global memory and frees it when the
    // last reference goes.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.Put()))) {
        return {};
    }
    ComPtr<IWICBitmapEncoder> encoder;
    if (FAILED(factory->CreateEncoder(container, nullptr, encoder.Put())) ||
        FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache))) {
        return {};
    }
    for (const BgraPage& page : pages) {
        // The product is taken in 64 bits because WIC wants a 32-bit size: 65536 × 65536 × 4 would
        // wrap to 0 in 32 bits.
        const uint64_t bytes = uint64_t(page.width) * page.height * 4;
        if (page.bgra == nullptr || bytes == 0 || bytes > 0xFFFFFFFFu) {
            return {};
        }
        ComPtr<IWICBitmap> bitmap;
        if (FAILED(factory->CreateBitmapFromMemory(page.width, page.height, GUID_WICPixelFormat32bppBGRA,
                                                   page.width * 4, static_cast<UINT>(bytes),
                                                   const_cast<BYTE*>(page.bgra), bitmap.Put()))) {
            return {};
        }
        ComPtr<IWICBitmapFrameEncode> frame;
        ComPtr<IPropertyBag2> options;
        if (FAILED(encoder->CreateNewFrame(frame.Put(), options.Put())) || FAILED(frame->Initialize(options.Get())) ||
            FAILED(frame->SetSize(page.width, page.height))) {
            return {};
        }
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
        // The format is an in/out argument: the encoder replaces it with the nearest one it
        // supports, as JPEG must, having no alpha.
        frame->SetPixelFormat(&format);
        if (FAILED(frame->WriteSource(bitmap.Get(), nullptr)) || FAILED(frame->Commit())) {
            return {};
        }
    }
    if (FAILED(encoder->Commit())) {
        return {};
    }
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) {
        return {};
    }
    std::vector<uint8_t> out(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    ULONG read = 0;
    // Encoding leaves the stream position behind the written data, so reading has to start from
    // the beginning again.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (FAILED(stream->Read(out.data(), static_cast<ULONG>(out.size()), &read)) || read != out.size()) {
        return {};
    }
    return out;
}

}  // namespace lorva::test
