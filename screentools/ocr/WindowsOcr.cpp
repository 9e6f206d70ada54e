/*
 * Drives the runtime's OCR objects from a block of pixels to a string of lines. A call checks its
 * input, enters an apartment, gets an engine, copies the rows into a runtime buffer, makes a
 * bitmap of it, starts the asynchronous recognition and polls it until it ends. The runtime's
 * functions are looked up while the program runs, so their absence becomes an error code.
 * Interface pointers are declared after the apartment object and are therefore released before it
 * is left. The engine's statics are the state that calls share, guarded by a mutex.
 */
#include "screentools/ocr/WindowsOcr.h"

#include <windows.h>

#include <cstring>
#include <mutex>

#include "framework/platform/ComPtr.h"
#include "framework/platform/DynamicApi.h"
#include "screentools/ocr/WindowsOcrAbi.h"

namespace lorva {
namespace {

using namespace lorva::winrt;

constexpr int kRoInitMultithreaded = 1;

// The Windows Runtime string of a literal, deleted on scope exit.
class RuntimeString {
public:
    // Reports no error itself: a missing function or a failed creation leaves Get() null, which
    // GetFactory turns into E_OUTOFMEMORY.
    explicit RuntimeString(const wchar_t* text)
    {
        DynamicApi::WinRtFunctions functions;
        DynamicApi::LoadWinRtFunctions(&functions);
        // Kept so that the destructor needs no second look-up.
        remove_ = functions.windowsDeleteString;
        if (functions.windowsCreateString != nullptr &&
            FAILED(functions.windowsCreateString(text, static_cast<UINT32>(std::wcslen(text)), &string_))) {
            string_ = nullptr;
        }
    }
    ~RuntimeString()
    {
        if (string_ != nullptr && remove_ != nullptr) {
            remove_(string_);
        }
    }
    // A copy would delete the same handle twice.
    RuntimeString(const RuntimeString&) = delete;
    RuntimeString& operator=(const RuntimeString&) = delete;
    HSTRING Get() const { return string_; }

private:
    HSTRING string_ = nullptr;
    DynamicApi::WindowsDeleteStringFn remove_ = nullptr;
};

// A string the runtime handed out, deleted on scope exit.
class ReturnedString {
public:
    ReturnedString() = default;
    ~ReturnedString()
    {
        DynamicApi::WinRtFunctions functions;
        if (string_ != nullptr && SUCCEEDED(DynamicApi::LoadWinRtFunctions(&functions))) {
            functions.windowsDeleteString(string_);
        }
    }
    ReturnedString(const ReturnedString&) = delete;
    ReturnedString& operator=(const ReturnedString&) = delete;
    // For one use per object: a second string written here would replace the first without
    // deleting it, so CollectLines makes a new object for each line.
    HSTRING* Put() { return &string_; }
    // Takes the length from the runtime and does not look for a terminator. A null handle is how
    // the runtime represents an empty string, so it adds nothing and is no error.
    void AppendTo(std::wstring& out) const
    {
        auto raw = DynamicApi::WindowsGetStringRawBuffer();
        if (string_ == nullptr || raw == nullptr) {
            return;
        }
        UINT32 length = 0;
        const wchar_t* chars = raw(string_, &length);
        if (chars != nullptr) {
            out.append(chars, length);
        }
    }

private:
    HSTRING string_ = nullptr;
};

// The multithreaded apartment for one call; left again only when this call entered it.
class MultithreadedApartment {
public:
    MultithreadedApartment()
    {
        DynamicApi::WinRtFunctions functions;
        if (SUCCEEDED(DynamicApi::LoadWinRtFunctions(&functions))) {
            const HRESULT hr = functions.roInitialize(kRoInitMultithreaded);
            // S_FALSE, for a thread already in this apartment, is a success too and has to be
            // balanced. A failure such as RPC_E_CHANGED_MODE, on a thread in a single-threaded
            // apartment, must not be; the work then goes on in the apartment the thread has.
            if (SUCCEEDED(hr)) {
                leave_ = functions.roUninitialize;
            }
        }
    }
    ~MultithreadedApartment()
    {
        if (leave_ != nullptr) {
            leave_();
        }
    }
    MultithreadedApartment(const MultithreadedApartment&) = delete;
    MultithreadedApartment& operator=(const MultithreadedApartment&) = delete;

private:
    DynamicApi::RoUninitializeFn leave_ = nullptr;
};

// `iid` has to be the identifier of T, because the cast to void** hides any mismatch. E_NOTIMPL
// means that the runtime's activation function was not found.
template <class T>
HRESULT GetFactory(const wchar_t* className, const GUID& iid, ComPtr<T>& out)
{
    auto getFactory = DynamicApi::RoGetActivationFactory();
    if (getFactory == nullptr) {
        return E_NOTIMPL;
    }
    RuntimeString name(className);
    if (name.Get() == nullptr) {
        return E_OUTOFMEMORY;
    }
    return getFactory(name.Get(), iid, reinterpret_cast<void**>(out.Put()));
}

// The engine's statics, made once and kept for the life of the process (they are agile; releasing
// them at exit could run after the runtime is gone).
HRESULT EngineStatics(IOcrEngineStaticsAbi** out)
{
    static std::mutex lock;
    static IOcrEngineStaticsAbi* statics = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    // A failed attempt leaves the pointer null, so the next call tries again.
    if (statics == nullptr) {
        ComPtr<IOcrEngineStaticsAbi> made;
        const HRESULT hr = GetFactory(kOcrEngineClass, kIID_OcrEngineStatics, made);
        if (FAILED(hr)) {
            return hr;
        }
        if (!made) {
            return E_POINTER;
        }
        // Detach hands the first reference to the static, which keeps it.
        statics = made.Detach();
    }
    // A second reference for the caller, whose ComPtr releases it without touching the shared one.
    statics->AddRef();
    *out = statics;
    return S_OK;
}

// The engine for the user profile's languages: S_OK with an engine, S_FALSE without one.
HRESULT CreateEngine(ComPtr<IOcrEngineAbi>& engine)
{
    ComPtr<IOcrEngineStaticsAbi> statics;
    HRESULT hr = EngineStatics(statics.Put());
    if (FAILED(hr)) {
        return hr;
    }
    // Having no engine for the profile's languages is a success with a null pointer here. It
    // becomes S_FALSE, which passes a FAILED test, so callers have to compare for it.
    hr = statics->TryCreateFromUserProfileLanguages(engine.Put());
    if (FAILED(hr)) {
        return hr;
    }
    return engine ? S_OK : S_FALSE;
}

// A null poll means that the call cannot be cancelled.
bool Stop(WindowsOcrCancelPoll cancel, void* user)
{
    return cancel != nullptr && cancel(user);
}

// The recognised lines, each followed by "\r\n".
HRESULT CollectLines(IOcrResultAbi* result, std::wstring& text)
{
    ComPtr<IOcrLineVectorViewAbi> lines;
    HRESULT hr = result->get_Lines(lines.Put());
    if (FAILED(hr) || !lines) {
        // A success code without an object counts as a failure too, so the pointer can be used
        // below.
        return FAILED(hr) ? hr : E_POINTER;
    }
    UINT32 count = 0;
    hr = lines->get_Size(&count);
    if (FAILED(hr)) {
        return hr;
    }
    for (UINT32 i = 0; i < count; ++i) {
        ComPtr<IOcrLineAbi> line;
        hr = lines->GetAt(i, line.Put());
        if (FAILED(hr) || !line) {
            return FAILED(hr) ? hr : E_POINTER;
        }
        ReturnedString lineText;
        hr = line->get_Text(lineText.Put());
        if (FAILED(hr)) {
            return hr;
        }
        lineText.AppendTo(text);
        text += L"\r\n";
    }
    return S_OK;
}

// Relies on WindowsOcrRecognize having checked the sizes and entered the apartment. The engine
// comes first, so a missing language is reported before any pixel is copied.
int Recognize(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, std::wstring& text,
              WindowsOcrCancelPoll cancel, void* user)
{
    ComPtr<IOcrEngineAbi> engine;
    HRESULT hr = CreateEngine(engine);
    if (FAILED(hr)) {
        return kWindowsOcrFailed;
    }
    if (hr == S_FALSE) {
        return kWindowsOcrNoEngine;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // The narrowing loses nothing, as the caller has limited the product to 32 bits.
    const UINT32 bytes = static_cast<UINT32>(rowBytes * static_cast<size_t>(height));
    ComPtr<IBufferFactoryAbi> bufferFactory;
    ComPtr<IBufferAbi> buffer;
    // A new Buffer has a capacity but a length of 0; the length has to be set for the bytes to
    // count as its content.
    if (FAILED(GetFactory(kBufferClass, kIID_BufferFactory, bufferFactory)) || !bufferFactory ||
        FAILED(bufferFactory->Create(bytes, buffer.Put())) || !buffer || FAILED(buffer->put_Length(bytes))) {
        return kWindowsOcrFailed;
    }
    ComPtr<IBufferByteAccessAbi> access;
    BYTE* target = nullptr;
    // `target` points into the buffer's own memory, so it is valid while `buffer` is held.
    if (FAILED(buffer->QueryInterface(kIID_BufferByteAccess, reinterpret_cast<void**>(access.Put()))) || !access ||
        FAILED(access->Buffer(&target)) || target == nullptr) {
        return kWindowsOcrFailed;
    }
    // Rows are packed because the bitmap call below takes a width and a height but no stride.
    for (int32_t y = 0; y < height; ++y) {
        if (Stop(cancel, user)) {
            return kWindowsOcrCancelled;
        }
        std::memcpy(target + rowBytes * static_cast<size_t>(y), pixels + static_cast<size_t>(stride) * y, rowBytes);
    }
    ComPtr<ISoftwareBitmapStaticsAbi> bitmaps;
    ComPtr<IInspectable> bitmap;
    // The alpha mode has to match the pixels, which arrive premultiplied.
    if (FAILED(GetFactory(kSoftwareBitmapClass, kIID_SoftwareBitmapStatics, bitmaps)) || !bitmaps ||
        FAILED(bitmaps->CreateCopyWithAlphaFromBuffer(buffer.Get(), kBitmapPixelFormatBgra8, width, height,
                                                      kBitmapAlphaModePremultiplied, bitmap.Put())) ||
        !bitmap) {
        return kWindowsOcrFailed;
    }
    ComPtr<IOcrResultOperationAbi> operation;
    ComPtr<IAsyncInfoAbi> info;
    // One object seen through two interfaces: `info` gives the status and takes the cancel,
    // `operation` gives the result.
    if (FAILED(engine->RecognizeAsync(bitmap.Get(), operation.Put())) || !operation ||
        FAILED(operation->QueryInterface(kIID_AsyncInfo, reinterpret_cast<void**>(info.Put()))) || !info) {
        return kWindowsOcrFailed;
    }
    bool cancelAsked = false;
    int32_t status = kAsyncStarted;
    // A cancel does not leave the loop; it is passed on, and the status is polled until the
    // operation has ended. An operation that completes in spite of it still returns its text, so a
    // caller that wants the cancel to win has to check again.
    for (;;) {
        if (FAILED(info->get_Status(&status))) {
            return kWindowsOcrFailed;
        }
        if (status != kAsyncStarted) {
            break;
        }
        if (!cancelAsked && Stop(cancel, user)) {
            info->Cancel();  // asked once; the operation still ends by itself
            cancelAsked = true;
        }
        Sleep(10);
    }
    if (status == kAsyncCanceled) {
        return kWindowsOcrCancelled;
    }
    ComPtr<IOcrResultAbi> result;
    // Results can be fetched once the operation has completed; the error status ends here as a
    // failure.
    if (status != kAsyncCompleted || FAILED(operation->GetResults(result.Put())) || !result) {
        return kWindowsOcrFailed;
    }
    std::wstring lines;
    if (FAILED(CollectLines(result.Get(), lines))) {
        return kWindowsOcrFailed;
    }
    // Reached on success alone, so with any other code the caller's string is unchanged.
    text = std::move(lines);
    return kWindowsOcrOk;
}

}  // namespace

// Just looks the functions up, without entering an apartment. A true result does not promise an
// engine, which WindowsOcrProbeEngine tests by creating one.
bool WindowsRuntimeAvailable()
{
    DynamicApi::WinRtFunctions functions;
    DynamicApi::LoadWinRtFunctions(&functions);
    return functions.roInitialize != nullptr && DynamicApi::RoGetActivationFactory() != nullptr;
}

int WindowsOcrProbeEngine()
{
    try {
        // Declared before the engine so that it is destroyed after it.
        MultithreadedApartment apartment;
        ComPtr<IOcrEngineAbi> engine;
        const HRESULT hr = CreateEngine(engine);
        if (FAILED(hr)) {
            return 6;
        }
        // These numbers are not WindowsOcrCode values: 3 means no language here, while
        // kWindowsOcrFailed is also 3.
        return hr == S_OK ? 0 : 3;
    } catch (...) {
        return 6;
    }
}

int WindowsOcrRecognize(const uint8_t* premultiplied, int32_t width, int32_t height, int32_t stride,
                        std::wstring* text, WindowsOcrCancelPoll cancel, void* user)
{
    // The 64-bit arithmetic keeps the tests themselves from overflowing. 32768 x 32768 pixels need
    // 4294967296 bytes, one more than the limit, and are refused; 32767 x 32768 need 4294836224
    // and pass.
    if (premultiplied == nullptr || width <= 0 || height <= 0 || text == nullptr ||
        static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 4 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 > 0xFFFFFFFFull) {
        return kWindowsOcrInvalid;  // the runtime's buffer has a 32-bit length
    }
    try {
        MultithreadedApartment apartment;
        return Recognize(premultiplied, width, height, stride, *text, cancel, user);
    } catch (...) {
        return kWindowsOcrFailed;
    }
}

}  // namespace lorva
