// The built-in text-recognition provider "windows": the provider table over the Windows OCR engine
// (WindowsOcr.h). A session belongs to the thread that opened it; Recognize copies the picture into
// premultiplied pixels, asking the request's cancel before each row.
#pragma once

#include "screentools/ocr/OcrProviderApi.h"

namespace lorva {

const OcrProviderTable* WindowsOcrProviderTable();

}  // namespace lorva
