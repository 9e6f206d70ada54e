/*
 * Adapts the Windows OCR layer to the table of functions that a text-recognition provider offers.
 * A caller probes, opens a session, recognises with it on the same thread, gives each result back
 * through FreeResult and closes the session. Recognition checks the request, premultiplies the
 * picture into a buffer of its own, runs the engine and translates its code into the provider's.
 * Exceptions in that step are turned into a failure code before they reach the caller.
 */
#include "screentools/ocr/WindowsOcrProvider.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "imaging/PixelMath.h"
#include "screentools/ocr/WindowsOcr.h"

namespace lorva {
namespace {

struct Session {
    // Set by Open and compared on each recognition, which refuses a call from another thread.
    DWORD thread = 0;
};

// The result record with the text it points to, in one allocation the provider owns.
struct OwnedResult {
    // Its text pointer leads into the string below, so a filled object must not be copied or
    // moved.
    OcrResult record = {};
    std::wstring text;
};

bool CancelSaysStop(const OcrRequest* request)
{
    return request->cancel != nullptr && request->cancel(request->user) != 0;
}

// `user` is the request itself, not the request's own `user`, which CancelSaysStop passes on.
bool PollCancel(void* user)
{
    return CancelSaysStop(static_cast<const OcrRequest*>(user));
}

int Probe()
{
    if (!WindowsRuntimeAvailable()) {
        return kOcrUnavailable;
    }
    // The probe's numbers 0, 3 and 6 are passed on unchanged as provider codes.
    return WindowsOcrProbeEngine();
}

int Open(void** session)
{
    if (session == nullptr) {
        return kOcrBadRequest;
    }
    *session = nullptr;
    // Open has no exception handler, so the allocation reports failure by a null pointer.
    Session* made = new (std::nothrow) Session;
    if (made == nullptr) {
        return kOcrFailed;
    }
    made->thread = GetCurrentThreadId();
    *session = made;
    return kOcrOk;
}

int RecognizeChecked(void* session, const OcrRequest* request, OcrResult** result)
{
    if (result == nullptr) {
        return kOcrBadRequest;
    }
    *result = nullptr;
    // The order matters: each pointer is tested before it is read, and the request's size before
    // its image.
    if (session == nullptr || static_cast<Session*>(session)->thread != GetCurrentThreadId() || request == nullptr ||
        request->size < kOcrRequestSize || !IsValidOcrImage(request->image)) {
        return kOcrBadRequest;
    }
    // The engine follows the user profile's languages, so a named language is refused rather than
    // ignored; null and empty both mean none.
    if (request->features != 0 || (request->language != nullptr && request->language[0] != L'\0')) {
        return kOcrUnsupported;
    }
    if (CancelSaysStop(request)) {
        return kOcrCancelled;
    }
    const ImageDescriptor& image = request->image;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> premultiplied(rowBytes * image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        if (CancelSaysStop(request)) {
            return kOcrCancelled;
        }
        const uint8_t* source = image.pixels + static_cast<size_t>(image.stride) * y;
        uint8_t* target = premultiplied.data() + rowBytes * y;
        for (uint32_t x = 0; x < image.width; ++x) {
            PremultiplyPixel(source + 4 * x, target + 4 * x);
        }
    }
    std::wstring text;
    const int code = WindowsOcrRecognize(premultiplied.data(), static_cast<int32_t>(image.width),
                                         static_cast<int32_t>(image.height), static_cast<int32_t>(rowBytes), &text,
                                         PollCancel, const_cast<OcrRequest*>(request));
    // Asked again whatever the engine returned, so a cancel also wins over a recognition that
    // completed meanwhile.
    if (CancelSaysStop(request)) {
        return kOcrCancelled;
    }
    if (code == kWindowsOcrNoEngine) {
        return kOcrNoLanguage;
    }
    if (code != kWindowsOcrOk) {
        return kOcrFailed;
    }
    OwnedResult* owned = new OwnedResult;
    // Moved before c_str() is taken: a short string can live inside the object, so its address may
    // change with the move.
    owned->text = std::move(text);
    owned->record.size = sizeof(OcrResult);
    owned->record.text = owned->text.c_str();
    owned->record.provider0 = 0;
    // Lets FreeResult find the whole allocation from the record alone.
    owned->record.provider1 = owned;
    *result = &owned->record;
    return kOcrOk;
}

int Recognize(void* session, const OcrRequest* request, OcrResult** result)
{
    try {
        return RecognizeChecked(session, request, result);
    } catch (...) {
        // The output was set to null at the start and is filled last, so a failure leaves no
        // half-built result.
        return kOcrFailed;
    }
}

void FreeResult(void*, OcrResult* result)
{
    // Frees the text together with the record, so the caller must have copied the text by then.
    if (result != nullptr) {
        delete static_cast<OwnedResult*>(result->provider1);
    }
}

void Close(void* session)
{
    delete static_cast<Session*>(session);
}

// Filled by position, so the entries have to follow the order of the table's declaration.
const OcrProviderTable kTable = {
    sizeof(OcrProviderTable), 0, L"windows", 0, 0, Probe, Open, Recognize, FreeResult, Close,
};

}  // namespace

const OcrProviderTable* WindowsOcrProviderTable()
{
    return &kTable;
}

}  // namespace lorva
