// The viewer's side of the capture plug-in: Screen Capture (40053) and Capture and Recognize Text
// (40067) with the window hidden while the plug-in captures, the screenshot taken in as an unsaved
// picture, and the pins (40058 Pin Current Image, 40059 Pin Clipboard Text, 40064 Show Pins, 40065
// Close All Pins).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "screentools/ScreenToolsContext.h"
#include "screentools/capture/CapturePluginApi.h"

namespace lorva {

class OcrCommands;

inline constexpr size_t kPinFailedText = 439;
inline constexpr size_t kScreenshotFailedText = 441;
inline constexpr size_t kCaptureFailedText = 442;
// The longest clipboard text a pin takes.
inline constexpr size_t kMaxPinTextLength = 65536;

// The clipboard text a pin takes from a CF_UNICODETEXT block of `characters` characters: the text up to
// its NUL when that lies within the block and within the first 65537 characters and the text is not
// empty; false otherwise (pure).
bool PinTextFromBlock(const wchar_t* block, size_t characters, std::wstring& text);

// Whether a screenshot's record may be taken in: size >= 32, pixels, width and height > 0, stride >=
// 4 × width, byte count >= stride × height (pure).
bool IsUsableScreenshot(const ImageDescriptor* image);

class CaptureCommands {
public:
    CaptureCommands(ScreenToolsContext& context, OcrCommands& ocr) : context_(context), ocr_(ocr) {}

    // 40053 or 40067.
    void StartScreenCapture(UINT id);
    // 40058, 40059, 40064, 40065.
    void OnPinCommand(UINT id);
    bool PinsShown() const { return pinsShown_; }

    // The plug-in's completion.
    static void OnScreenCaptureDone(void* context, int code, const ImageDescriptor* image);

private:
    void Finish(int code, const ImageDescriptor* image);
    bool TakeScreenshot(const ImageDescriptor& image);
    bool PinCurrentImage(const CapturePluginTable& table);
    bool PinClipboardText(const CapturePluginTable& table);

    ScreenToolsContext& context_;
    OcrCommands& ocr_;
    bool withRecognition_ = false;
    bool wasVisible_ = false;
    bool pinsShown_ = false;
};

}  // namespace lorva
