/*
 * Carries out the capture and pin commands through the plug-in's function table. A capture is
 * asynchronous: StartScreenCapture notes its state, hides the window and passes the plug-in a
 * static callback with this object's address, and Finish later brings the window back, takes in
 * the picture and may start text recognition. The object must therefore outlive a running capture.
 * The context's capturing flag keeps a second capture from starting in between. Pin commands
 * finish within the call and share only the shown state.
 */
#include "screentools/capture/CaptureCommands.h"

#include <cstring>
#include <cwchar>

#include "imaging/PixelMath.h"
#include "imaging/StraightPixels.h"
#include "screentools/capture/CaptureHost.h"
#include "screentools/ocr/OcrCommands.h"
#include "screentools/ocr/OcrService.h"
#include "viewer/commands/CommandIds.h"

namespace lorva {
namespace {

// The clipboard, opened for the window, closed on scope exit.
class OpenClipboardScope {
public:
    // The result is remembered because only a successful open may be paired with CloseClipboard.
    explicit OpenClipboardScope(HWND window) : open_(OpenClipboard(window) != FALSE) {}
    ~OpenClipboardScope()
    {
        if (open_) {
            CloseClipboard();
        }
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool Open() const { return open_; }

private:
    bool open_;
};

// A global memory block locked for the scope.
class GlobalLockScope {
public:
    // A null handle or a failed lock leaves Data() null, and then nothing is unlocked.
    explicit GlobalLockScope(HGLOBAL memory) : memory_(memory), data_(memory ? GlobalLock(memory) : nullptr) {}
    ~GlobalLockScope()
    {
        if (data_ != nullptr) {
            GlobalUnlock(memory_);
        }
    }
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;
    const void* Data() const { return data_; }

private:
    HGLOBAL memory_;
    void* data_;
};

}  // namespace

bool PinTextFromBlock(const wchar_t* block, size_t characters, std::wstring& text)
{
    if (block == nullptr) {
        return false;
    }
    // The extra character leaves room for the NUL: a text of exactly 65536 characters has it at
    // index 65536 and passes. A longer text is refused, not cut, and text stays untouched.
    const size_t scan = characters < kMaxPinTextLength + 1 ? characters : kMaxPinTextLength + 1;
    const wchar_t* end = std::wmemchr(block, L'\0', scan);
    if (end == nullptr || end == block) {
        return false;
    }
    text.assign(block, static_cast<size_t>(end - block));
    return true;
}

bool IsUsableScreenshot(const ImageDescriptor* image)
{
    // The null and size checks come first so that no field is read from a record too short to hold
    // it. The 64-bit products matter: a width of 0x40000000 times 4 would wrap to 0 in 32 bits.
    return image != nullptr && image->size >= sizeof(ImageDescriptor) && image->pixels != nullptr &&
           image->width > 0 && image->height > 0 && uint64_t{image->stride} >= uint64_t{image->width} * 4 &&
           image->byteCount >= uint64_t{image->stride} * image->height;
}

void CaptureCommands::StartScreenCapture(UINT id)
{
    const CapturePluginTable* table = nullptr;
    // The order matters: HasCaptureCapability binds the plug-in when needed, while CaptureTable
    // only returns what is bound. A capture already running or an active annotation ends the test
    // before anything is loaded.
    if (context_.capturing || context_.AnnotationActive() || !HasCaptureCapability(kCaptureCapability) ||
        (table = CaptureTable()) == nullptr) {
        return;
    }
    const bool recognize = id == cmd::CaptureAndRecognizeText;
    if (recognize && !ocrservice::IsOcrProviderAvailable()) {
        return;
    }
    // All state is set before StartCapture is called, so that Finish finds it whenever the
    // completion comes.
    withRecognition_ = recognize;
    context_.capturing = true;
    HWND window = context_.Window();
    // This has to be read before the window is hidden, or it would always be false.
    wasVisible_ = IsWindowVisible(window) != FALSE;
    context_.ShowWindowQuietly(false);
    // Zero means the capture has started and Finish will do the rest. Otherwise no completion is
    // awaited and the state is undone below.
    if (table->StartCapture(OnScreenCaptureDone, this) == 0) {
        return;
    }
    context_.capturing = false;
    withRecognition_ = false;
    if (wasVisible_) {
        context_.ShowWindowQuietly(true);
    }
    context_.Report(kCaptureFailedText, MB_ICONERROR);
}

void CaptureCommands::OnScreenCaptureDone(void* context, int code, const ImageDescriptor* image)
{
    static_cast<CaptureCommands*>(context)->Finish(code, image);
}

// The plug-in's image is valid only during the callback, so its pixels are copied into an own
// buffer before the host gets them.
bool CaptureCommands::TakeScreenshot(const ImageDescriptor& image)
{
    DecodedImage screenshot;
    std::vector<uint8_t> pixels;
    uint64_t bytes = 0;
    if (!FrameByteCount(image.width, image.height, bytes) || !TryAllocatePixels(pixels, bytes)) {
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    for (uint32_t y = 0; y < image.height; ++y) {
        // Rows are packed by leaving out the padding: with a width of 100 and a stride of 512, 400
        // bytes are copied from every 512.
        std::memcpy(pixels.data() + rowBytes * y, image.pixels + static_cast<size_t>(image.stride) * y, rowBytes);
    }
    screenshot.SetSingleFrame(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), std::move(pixels));
    return context_.host.AdoptScreenshot(screenshot);
}

void CaptureCommands::Finish(int code, const ImageDescriptor* image)
{
    // The request is moved to a local and the shared flags are cleared first, so that each early
    // return below leaves the object ready for another capture.
    const bool recognize = withRecognition_;
    withRecognition_ = false;
    context_.capturing = false;
    if (context_.Closing()) {
        return;
    }
    if (code == kCaptureCancelled && !wasVisible_) {
        return;  // started from standby: the window stays hidden
    }
    // A screenshot that cannot become the current picture is reported, and nothing is recognised.
    bool taken = false;
    // Cancelling and unknown codes do not count as failed: the window comes back without a
    // message.
    bool failed = code == kCaptureFailed;
    if (code == kCaptureOk) {
        // The check also covers a null image, so it must stay to the left of the dereference.
        taken = IsUsableScreenshot(image) && TakeScreenshot(*image);
        failed = !taken;
    }
    HWND window = context_.Window();
    // The window is shown after a success or a failure even if it was hidden before, since there
    // is a picture or a message to see.
    context_.ShowWindowQuietly(true);
    SetForegroundWindow(window);
    if (failed) {
        context_.Report(kScreenshotFailedText, MB_ICONERROR);
    } else if (taken && recognize) {
        ocr_.RecognizeCurrentImage();
    }
}

bool CaptureCommands::PinCurrentImage(const CapturePluginTable& table)
{
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = context_.host.ScreenToolsDisplayPixels(&width, &height);
    StraightPixels copy;
    // The local copy owns what its descriptor refers to and has to live until PinImage returns.
    if (pixels == nullptr || !MakeStraightPixels(pixels, width, height, copy)) {
        return false;
    }
    return table.PinImage(&copy.descriptor) == 0;
}

bool CaptureCommands::PinClipboardText(const CapturePluginTable& table)
{
    std::wstring text;
    {
        // The inner block closes the clipboard before the plug-in is called; by then the text is
        // in an own string. The lock is declared later and so is released before the clipboard
        // closes.
        OpenClipboardScope clipboard(context_.Window());
        if (!clipboard.Open()) {
            return false;
        }
        HGLOBAL memory = static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT));
        if (memory == nullptr) {
            return false;
        }
        GlobalLockScope locked(memory);
        // GlobalSize gives bytes and may be more than the text needs, so it serves only as a limit
        // for the search for the NUL.
        if (locked.Data() == nullptr ||
            !PinTextFromBlock(static_cast<const wchar_t*>(locked.Data()), GlobalSize(memory) / sizeof(wchar_t), text)) {
            return false;
        }
    }
    return table.PinText(text.c_str()) == 0;
}

void CaptureCommands::OnPinCommand(UINT id)
{
    const CapturePluginTable* table = nullptr;
    if (!HasCaptureCapability(kPinCapability) || (table = CaptureTable()) == nullptr) {
        return;
    }
    switch (id) {
    case cmd::ShowPins:
        // The flag is this side's own record of the state; the plug-in is told the new value and
        // not asked for the current one.
        pinsShown_ = !pinsShown_;
        table->ShowPins(pinsShown_);
        return;
    case cmd::CloseAllPins:
        table->CloseAllPins();
        return;
    case cmd::PinCurrentImage:
    case cmd::PinClipboardText: {
        const bool pinned = id == cmd::PinCurrentImage ? PinCurrentImage(*table) : PinClipboardText(*table);
        if (pinned) {
            // A new pin makes the pins visible even if they were hidden, so the flag is set along
            // with the call.
            pinsShown_ = true;
            table->ShowPins(true);
        } else {
            context_.Report(kPinFailedText, MB_ICONERROR);
        }
        return;
    }
    default:
        return;
    }
}

}  // namespace lorva
