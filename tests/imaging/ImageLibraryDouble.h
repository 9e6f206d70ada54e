// Scripted stand-in for the codec library, shared by the test double DLL and the tests that drive it.
#pragma once

#include <cstdint>

struct DoubleScript {
    // Stills (img_3rd_load, img_3rd_load_memory, HEIF): a bitmap of this size and colour, refused for
    // the extensions the real library has no still decoder for (.svg .ico .tif .tiff .emf .wmf).
    int stillEnabled = 1;
    uint32_t stillWidth = 3;
    uint32_t stillHeight = 2;
    uint32_t stillColor = 0xFF204060;   // 0xAARRGGBB
    int heifEnabled = 1;
    // Animations.
    int animEnabled = 1;
    uint32_t animWidth = 2;
    uint32_t animHeight = 2;
    uint32_t animLoopCount = 3;
    uint32_t animReportedCount = 0;
    uint32_t animFrames = 3;             // frames next_frame delivers
    int32_t animDelayMs = 40;
    // SVG.
    int svgEnabled = 1;
    float svgWidth = 3.2f;
    float svgHeight = 2.0f;
};

struct DoubleCounters {
    int animOpen;
    int animClose;
    int svgOpen;
    int svgClose;
    int bitmapsMade;
};

using DoubleConfigureFn = void (*)(const DoubleScript*);
using DoubleCallsFn = const char* (*)();
using DoubleCountersFn = void (*)(DoubleCounters*);
