// The binding of the recorder plug-in (plugins\recorder.dll), which records the screen to MP4, WMV or
// GIF. Finding out what it offers must not slow the program's start: the formats and audio modes are
// seeded from a registry cache keyed by a system fingerprint, or an asynchronous probe reports through
// message 0xBB23 and the plug-in is initialised afterwards (writing the cache). The window that hears
// of the probe's end is guarded by a reader/writer lock: the probe's callback posts under the shared
// lock from any thread. Everything else runs on the UI thread.
#pragma once

#include <windows.h>

#include <cstdint>

#include "screentools/recorder/RecorderPluginApi.h"

namespace lorva {

inline constexpr UINT kRecorderCapsChangedMessage = 0xBB23;

// The table is accepted (loading the library first when needed).
bool LoadRecorderPlugin();
// Initialised (binding, seeding from the cache and Init first when needed; the cache is written when it
// did not seed and is allowed). Init failure unloads the plug-in and frees the library.
bool InitRecorderPlugin();
// The cache seeded the plug-in (allowed, valid for this fingerprint and accepted by the seed export).
bool SeedRecorderFromCache();
// Stops a running probe, shuts an initialised plug-in down; the library stays loaded.
void UnloadRecorderPlugin();

// The formats for the main menu (0: no recording menu now). Initialised: the formats. Otherwise, when
// the cache cannot seed and the plug-in has a probe, the probe starts and 0 is returned; else the
// plug-in is initialised now.
uint32_t RecorderMenuFormats();

// The initialised plug-in's offers (each initialises it on demand; 0 when that fails).
uint32_t RecorderFormats();  // & 7
uint64_t RecorderFlags();
uint64_t RecorderAudioModes();
bool RecorderOffersFormat(int index);
bool RecorderOffersAudioMode(int mode);
const RecorderPluginTable* RecorderTable();  // the initialised table, or null

void SetRecorderNotifyWindow(HWND window);
void ClearRecorderNotifyWindow(HWND window);

// The binding's state, for tests.
struct RecorderBindingFacts {
    bool loaded = false;
    bool initialised = false;
    bool cacheAllowed = false;
    bool seeded = false;
    bool probePending = false;
};
RecorderBindingFacts RecorderBindingState();
// Tests that bind several plug-ins in one process: unbinds and frees the library.
void ResetRecorderPluginForTests();

}  // namespace lorva
