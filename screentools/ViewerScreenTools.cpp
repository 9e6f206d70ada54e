/*
 * Ties the parts of the screen tools together for one viewer window. A command goes to the part
 * that carries it out, while its state is worked out separately from inputs gathered at the moment
 * of the query. The parts share one context, whose flags tell them of a running capture, a
 * recording and the shutdown. The capture plug-in's capability mask steers both the menus and the
 * states. Shutdown needs a window handle that is still valid, since it ends notices and a timer
 * bound to that window.
 */
#include "screentools/ViewerScreenTools.h"

#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "screentools/capture/CaptureHost.h"
#include "screentools/ocr/OcrService.h"
#include "screentools/recorder/RecorderHost.h"
#include "viewer/commands/CommandIds.h"

namespace lorva {
namespace {

void AppendCommand(HMENU menu, UINT id, size_t textId, const wchar_t* shortcut = nullptr)
{
    std::wstring label = GetCommandLabel(id, textId);
    if (shortcut != nullptr) {
        // A tab in a menu text moves what follows into the shortcut column. AppendMenuW copies the
        // string, so the local label may go out of scope afterwards.
        label += L"\t";
        label += shortcut;
    }
    AppendMenuW(menu, MF_STRING, id, label.c_str());
}

void AppendSubmenu(HMENU menu, HMENU submenu, size_t textId)
{
    AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(submenu), GetLocalizedString(textId).c_str());
}

}  // namespace

std::unique_ptr<ScreenTools> CreateViewerScreenTools(ScreenToolsHost& host)
{
    return std::make_unique<ViewerScreenTools>(host);
}

// Members are built in the order of their declaration, so context_ must stay declared first and
// ocr_ before capture_, which takes a reference to it. standby_ receives this object while it is
// itself still being built; a call back from its constructor would reach a standby_ that is not
// ready.
ViewerScreenTools::ViewerScreenTools(ScreenToolsHost& host)
    : context_(host), ocr_(context_), capture_(context_, ocr_), recording_(context_), standby_(context_, *this)
{
}

void ViewerScreenTools::Init()
{
    standby_.Init();
}

void ViewerScreenTools::Shutdown()
{
    // Standby, the recorder's notices and the timer are ended before the plug-ins are unloaded.
    // KillTimer does not remove a WM_TIMER message already posted, so the closing flag is also set
    // before the unloading, and Closing() is true for anything that still runs.
    standby_.Release();
    HWND window = context_.Window();
    ClearRecorderNotifyWindow(window);
    KillTimer(window, kRecorderCapsTimerId);
    context_.closing = true;
    UnloadCapturePlugin();
    UnloadRecorderPlugin();
}

bool ViewerScreenTools::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    return standby_.OnMessage(message, wParam, lParam, result);
}

// Returns whether the id was taken; for the audio sources and the provider choice the part's own
// answer is passed on. The image recognition and provider ids are run here although
// QueryCommandState returns false for them, so their state has to come from elsewhere.
bool ViewerScreenTools::OnCommand(UINT id)
{
    switch (id) {
    case cmd::ScreenCapture:
    case cmd::CaptureAndRecognizeText:
        capture_.StartScreenCapture(id);
        return true;
    case cmd::PinCurrentImage:
    case cmd::PinClipboardText:
    case cmd::ShowPins:
    case cmd::CloseAllPins:
        capture_.OnPinCommand(id);
        return true;
    case cmd::EnableBackgroundStandby:
        standby_.ToggleBackgroundStandby();
        return true;
    case cmd::RecordMp4:
    case cmd::RecordWmv:
    case cmd::RecordGif:
        recording_.StartRecordingCommand(id);
        return true;
    case cmd::RecordAudioOff:
    case cmd::RecordAudioSystem:
    case cmd::RecordAudioMicrophone:
    case cmd::RecordAudioSystemAndMicrophone:
        return recording_.OnRecordAudioSourceCommand(id);
    case cmd::RecordingSettings:
        recording_.OnRecordingSettingsCommand();
        return true;
    case cmd::RecognizeTextInImage:
        ocr_.RecognizeCurrentImage();
        return true;
    case cmd::OcrDisabled:
    case cmd::OcrWindowsProvider:
    case cmd::OcrPluginProvider:
        return ocr_.OnOcrProviderCommand(id);
    default:
        return false;
    }
}

void ViewerScreenTools::OnOcrProvidersChanged(bool noticesAccepted)
{
    ocr_.OnOcrProvidersChanged(noticesAccepted);
}

void ViewerScreenTools::OnRecorderCapsChanged(bool noticesAccepted)
{
    recording_.OnRecorderCapsChanged(noticesAccepted);
}

// Gathers what the rules need for one id. Inputs that matter to a single command, or to the
// recording group, are asked for only when that id is queried; otherwise they keep their defaults,
// so the result must not be reused for another id.
ScreenToolsStateInputs ViewerScreenTools::StateInputs(UINT id)
{
    ScreenToolsStateInputs in;
    in.capabilities = LoadCapturePlugin();
    in.busy = context_.Busy();
    in.cropMode = context_.host.ScreenToolsCropMode();
    in.hasImage = context_.host.ScreenToolsHasImage();
    in.pinsShown = capture_.PinsShown();
    in.standbyHeld = standby_.Held();
    in.recording = context_.recording;
    in.storedAudioMode = GetSettings().recordAudioMode;
    if (id == cmd::PinClipboardText) {
        in.clipboardText = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
    }
    if (id == cmd::CaptureAndRecognizeText) {
        in.ocrAvailable = ocrservice::IsOcrAvailable();
    }
    // Without the recording region capability the recorder is not even initialised: its inputs
    // stay zero, and the recording commands are disabled by the missing bit anyway.
    // InitRecorderPlugin comes before the formats and audio modes are read.
    if (IsRecordingCommand(id) && (in.capabilities & kRecordingRegionCapability) != 0) {
        in.recorderAvailable = InitRecorderPlugin();
        in.recorderFormats = RecorderFormats();
        in.recorderAudioModes = RecorderAudioModes();
    }
    return in;
}

// The first pass uses default inputs and only finds out whether the id belongs to the screen
// tools. A foreign id thus returns before StateInputs loads a plug-in, and the caller's two values
// stay untouched.
bool ViewerScreenTools::QueryCommandState(UINT id, bool* enabled, bool* checked)
{
    bool on = false;
    bool tick = false;
    // The ids are known without asking anything first.
    if (!ScreenToolsCommandState(id, ScreenToolsStateInputs{}, &on, &tick)) {
        return false;
    }
    return ScreenToolsCommandState(id, StateInputs(id), enabled, checked);
}

bool ViewerScreenTools::ScreenToolsCommandEnabled(UINT id)
{
    bool enabled = false;
    bool checked = false;
    // An id without a state counts as disabled.
    return QueryCommandState(id, &enabled, &checked) && enabled;
}

void ViewerScreenTools::StartPlainCapture()
{
    capture_.StartScreenCapture(cmd::ScreenCapture);
}

TrayMenuState ViewerScreenTools::CurrentTrayMenuState()
{
    const uint32_t mask = LoadCapturePlugin();
    TrayMenuState state;
    state.capture = (mask & kCaptureCapability) != 0;
    state.ocrProviders = ocrservice::GetOcrProviderMask() != 0;
    state.pins = (mask & kPinCapability) != 0;
    // The recorder is asked only when the mask has the region bit. The same short-circuit below
    // skips the state query for an entry that is not offered.
    state.recordMp4 = (mask & kRecordingRegionCapability) != 0 && RecorderOffersFormat(kRecordFormatMp4);
    state.captureEnabled = ScreenToolsCommandEnabled(cmd::ScreenCapture);
    state.captureTextEnabled = state.ocrProviders && ScreenToolsCommandEnabled(cmd::CaptureAndRecognizeText);
    state.recordMp4Enabled = state.recordMp4 && ScreenToolsCommandEnabled(cmd::RecordMp4);
    return state;
}

void ViewerScreenTools::AppendScreenToolsMenus(HMENU menu)
{
    const uint32_t mask = LoadCapturePlugin();
    if (mask == 0) {
        // The recording part is told of this menu build too, with false because no region can be
        // selected.
        recording_.MenuFormats(false);
        return;
    }
    if (HMENU tools = CreatePopupMenu()) {
        if ((mask & kCaptureCapability) != 0) {
            AppendCommand(tools, cmd::ScreenCapture, 391, L"Ctrl+Alt+S");
            if (ocrservice::GetOcrProviderMask() != 0) {
                AppendCommand(tools, cmd::CaptureAndRecognizeText, 392);
            }
        }
        if ((mask & kPinCapability) != 0) {
            AppendMenuW(tools, MF_SEPARATOR, 0, nullptr);
            AppendCommand(tools, cmd::PinCurrentImage, 394);
            AppendCommand(tools, cmd::PinClipboardText, 395);
            AppendCommand(tools, cmd::ShowPins, 396);
            AppendCommand(tools, cmd::CloseAllPins, 397);
        }
        AppendMenuW(tools, MF_SEPARATOR, 0, nullptr);
        AppendCommand(tools, cmd::EnableBackgroundStandby, 398);
        // Once appended, the submenu belongs to the parent menu and is destroyed along with it.
        AppendSubmenu(menu, tools, 399);
    }
    const uint32_t formats = recording_.MenuFormats((mask & kRecordingRegionCapability) != 0);
    if (formats == 0) {
        return;
    }
    HMENU recording = CreatePopupMenu();
    if (recording == nullptr) {
        return;
    }
    if ((formats & 1u) != 0) {
        AppendCommand(recording, cmd::RecordMp4, 400);
    }
    if ((formats & 2u) != 0) {
        AppendCommand(recording, cmd::RecordWmv, 401);
    }
    if ((formats & 4u) != 0) {
        AppendCommand(recording, cmd::RecordGif, 402);
    }
    if ((formats & 1u) != 0) {
        HMENU audio = CreatePopupMenu();
        int offered = 0;
        // Command and text ids both run in step with the mode: mode 2 takes the second id after
        // RecordAudioOff and text 405. Without a menu handle the loop does not start and offered
        // stays 0.
        for (int mode = 0; audio != nullptr && mode < kRecordAudioModeCount; ++mode) {
            if (RecorderOffersAudioMode(mode)) {
                AppendCommand(audio, cmd::RecordAudioOff + mode, 403 + mode);
                ++offered;
            }
        }
        if (offered > 0) {
            AppendSubmenu(recording, audio, 407);
        } else if (audio != nullptr) {
            // A menu that was never attached has no parent to destroy it, so it is freed here.
            DestroyMenu(audio);
        }
    }
    AppendCommand(recording, cmd::RecordingSettings, 408);
    AppendSubmenu(menu, recording, 409);
}

void ViewerScreenTools::AppendOcrProviderMenu(HMENU menu)
{
    ocr_.AppendOcrProviderMenu(menu);
}

uint32_t ViewerScreenTools::OcrProviderMask()
{
    return ocrservice::GetOcrProviderMask();
}

int ViewerScreenTools::ChooseOcrProvider()
{
    return ocrservice::ChooseOcrProvider();
}

bool ViewerScreenTools::IsOcrAvailable()
{
    return ocrservice::IsOcrAvailable();
}

}  // namespace lorva
