// The viewer's side of text recognition: Recognize Text in Image (40040, also run after Capture and
// Recognize Text), the "OCR Provider" submenu with its commands (40055-40057), and the menu rebuild when a
// provider turns up late (0xBB22).
#pragma once

#include <windows.h>

#include "screentools/ScreenToolsContext.h"

namespace lorva {

inline constexpr UINT_PTR kOcrProvidersTimerId = 0xBB22;

class OcrCommands {
public:
    explicit OcrCommands(ScreenToolsContext& context) : context_(context) {}

    // The current image's display pixels, else its file: the result in the text window "OCR Result", a
    // failure's message in a box captioned "OCR"; a cancel shows nothing.
    void RecognizeCurrentImage();
    // Only while both providers are usable.
    void AppendOcrProviderMenu(HMENU menu);
    // 40055-40057; false when it did not apply.
    bool OnOcrProviderCommand(UINT id);
    void OnOcrProvidersChanged(bool noticesAccepted);

private:
    ScreenToolsContext& context_;
};

}  // namespace lorva
