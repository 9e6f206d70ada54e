/*
 * Gathers a picture's pixels into one tightly packed 32-bit buffer and runs a recognition task
 * over it. The two public entries, one for pixels in memory and one for a picture file, differ
 * just in how they fill that buffer; both then describe it and hand it to RunRecognition, which
 * picks the dialog or a plain wait. The descriptor borrows the buffer, so the vector stays a local
 * of the entry until the recognition call has returned. Both output strings are cleared first, so
 * an early failure leaves no text of a previous call.
 */
#include "screentools/ocr/RecognizeText.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "dialogs/ocr/OcrProgressDialog.h"
#include "imaging/GdiplusBitmaps.h"
#include "imaging/ImageLibBitmaps.h"
#include "imaging/PixelMath.h"
#include "imaging/WicDecodeWorker.h"
#include "screentools/ocr/OcrProviderApi.h"
#include "screentools/ocr/OcrTask.h"

namespace lorva {
namespace {

constexpr const wchar_t* kAllocationFailed = L"Unable to allocate OCR input.";
constexpr const wchar_t* kDecodeFailed = L"Unable to decode OCR input.";

// The task as the progress dialog sees it.
class DialogTask : public OcrProgressTask {
public:
    explicit DialogTask(ocrservice::Task& task) : task_(task) {}
    bool Poll() override { return task_.Poll(); }
    void Cancel() override { task_.Cancel(); }

private:
    // Borrowed: the task has to outlive this view. ShowOcrProgressDialog declares the task first,
    // so it is destroyed last.
    ocrservice::Task& task_;
};

bool RunRecognition(HWND owner, const ImageDescriptor& image, std::wstring& text, std::wstring& message)
{
    if (owner != nullptr) {
        return ShowOcrProgressDialog(owner, image, text, message);
    }
    ocrservice::Task task(ocrservice::kDefaultOcrTimeoutMs);
    if (task.Start(&image)) {
        task.Wait();
    }
    // Asked even when Start failed, so that the task can still supply its message.
    return task.GetResult(&text, &message) == kOcrOk;
}

// The result points into `pixels`, so the vector must not be resized or destroyed while the
// descriptor is in use. The byte count is widened before it is multiplied; a 3 x 2 picture gives a
// stride of 12 and 24 bytes.
ImageDescriptor Describe(const std::vector<uint8_t>& pixels, int32_t width, int32_t height)
{
    const uint32_t stride = static_cast<uint32_t>(width) * 4;
    return {sizeof(ImageDescriptor), static_cast<uint32_t>(width), static_cast<uint32_t>(height), stride,
            pixels.data(), uint64_t{stride} * static_cast<uint32_t>(height)};
}

}  // namespace

bool ShowOcrProgressDialog(HWND owner, const ImageDescriptor& image, std::wstring& text, std::wstring& message)
{
    text.clear();
    message.clear();
    ocrservice::Task task(ocrservice::kDefaultOcrTimeoutMs);
    if (!task.Start(&image)) {
        task.GetResult(&text, &message);
        return false;
    }
    DialogTask view(task);
    if (!RunOcrProgressDialog(owner, view)) {
        task.Cancel();
    }
    // Waits on both ways out of the dialog, so the result is read after the task has ended.
    task.Wait();
    // The task's own code decides the outcome, not what the dialog returned.
    const int code = task.GetResult(&text, &message);
    if (code == kOcrCancelled) {
        message.clear();
    }
    return code == kOcrOk;
}

bool RecognizeImageText(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, std::wstring& text,
                        std::wstring& message, HWND owner)
{
    text.clear();
    message.clear();
    // The stride is compared in 64 bits so that width * 4 cannot overflow. For a width of 100 a
    // stride of 400 passes, while 396 or a negative, bottom-up stride is refused. The message
    // stays empty here.
    if (pixels == nullptr || width <= 0 || height <= 0 || static_cast<uint64_t>(width) >= kOcrMaxWidth ||
        static_cast<int64_t>(stride) < static_cast<int64_t>(width) * 4) {
        return false;
    }
    std::vector<uint8_t> straight;
    // Two positive 32-bit sizes times 4 still fit 64 bits; the SIZE_MAX test then matters where
    // size_t is narrower.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    if (bytes > SIZE_MAX || !TryAllocatePixels(straight, bytes)) {
        message = kAllocationFailed;
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // The source advances by `stride`, the copy by the packed row. With a width of 100 and a
    // stride of 416, row 2 is read at byte 832 and written at byte 800.
    for (int32_t y = 0; y < height; ++y) {
        UnpremultiplyPixels(pixels + static_cast<size_t>(stride) * y, straight.data() + rowBytes * y,
                            static_cast<size_t>(width));
    }
    return RunRecognition(owner, Describe(straight, width, height), text, message);
}

bool RecognizeImageFile(const std::wstring& path, std::wstring& text, std::wstring& message, HWND owner)
{
    text.clear();
    message.clear();
    std::unique_ptr<Gdiplus::Bitmap> bitmap(DecodeFileBitmapViaImageLib(path));
    if (!bitmap) {
        bitmap.reset(DecodeFileBitmapWic(path));
    }
    if (!bitmap) {
        bitmap.reset(Gdiplus::Bitmap::FromFile(path.c_str()));
        // GDI+ can return an object for a file it failed to load; the failure shows in its status.
        if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
            bitmap.reset();
        }
    }
    if (!bitmap) {
        message = kDecodeFailed;
        return false;
    }
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
    {
        // The inner block ends the lock before the recognition starts, which needs just the copied
        // pixels.
        LockedArgbBits locked(bitmap.get(), Gdiplus::ImageLockModeRead);
        if (!locked.Ok() || locked.Width() <= 0 || locked.Height() <= 0) {
            message = kDecodeFailed;
            return false;
        }
        width = locked.Width();
        height = locked.Height();
        const size_t rowBytes = static_cast<size_t>(width) * 4;
        if (!TryAllocatePixels(pixels, uint64_t{rowBytes} * static_cast<uint32_t>(height))) {
            message = kAllocationFailed;
            return false;
        }
        // Rows are fetched one by one so that padding between them is left out; the bytes are
        // copied as they are, without the conversion RecognizeImageText makes.
        for (int32_t y = 0; y < height; ++y) {
            std::memcpy(pixels.data() + rowBytes * y, locked.Row(y), rowBytes);
        }
    }
    return RunRecognition(owner, Describe(pixels, width, height), text, message);
}

}  // namespace lorva
