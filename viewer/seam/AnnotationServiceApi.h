// The annotation service's wire format: the table of six operations that the program lends to the
// capture plug-in and uses itself, the selection record a capture begins with, the callbacks and the
// result codes. Plain records with a leading size field, pointers and 32-bit codes; nothing else
// crosses (no exception, no string object). The service lives in screentools/annotation/; the records
// are here, in the lowest layer that uses them, because the viewer reaches the service through the
// seam (UpperLayerCalls::annotationService).
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "imaging/ImageDescriptor.h"

// The end of an image annotation or capture selection: with code 0 `image` is the result (its pixels
// are the service's and valid only during the call), otherwise null.
using AnnotationImageCallback = void (*)(void* context, uint32_t code, const ImageDescriptor* image);
// The end of a region selection: with code 0 the region in screen coordinates (right and bottom
// exclusive, valid only during the call), otherwise null.
using AnnotationRegionCallback = void (*)(void* context, uint32_t code, const RECT* screenRect);

// Draws the desktop of the descriptor's rectangle into a memory DC holding a 32-bit top-down DIB of
// exactly its size, origin at the rectangle's top-left corner; 0 on success.
using AnnotationRenderDesktop = uint32_t (*)(void* user, HDC dc);
// Fills at most `capacity` (16) screen rectangles containing the point; returns their number (a number
// above the capacity counts as none).
using AnnotationQuerySnapRects = uint32_t (*)(void* user, POINT screenPoint, HWND canvas, RECT* rects,
                                              uint32_t capacity);
// Starts a scrolling capture of the screen rectangle; 0 means it runs and owns the completion, any
// other value is the code the canvas ends the session with at once.
using AnnotationStartScrollCapture = uint32_t (*)(void* user, const RECT* screenRect,
                                                  AnnotationImageCallback completion, void* context);

struct SelectionDescriptor {
    uint32_t size;      // at least 56
    int32_t left;       // the virtual-screen rectangle the overlay covers
    int32_t top;
    int32_t right;      // exclusive
    int32_t bottom;     // exclusive
    uint32_t reserved;
    void* user;         // handed back to the three callbacks
    AnnotationRenderDesktop RenderDesktop;            // required
    AnnotationQuerySnapRects QuerySnapRects;          // optional
    AnnotationStartScrollCapture StartScrollCapture;  // optional
};
static_assert(sizeof(SelectionDescriptor) == 56);
static_assert(offsetof(SelectionDescriptor, left) == 4);
static_assert(offsetof(SelectionDescriptor, bottom) == 16);
static_assert(offsetof(SelectionDescriptor, user) == 24);
static_assert(offsetof(SelectionDescriptor, RenderDesktop) == 32);
static_assert(offsetof(SelectionDescriptor, QuerySnapRects) == 40);
static_assert(offsetof(SelectionDescriptor, StartScrollCapture) == 48);

struct AnnotationServiceTable {
    uint32_t size;     // 56
    uint32_t version;  // 3
    uint32_t (*OpenImageForAnnotation)(const ImageDescriptor* image, AnnotationImageCallback completion,
                                       void* context);
    uint32_t (*BeginCaptureSelection)(const SelectionDescriptor* descriptor, AnnotationImageCallback completion,
                                      void* context);
    uint32_t (*BeginRegionSelection)(const SelectionDescriptor* descriptor, AnnotationRegionCallback completion,
                                     void* context);
    uint32_t (*CancelAnnotationSession)();
    uint32_t (*IsAnnotationSessionActive)();
    void (*SetAnnotationLanguage)(const wchar_t* languageFileName);
};
static_assert(sizeof(AnnotationServiceTable) == 56);
static_assert(offsetof(AnnotationServiceTable, version) == 4);
static_assert(offsetof(AnnotationServiceTable, OpenImageForAnnotation) == 8);
static_assert(offsetof(AnnotationServiceTable, BeginCaptureSelection) == 16);
static_assert(offsetof(AnnotationServiceTable, BeginRegionSelection) == 24);
static_assert(offsetof(AnnotationServiceTable, CancelAnnotationSession) == 32);
static_assert(offsetof(AnnotationServiceTable, IsAnnotationSessionActive) == 40);
static_assert(offsetof(AnnotationServiceTable, SetAnnotationLanguage) == 48);

static_assert(sizeof(ImageDescriptor) == 32);
static_assert(offsetof(ImageDescriptor, width) == 4);
static_assert(offsetof(ImageDescriptor, height) == 8);
static_assert(offsetof(ImageDescriptor, stride) == 12);
static_assert(offsetof(ImageDescriptor, pixels) == 16);
static_assert(offsetof(ImageDescriptor, byteCount) == 24);

// Result codes of the operations and completions (3 is not used).
enum AnnotationResult : uint32_t {
    kAnnotationOk = 0,
    kAnnotationInvalidArgument = 1,
    kAnnotationWrongThread = 2,
    kAnnotationBusy = 4,
    kAnnotationFailed = 5,
    kAnnotationCancelled = 6,
};

inline constexpr uint32_t kAnnotationServiceVersion = 3;
