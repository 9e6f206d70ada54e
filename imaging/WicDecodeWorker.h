// One WIC decode on a thread of its own in the multithreaded apartment, with its own factory, while the
// calling (UI) thread waits. Only the request's plain fields cross between the threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <windows.h>
#include <gdiplus.h>

#include "framework/vesk/Thread.h"

namespace lorva {

struct WicDecodeRequest {
    const wchar_t* path = nullptr;
    const uint8_t* data = nullptr;   // with size, wins over the path
    size_t size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool ok = false;
    std::vector<uint8_t> pixels;     // B, G, R, A, straight alpha, rows packed
};

namespace fmt {

class WicDecodeWorker : public Vesk::CThread {
public:
    explicit WicDecodeWorker(WicDecodeRequest& request) : request_(request) {}

protected:
    void Run() override;

private:
    WicDecodeRequest& request_;
};

} // namespace fmt

// Decodes the request on a worker thread and returns a new GDI+ bitmap (owned by the caller) or null.
Gdiplus::Bitmap* RunWicDecodeWorker(WicDecodeRequest& request);
Gdiplus::Bitmap* DecodeFileBitmapWic(const std::wstring& path);
Gdiplus::Bitmap* DecodeMemoryBitmapWic(const uint8_t* data, size_t size);

} // namespace lorva
