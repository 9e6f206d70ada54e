// The text-recognition provider interface: the table of five operations that the built-in Windows
// provider and the outside plug-in (plugins\ocr.dll) both present, the request the service builds, the
// result a provider returns, and the result codes. A wire format with fixed offsets (checked below).
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/ImageDescriptor.h"

namespace lorva {

// Result codes of every operation.
enum OcrResultCode : int {
    kOcrOk = 0,
    kOcrBadRequest = 1,
    kOcrUnavailable = 2,
    kOcrNoLanguage = 3,
    kOcrUnsupported = 4,
    kOcrCancelled = 5,
    kOcrFailed = 6,
};

// What a provider returns from Recognize; it owns the record until FreeResult.
struct OcrResult {
    uint32_t size;       // at least 32
    uint32_t reserved;
    const wchar_t* text; // NUL-terminated
    uint64_t provider0;  // the provider's own
    void* provider1;     // the provider's own
};
static_assert(sizeof(OcrResult) == 32);
static_assert(offsetof(OcrResult, text) == 8);

struct OcrRequest {
    uint32_t size;          // 72
    uint32_t reserved;
    ImageDescriptor image;  // tightly packed B, G, R, A with straight alpha
    const wchar_t* language;  // null from the service: no language is requested
    uint32_t features;        // 0 from the service
    uint32_t reserved2;
    int (*cancel)(void* user);  // nonzero: stop; may be null
    void* user;
};
static_assert(sizeof(OcrRequest) == 72);
static_assert(offsetof(OcrRequest, image) == 8);
static_assert(offsetof(OcrRequest, language) == 40);
static_assert(offsetof(OcrRequest, features) == 48);
static_assert(offsetof(OcrRequest, cancel) == 56);
static_assert(offsetof(OcrRequest, user) == 64);

struct OcrProviderTable {
    uint32_t size;       // at least 64
    uint32_t reserved;
    const wchar_t* name;
    uint32_t capabilities;  // bit 0: accepts a recognition language; other bits: feature flags accepted
    uint32_t reserved2;
    int (*Probe)();
    int (*Open)(void** session);
    int (*Recognize)(void* session, const OcrRequest* request, OcrResult** result);
    void (*FreeResult)(void* session, OcrResult* result);
    void (*Close)(void* session);
};
static_assert(sizeof(OcrProviderTable) == 64);
static_assert(offsetof(OcrProviderTable, name) == 8);
static_assert(offsetof(OcrProviderTable, capabilities) == 16);
static_assert(offsetof(OcrProviderTable, Probe) == 24);
static_assert(offsetof(OcrProviderTable, Open) == 32);
static_assert(offsetof(OcrProviderTable, Recognize) == 40);
static_assert(offsetof(OcrProviderTable, FreeResult) == 48);
static_assert(offsetof(OcrProviderTable, Close) == 56);

inline constexpr uint32_t kOcrProviderTableMinSize = 64;
inline constexpr uint32_t kOcrRequestSize = 72;
inline constexpr uint32_t kOcrResultMinSize = 32;
inline constexpr uint32_t kOcrCapabilityLanguage = 1u << 0;

// Provider ids (also the values of the ocrProvider setting; 0 disabled) and their mask bits.
inline constexpr int kOcrProviderNone = 0;
inline constexpr int kOcrProviderWindows = 1;
inline constexpr int kOcrProviderPlugin = 2;
inline constexpr uint32_t kOcrMaskWindows = 1u << kOcrProviderWindows;  // 2
inline constexpr uint32_t kOcrMaskPlugin = 1u << kOcrProviderPlugin;    // 4

// The plug-in's query export: nonzero on success.
using QueryOcrProviderFn = int (*)(uint32_t version, const OcrProviderTable** table);
inline constexpr uint32_t kOcrPluginInterfaceVersion = 1;
inline constexpr const char* kQueryOcrProviderExport = "Lorva_QueryOcrProvider";

// The largest picture a request may carry: width below 2^29, width × height × 4 at most 512 MiB.
inline constexpr uint64_t kOcrMaxWidth = 1ull << 29;
inline constexpr uint64_t kOcrMaxBytes = 536870912ull;

// Whether an image record passes the request rules: size >= 32, pixels, width and height > 0, stride
// >= 4 × width, byte count >= stride × height, width below 2^29, width × height × 4 <= 512 MiB.
bool IsValidOcrImage(const ImageDescriptor& image);

}  // namespace lorva
