// The capture plug-in's binary interface (plugins\capture.dll): the table its query export returns,
// the exports the host looks up, and the callbacks through which a capture or a region selection ends.
// A wire format: offsets are fixed and checked below; nothing but plain records and pointers crosses.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "imaging/ImageDescriptor.h"
#include "viewer/seam/AnnotationServiceApi.h"

namespace lorva {

// The end of a capture: code 0 with the image (valid only during the call), 5 failure, 6 cancelled;
// any other nonzero code is a failure without a message. Called on the host's UI thread.
using CaptureDoneCallback = void (*)(void* context, int code, const ImageDescriptor* image);
// The end of a recording region selection: code 0 with the screen rectangle (valid during the call).
using RegionDoneCallback = void (*)(void* context, int code, const RECT* screenRect);

struct CapturePluginTable {
    uint32_t size;   // at least kCapturePluginTableMinSize
    uint32_t flags;  // kCaptureFlag*
    int (*Init)();
    void (*Shutdown)();
    int (*StartCapture)(CaptureDoneCallback done, void* context);
    void* entry32;   // required non-null; never called by the host
    void* entry40;   // announced by flag bit 1; never called by the host
    int (*PinImage)(const ImageDescriptor* image);
    int (*PinText)(const wchar_t* text);
    void (*ShowPins)(bool show);
    void (*CloseAllPins)();
    int (*SelectRecordingRegion)(RegionDoneCallback done, void* context);
};
static_assert(sizeof(CapturePluginTable) == 88);
static_assert(offsetof(CapturePluginTable, flags) == 4);
static_assert(offsetof(CapturePluginTable, Init) == 8);
static_assert(offsetof(CapturePluginTable, Shutdown) == 16);
static_assert(offsetof(CapturePluginTable, StartCapture) == 24);
static_assert(offsetof(CapturePluginTable, entry32) == 32);
static_assert(offsetof(CapturePluginTable, entry40) == 40);
static_assert(offsetof(CapturePluginTable, PinImage) == 48);
static_assert(offsetof(CapturePluginTable, PinText) == 56);
static_assert(offsetof(CapturePluginTable, ShowPins) == 64);
static_assert(offsetof(CapturePluginTable, CloseAllPins) == 72);
static_assert(offsetof(CapturePluginTable, SelectRecordingRegion) == 80);
// The one-byte bool the ShowPins entry takes.
static_assert(sizeof(bool) == 1);

inline constexpr uint32_t kCapturePluginTableMinSize = 88;
inline constexpr uint32_t kCaptureFlagRequired = 1u << 0;  // must be set
inline constexpr uint32_t kCaptureFlagEntry40 = 1u << 1;
inline constexpr uint32_t kCaptureFlagPins = 1u << 2;
inline constexpr uint32_t kCaptureFlagRegion = 1u << 3;

// Capability bits of the bound plug-in.
inline constexpr uint32_t kCaptureCapability = 1;
inline constexpr uint32_t kPinCapability = 4;
inline constexpr uint32_t kRecordingRegionCapability = 8;

// Capture results.
inline constexpr int kCaptureOk = 0;
inline constexpr int kCaptureFailed = 5;
inline constexpr int kCaptureCancelled = 6;

// Exports: the query (nonzero on success), the annotation service's hand-over (nonzero accepted;
// optional) and the language (optional, result ignored).
using QueryCapturePluginFn = int (*)(uint32_t version, const CapturePluginTable** table);
using BindAnnotationServiceFn = int (*)(uint32_t version, const AnnotationServiceTable* service);
using SetPluginLanguageFn = void (*)(const wchar_t* languageFileName);

inline constexpr uint32_t kPluginInterfaceVersion = 1;
inline constexpr const char* kQueryCapturePluginExport = "Lorva_QueryCapturePlugin";
inline constexpr const char* kBindAnnotationServiceExport = "Lorva_BindAnnotationService";
inline constexpr const char* kSetPluginLanguageExport = "Lorva_SetPluginLanguage";

}  // namespace lorva
