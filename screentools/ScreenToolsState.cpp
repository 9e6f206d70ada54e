/*
 * Decides from plain values alone which screen tool commands are enabled or ticked and whether a
 * menu rebuild waits. Each command needs its bit in the capture mask; the recording commands also
 * need something from the recorder. Nothing is read from the system, so an answer is only as fresh
 * as the inputs passed in.
 */
#include "screentools/ScreenToolsState.h"

#include "viewer/commands/CommandIds.h"

namespace lorva {
namespace {

constexpr uint32_t kCapture = 1;
constexpr uint32_t kPins = 4;
constexpr uint32_t kRegion = 8;

bool Has(const ScreenToolsStateInputs& in, uint32_t bit)
{
    return (in.capabilities & bit) != 0;
}

bool Offers(uint32_t formats, int index)
{
    return (formats & (1u << index)) != 0;
}

bool OffersMode(uint64_t modes, int mode)
{
    // The range test comes before the shift, because shifting a 64-bit value by a negative count
    // or by 64 and more is undefined.
    return mode >= 0 && mode < 64 && (modes & (uint64_t{1} << mode)) != 0;
}

}  // namespace

bool IsRecordingCommand(unsigned id)
{
    // Relies on consecutive ids, with RecordMp4 first and RecordingSettings last.
    return id >= cmd::RecordMp4 && id <= cmd::RecordingSettings;
}

bool ScreenToolsCommandState(unsigned id, const ScreenToolsStateInputs& in, bool* enabled, bool* checked)
{
    bool on = false;
    bool tick = false;
    switch (id) {
    case cmd::ScreenCapture:
        on = Has(in, kCapture) && !in.cropMode && !in.busy;
        break;
    case cmd::PinCurrentImage:
        on = Has(in, kPins) && in.hasImage && !in.cropMode && !in.busy;
        break;
    case cmd::PinClipboardText:
        on = Has(in, kPins) && in.clipboardText;
        break;
    case cmd::ShowPins:
        on = Has(in, kPins);
        tick = in.pinsShown;
        break;
    case cmd::CloseAllPins:
        on = Has(in, kPins);
        break;
    case cmd::EnableBackgroundStandby:
        on = Has(in, kCapture);
        tick = in.standbyHeld;
        break;
    case cmd::CaptureAndRecognizeText:
        on = Has(in, kCapture) && !in.cropMode && !in.busy && in.ocrAvailable;
        break;
    case cmd::RecordMp4:
    case cmd::RecordWmv:
    case cmd::RecordGif:
        // The distance from RecordMp4 is the format's bit number: RecordGif gives 2, so the
        // formats must contain 4.
        on = Has(in, kRegion) && Offers(in.recorderFormats, static_cast<int>(id - cmd::RecordMp4)) &&
             !in.recording && !in.busy && !in.cropMode;
        break;
    case cmd::RecordAudioOff:
    case cmd::RecordAudioSystem:
    case cmd::RecordAudioMicrophone:
    case cmd::RecordAudioSystemAndMicrophone: {
        const int mode = static_cast<int>(id - cmd::RecordAudioOff);
        on = Has(in, kRegion) && Offers(in.recorderFormats, 0) && OffersMode(in.recorderAudioModes, mode) &&
             !in.recording && !in.busy;
        // A stored mode that is not offered ticks mode 0 instead: with modes 3 (bits 0 and 1) and
        // stored mode 2, RecordAudioOff gets the tick.
        const int stored = OffersMode(in.recorderAudioModes, in.storedAudioMode) ? in.storedAudioMode : 0;
        tick = mode == stored;
        break;
    }
    case cmd::RecordingSettings:
        on = Has(in, kRegion) && in.recorderAvailable && !in.recording && !in.busy;
        break;
    default:
        return false;
    }
    *enabled = on;
    *checked = tick;
    return true;
}

bool MenuRebuildMustWait(bool windowEnabled, bool guiInfoRead, DWORD guiFlags)
{
    return !windowEnabled || !guiInfoRead || (guiFlags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) != 0;
}

}  // namespace lorva
