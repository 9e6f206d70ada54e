/*
 * Finds and creates the output folder for test pictures, copies screen areas into packed pixels
 * and encodes pixels as PNG. A captured buffer carries no size of its own, so the caller passes
 * its width, its height and a stride of width * 4 on to the encoder. Failures come back as false
 * or an empty vector.
 */
#include "support/Artifacts.h"

#include <wincodec.h>

#include "framework/platform/GdiHolders.h"
#include "framework/platform/ComPtr.h"

namespace lorva::test {


std::wstring ArtifactsFolder()
{
    wchar_t build[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(L"LORVA_BUILD_DIR", build, MAX_PATH);
    // A result of MAX_PATH or more is the size the value would need, not a copied length, so an
    // overlong value falls back to the current folder as an unset one does.
    std::wstring folder = length > 0 && length < MAX_PATH ? std::wstring(build, length) : std::wstring(L".");
    for (wchar_t& c : folder) {
        if (c == L'/') c = L'\\';
    }
    // The build folder is a Unix path; Wine shows the Unix root as drive Z:.
    if (!folder.empty() && folder[0] == L'\\') folder = L"Z:" + folder;
    // CreateDirectoryW makes one level at a time, so this folder must come before its child. For
    // an existing folder the call fails, which does no harm.
    folder += L"\\tests";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\artifacts";
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder + L"\\";
}

bool SaveBgrxAsPng(const std::wstring& path, const BYTE* pixels, int width, int height, int stride)
{
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return false;
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool written = false;
    {
        // These holders live in an inner scope so that their interfaces are released before
        // CoUninitialize runs.
        ComPtr<IWICImagingFactory> factory;
        ComPtr<IWICStream> stream;
        ComPtr<IWICBitmapEncoder> encoder;
        ComPtr<IWICBitmapFrameEncode> frame;
        WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
        // The chain stops at the first failure. SetPixelFormat may replace the format with one the
        // encoder prefers, and the comparison then refuses to write the bytes under a wrong
        // layout.
        written = SUCCEEDED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IWICImagingFactory, reinterpret_cast<void**>(factory.Put()))) &&
                  SUCCEEDED(factory->CreateStream(stream.Put())) &&
                  SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
                  SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.Put())) &&
                  SUCCEEDED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) &&
                  SUCCEEDED(encoder->CreateNewFrame(frame.Put(), nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
                  SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
                  IsEqualGUID(format, GUID_WICPixelFormat32bppBGR) &&
                  SUCCEEDED(frame->WritePixels(height, stride, stride * height, const_cast<BYTE*>(pixels))) &&
                  SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
    }
    if (SUCCEEDED(init)) ::CoUninitialize();
    return written;
}

std::vector<BYTE> CaptureScreenRect(const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0) return {};
    WindowDc screen(nullptr);
    DibCanvas canvas(screen.Get(), width, height);
    if (!canvas || !::BitBlt(canvas.Dc(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY)) return {};
    ::GdiFlush();
    // GDI batches its drawing, hence the flush before the bits are read. Rows of 4-byte pixels
    // need no padding: 3 by 2 pixels give 24 bytes.
    return std::vector<BYTE>(canvas.Bits(), canvas.Bits() + static_cast<size_t>(width) * height * 4);
}

} // namespace lorva::test
