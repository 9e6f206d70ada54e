// Recognising the text of a picture for the viewer: the pixels are copied with straight alpha and handed
// to a recognition task; with an owner window the progress dialog runs it, without one it runs to its
// end here. A cancelled recognition gives false with an empty message, so the caller shows nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "imaging/ImageDescriptor.h"

namespace lorva {

// The progress dialog over a task on `image` (time-out 60 s); true when the recognition succeeded.
bool ShowOcrProgressDialog(HWND owner, const ImageDescriptor& image, std::wstring& text, std::wstring& message);

// Premultiplied B, G, R, A pixels (the display bitmap), `stride` bytes per row.
bool RecognizeImageText(const uint8_t* pixels, int32_t width, int32_t height, int32_t stride, std::wstring& text,
                        std::wstring& message, HWND owner);

// A picture file, decoded through the codec library, else the WIC worker, else GDI+.
bool RecognizeImageFile(const std::wstring& path, std::wstring& text, std::wstring& message, HWND owner);

}  // namespace lorva
