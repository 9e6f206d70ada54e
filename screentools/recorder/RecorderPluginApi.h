// The recorder plug-in's binary interface (plugins\recorder.dll): the table its query export returns,
// the request a recording starts with, the callbacks, and the optional exports around its capability
// probe and cache. A wire format: offsets are fixed and checked below.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace lorva {

// The end of a recording: failed 0 means the file at savedPath was written, otherwise hr says why.
// Called on the host's UI thread.
using RecordingDoneCallback = void (*)(void* context, int failed, const wchar_t* savedPath, uint32_t hr);
// The end of the capability probe; may come on any thread.
using RecorderProbeCallback = void (*)(void* user);

struct RecordingRequest {
    uint32_t size;  // 64
    RECT region;    // screen coordinates, as the region selection returned it
    uint32_t padding;
    const wchar_t* outputPath;
    uint32_t framesPerSecond;
    uint32_t bitsPerSecond;
    uint32_t stopAfterMs;  // 0: stop manually
    uint32_t format;       // kRecordFormat*
    uint64_t flag;         // bit 0 of the table's flags
    uint64_t audioMode;    // 0..3; always 0 for WMV and GIF
};
static_assert(sizeof(RecordingRequest) == 64);
static_assert(offsetof(RecordingRequest, region) == 4);
static_assert(offsetof(RecordingRequest, outputPath) == 24);
static_assert(offsetof(RecordingRequest, framesPerSecond) == 32);
static_assert(offsetof(RecordingRequest, bitsPerSecond) == 36);
static_assert(offsetof(RecordingRequest, stopAfterMs) == 40);
static_assert(offsetof(RecordingRequest, format) == 44);
static_assert(offsetof(RecordingRequest, flag) == 48);
static_assert(offsetof(RecordingRequest, audioMode) == 56);

struct RecorderPluginTable {
    uint32_t size;  // at least 80
    uint32_t reserved;
    int (*Init)();  // 0 ready; anything else unloads the plug-in
    int (*StartRecording)(const RecordingRequest* request, RecordingDoneCallback done, void* context);
    void* entry24;  // required non-null; never called
    void* entry32;  // required non-null; never called
    void (*Shutdown)();
    uint32_t formats;  // bit 0 MP4, bit 1 WMV, bit 2 GIF; read only after Init
    uint32_t reserved2;
    uint64_t flags;    // bit 0 is copied into every request
    void* entry64;     // required non-null; never called
    uint64_t audioModes;  // bit i: audio mode i offered
};
static_assert(sizeof(RecorderPluginTable) == 80);
static_assert(offsetof(RecorderPluginTable, Init) == 8);
static_assert(offsetof(RecorderPluginTable, StartRecording) == 16);
static_assert(offsetof(RecorderPluginTable, entry24) == 24);
static_assert(offsetof(RecorderPluginTable, entry32) == 32);
static_assert(offsetof(RecorderPluginTable, Shutdown) == 40);
static_assert(offsetof(RecorderPluginTable, formats) == 48);
static_assert(offsetof(RecorderPluginTable, flags) == 56);
static_assert(offsetof(RecorderPluginTable, entry64) == 64);
static_assert(offsetof(RecorderPluginTable, audioModes) == 72);

inline constexpr uint32_t kRecorderPluginTableMinSize = 80;

// Formats (indexes and bits) and audio modes.
inline constexpr int kRecordFormatMp4 = 0;
inline constexpr int kRecordFormatWmv = 1;
inline constexpr int kRecordFormatGif = 2;
inline constexpr uint32_t kRecordFormatBits = 7;
inline constexpr int kRecordAudioModeCount = 4;

// Exports: the query (nonzero on success), the cache's seed (nonzero accepted; optional), the marker
// that forbids the cache (its presence alone), the probe (0: a probe started; null callback stops a
// running one; optional) and the language (optional).
using QueryRecorderPluginFn = int (*)(uint32_t version, const RecorderPluginTable** table);
using SeedRecorderCapabilitiesFn = int (*)(uint32_t formats, uint64_t audioModes);
using StartRecorderProbeFn = int (*)(RecorderProbeCallback callback, void* user);

inline constexpr const char* kQueryRecorderPluginExport = "Lorva_QueryRecorderPlugin";
inline constexpr const char* kSeedRecorderCapabilitiesExport = "Lorva_SeedRecorderCapabilities";
inline constexpr const char* kTestRecorderFaultsExport = "Lorva_TestRecorderFaults";
inline constexpr const char* kStartRecorderProbeExport = "Lorva_StartRecorderProbe";

}  // namespace lorva
