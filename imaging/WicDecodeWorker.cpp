/*
 * Turns a picture file or an in-memory picture into a GDI+ bitmap by way of WIC. The two entry
 * functions refuse empty input and fill a request that only borrows the caller's pointer. The
 * worker writes size, pixels and the ok flag back into that request, and the bitmap is built from
 * it after the thread has stopped, so the fields need no lock.
 */
#include "imaging/WicDecodeWorker.h"

#include <wincodec.h>

#include "framework/platform/ComPtr.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/PixelMath.h"
#include "imaging/WicDecode.h"

namespace lorva {

namespace fmt {

void WicDecodeWorker::Run()
{
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    {
        // The inner scope releases the COM pointers before CoUninitialize below; released later,
        // they would call into an apartment already torn down.
        ComPtr<IWICImagingFactory> factory;
        if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                       reinterpret_cast<void**>(factory.Put()))) &&
            factory) {
            ComPtr<IWICBitmapDecoder> decoder;
            bool haveDecoder = false;
            if (request_.data && request_.size) {
                haveDecoder = request_.size <= kMaxMemoryBlock &&
                              CreateWicDecoderFromMemory(factory.Get(), request_.data, request_.size, decoder.Put());
            } else if (request_.path) {
                haveDecoder = CreateWicDecoderFromFile(factory.Get(), request_.path, decoder.Put());
            }
            ComPtr<IWICBitmapFrameDecode> frame;
            ImageFrame decoded;
            if (haveDecoder && SUCCEEDED(decoder->GetFrame(0, frame.Put())) && frame &&
                DecodeOrientedFrame(factory.Get(), frame.Get(), decoded)) {
                request_.width = static_cast<uint32_t>(decoded.width);
                request_.height = static_cast<uint32_t>(decoded.height);
                request_.pixels = std::move(decoded.pixels);
                request_.ok = true;
            }
        }
    }
    // S_FALSE means COM was already initialised on this thread and still has to be balanced; a
    // failed call must not be.
    if (com == S_OK || com == S_FALSE)
        CoUninitialize();
}

} // namespace fmt

Gdiplus::Bitmap* RunWicDecodeWorker(WicDecodeRequest& request)
{
    {
        fmt::WicDecodeWorker worker(request);
        if (FAILED(worker.Start(false)))
            return nullptr;
        // Waits without a time limit, because the worker refers to the caller's request and reads
        // the caller's path or data through raw pointers.
        worker.Stop(INFINITE, false);
    }
    if (!request.ok || request.width == 0 || request.height == 0 || request.pixels.empty())
        return nullptr;
    return BitmapFromBgra(request.width, request.height, request.pixels.data());
}

Gdiplus::Bitmap* DecodeFileBitmapWic(const std::wstring& path)
{
    if (path.empty())
        return nullptr;
    WicDecodeRequest request;
    request.path = path.c_str();
    return RunWicDecodeWorker(request);
}

Gdiplus::Bitmap* DecodeMemoryBitmapWic(const uint8_t* data, size_t size)
{
    if (!data || size == 0 || size > kMaxMemoryBlock)
        return nullptr;
    WicDecodeRequest request;
    request.data = data;
    request.size = size;
    return RunWicDecodeWorker(request);
}

} // namespace lorva
