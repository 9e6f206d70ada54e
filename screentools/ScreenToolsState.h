// The screen tools' rules that need no window: the enabled and checked state of their commands, and
// when a menu rebuild that a notice asks for must wait. Pure.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lorva {

// What the command state reads, taken fresh for every query.
struct ScreenToolsStateInputs {
    uint32_t capabilities = 0;  // the capture plug-in's mask (1 capture, 4 pins, 8 recording region)
    bool busy = false;          // a capture or region selection runs, or an annotation session is open
    bool cropMode = false;
    bool hasImage = false;
    bool clipboardText = false;  // CF_UNICODETEXT on offer
    bool pinsShown = false;
    bool standbyHeld = false;
    bool ocrAvailable = false;   // a recognition would find a provider now
    // The recorder (read only for 40068-40075 and with capability 8).
    bool recorderAvailable = false;  // it initialised
    uint32_t recorderFormats = 0;    // bit 0 MP4, 1 WMV, 2 GIF
    uint64_t recorderAudioModes = 0;
    bool recording = false;
    int storedAudioMode = 0;         // the recordAudioMode setting
};

// True for the screen tools' ids (40053, 40058, 40059, 40064-40075), with their state; false (and
// nothing written) for every other id.
bool ScreenToolsCommandState(unsigned id, const ScreenToolsStateInputs& in, bool* enabled, bool* checked);

// Whether the ids' state needs the recorder's inputs.
bool IsRecordingCommand(unsigned id);

// A menu rebuild waits (100 ms, then asked again) while a modal dialog has disabled the window, the
// thread's GUI state cannot be read, or a menu is open.
bool MenuRebuildMustWait(bool windowEnabled, bool guiInfoRead, DWORD guiFlags);

}  // namespace lorva
