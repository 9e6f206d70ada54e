// The Windows OCR engine (Windows.Media.Ocr.OcrEngine with the user profile's languages), reached at
// run time through combase.dll: a thin layer that turns premultiplied pixels into recognised lines.
// Each call enters the multithreaded apartment for its own duration; the engine's statics are made once
// per process and shared.
#pragma once

#include <cstdint>
#include <string>

namespace lorva {

// Results of WindowsOcrRecognize.
enum WindowsOcrCode : int {
    kWindowsOcrOk = 0,
    kWindowsOcrInvalid = 1,    // no pixels, a non-positive size, a short stride or no output
    kWindowsOcrNoEngine = 2,   // no engine for the user profile's languages
    kWindowsOcrFailed = 3,     // the runtime failed somewhere
    kWindowsOcrCancelled = 4,  // the cancel poll said stop
};

// Polled before each row and while the recognition runs; true means stop.
using WindowsOcrCancelPoll = bool (*)(void* user);

// Recognises the text of premultiplied B, G, R, A pixels (`stride` bytes per row); each line of the
// result followed by "\r\n" into `text`.
int WindowsOcrRecognize(const uint8_t* premultiplied, int32_t width, int32_t height, int32_t stride,
                        std::wstring* text, WindowsOcrCancelPoll cancel, void* user);

// Whether combase offers RoInitialize and RoGetActivationFactory.
bool WindowsRuntimeAvailable();

// Asks for an engine: 0 one was created, 3 none for the user profile's languages, 6 failure.
int WindowsOcrProbeEngine();

}  // namespace lorva
