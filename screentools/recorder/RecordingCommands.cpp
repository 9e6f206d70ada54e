/*
 * Runs a recording from the menu command to the closing message, and handles the audio source, the
 * settings and the menu refresh. StartRecordingCommand asks for a file, hides the window and
 * starts the region selection; static callbacks then lead back into the object, first to
 * RegionSelected, which starts the recorder, and later to Done, which reports the outcome. The
 * object must therefore outlive a running selection or recording. The members carry the choices
 * between these steps, while the context's recording and capturing flags block other commands
 * until each exit clears them.
 */
#include "screentools/recorder/RecordingCommands.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cwctype>
#include <vector>

#include "dialogs/recording/RecordingSettingsDialog.h"
#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/vesk/WideFormat.h"
#include "screentools/capture/CaptureHost.h"
#include "screentools/recorder/RecorderHost.h"
#include "viewer/commands/CommandIds.h"

namespace lorva {
namespace {

constexpr size_t kSaveRecordingTitle = 430;
constexpr size_t kExtensionMismatchText = 434;
constexpr size_t kRegionFailedText = 435;
constexpr size_t kStartFailedText = 436;
constexpr size_t kSavedText = 437;
constexpr size_t kRecordingFailedText = 438;
constexpr DWORD kFileBufferLength = 260;

// The filter names of the formats: MP4 Video, WMV Video, Animated GIF.
size_t FilterText(int format)
{
    return format == kRecordFormatMp4 ? 433 : format == kRecordFormatWmv ? 432 : 431;
}

std::wstring KnownFolder(const KNOWNFOLDERID& id)
{
    wchar_t* path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path)) && path != nullptr) {
        folder = path;
    }
    // The memory is the caller's to free whether or not the call succeeded, and CoTaskMemFree
    // accepts null.
    CoTaskMemFree(path);
    return folder;
}

bool ChooseWithSaveDialog(HWND owner, int format, const std::wstring& suggested, std::wstring& path)
{
    const wchar_t* extension = RecordingExtension(format);
    // "<name>\0*.<ext>\0\0"
    std::wstring filter = GetLocalizedString(FilterText(format));
    // The nulls are pushed singly because appending a literal would stop at its first null.
    filter.push_back(L'\0');
    filter += L"*.";
    filter += extension;
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    std::vector<wchar_t> file(kFileBufferLength, L'\0');
    // At most 259 characters are copied. The copy adds no terminator, so the last element has to
    // keep its null.
    suggested.copy(file.data(), kFileBufferLength - 1);
    const std::wstring folder = KnownFolder(format == kRecordFormatGif ? FOLDERID_Pictures : FOLDERID_Videos);
    const std::wstring& title = GetLocalizedString(kSaveRecordingTitle);
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = kFileBufferLength;
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    // A name typed without an extension gets this one. A different extension can still come back,
    // which is why StartRecordingCommand checks the path.
    dialog.lpstrDefExt = extension;
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    // Cancelling and a dialog error both end here, with path left unchanged.
    if (!GetSaveFileNameW(&dialog)) {
        return false;
    }
    path = file.data();
    return true;
}

ChooseRecordingFileFn& ChooseFile()
{
    static ChooseRecordingFileFn function = ChooseWithSaveDialog;
    return function;
}

}  // namespace

void SetChooseRecordingFileForTests(ChooseRecordingFileFn function)
{
    ChooseFile() = function != nullptr ? function : ChooseWithSaveDialog;
}

const wchar_t* RecordingExtension(int format)
{
    return format == kRecordFormatMp4 ? L"mp4" : format == kRecordFormatWmv ? L"wmv" : L"gif";
}

std::wstring SuggestedRecordingName(const SYSTEMTIME& time, const wchar_t* extension)
{
    wchar_t name[96];
    // Fixed-width fields, largest unit first, make the names sort by time: 9:05:07 becomes 090507.
    Vesk::FormatW(name, L"Lorva-%04u%02u%02u-%02u%02u%02u.%s", unsigned{time.wYear}, unsigned{time.wMonth},
                  unsigned{time.wDay}, unsigned{time.wHour}, unsigned{time.wMinute}, unsigned{time.wSecond}, extension);
    return name;
}

bool HasRecordingExtension(const std::wstring& path, int format)
{
    const std::wstring wanted = std::wstring(L".") + RecordingExtension(format);
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(L"\\/");
    // A dot before the last slash belongs to a folder, as in "C:\a.b\clip". The equal lengths also
    // keep the loop below inside the path.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ||
        path.size() - dot != wanted.size()) {
        return false;
    }
    for (size_t i = 0; i < wanted.size(); ++i) {
        // Only the path is lowered, because RecordingExtension returns lower case: "clip.MP4"
        // passes for MP4, "clip.mp4.txt" does not.
        if (std::towlower(path[dot + i]) != wanted[i]) {
            return false;
        }
    }
    return true;
}

RecordingRequest BuildRecordingRequest(const RECT& region, const std::wstring& path, int format, uint64_t audioMode,
                                       uint64_t tableFlags, const Settings& settings)
{
    RecordingRequest request = {};
    request.size = sizeof(RecordingRequest);
    request.region = region;
    // Only the pointer is stored, so the caller's string must stay alive and unchanged while the
    // request is in use; RegionSelected passes the member path_.
    request.outputPath = path.c_str();
    request.framesPerSecond = static_cast<uint32_t>(format == kRecordFormatGif ? settings.recordGifFps : settings.recordFps);
    // 8000 kbit/s becomes 8000000 bit/s, and below, 30 seconds become 30000 ms, while a duration
    // of 0 stays 0, the manual stop.
    request.bitsPerSecond = static_cast<uint32_t>(settings.recordBitrateKbps) * 1000u;
    request.stopAfterMs = static_cast<uint32_t>(settings.recordDurationSeconds) * 1000u;
    request.format = static_cast<uint32_t>(format);
    request.flag = tableFlags & 1u;
    request.audioMode = format == kRecordFormatMp4 ? audioMode : 0;
    return request;
}

uint32_t RecordingCommands::MenuFormats(bool regionCapability)
{
    // Kept so that OnRecorderCapsChanged can tell whether the menu is out of date. It is 0 while a
    // probe is pending.
    menuMask_ = regionCapability ? RecorderMenuFormats() : 0;
    return menuMask_;
}

void RecordingCommands::StartRecordingCommand(UINT id)
{
    // Ids follow the format indexes, so RecordMp4 + 2 is GIF. RecorderOffersFormat refuses an
    // index outside 0 to 2.
    const int format = static_cast<int>(id - cmd::RecordMp4);
    // The cheap state checks come first, because RecorderOffersFormat may load and initialise the
    // plug-in.
    if (context_.AnnotationActive() || context_.recording || context_.capturing ||
        !HasCaptureCapability(kRecordingRegionCapability) || !RecorderOffersFormat(format)) {
        return;
    }
    format_ = format;
    const int stored = GetSettings().recordAudioMode;
    // A stored mode that the plug-in does not offer counts as 0 for this recording; the setting
    // itself stays.
    audioMode_ = format == kRecordFormatMp4 && RecorderOffersAudioMode(stored) ? static_cast<uint64_t>(stored) : 0;
    SYSTEMTIME now = {};
    GetLocalTime(&now);
    std::wstring path;
    HWND window = context_.Window();
    if (!ChooseFile()(window, format, SuggestedRecordingName(now, RecordingExtension(format)), path)) {
        return;
    }
    if (!HasRecordingExtension(path, format)) {
        context_.Report(kExtensionMismatchText, MB_ICONINFORMATION);
        return;
    }
    path_ = path;
    // The flags, the path and the earlier visibility are in place before the selection starts,
    // because its callback relies on them.
    context_.recording = true;
    context_.capturing = true;
    wasVisible_ = IsWindowVisible(window) != FALSE;
    context_.ShowWindowQuietly(false);
    const CapturePluginTable* capture = CaptureTable();
    // A result of 0 means the selection is running and OnRecordingRegionSelected continues from
    // here. Otherwise no recording follows, so both flags are taken back.
    if (capture != nullptr && capture->SelectRecordingRegion(OnRecordingRegionSelected, this) == 0) {
        return;
    }
    context_.capturing = false;
    context_.recording = false;
    context_.ShowWindowQuietly(true);
    context_.Report(kRegionFailedText, MB_ICONERROR);
}

void RecordingCommands::OnRecordingRegionSelected(void* context, int code, const RECT* rect)
{
    static_cast<RecordingCommands*>(context)->RegionSelected(code, rect);
}

void RecordingCommands::RegionSelected(int code, const RECT* rect)
{
    // The selection is over on every path. The recording flag stays set until an early exit, a
    // failed start or Done clears it.
    context_.capturing = false;
    if (context_.Closing()) {
        context_.recording = false;
        return;
    }
    // A nonzero code or a missing rectangle ends without a message, and the window returns only if
    // it was visible before the command.
    if (code != 0 || rect == nullptr) {
        context_.recording = false;
        if (wasVisible_) {
            context_.ShowWindowQuietly(true);
        }
        return;
    }
    const RecorderPluginTable* table = RecorderTable();
    // The request is a local that ends with this function, but its outputPath points into path_,
    // which remains.
    const RecordingRequest request =
        BuildRecordingRequest(*rect, path_, format_, audioMode_, RecorderFlags(), GetSettings());
    if (table != nullptr && table->StartRecording(&request, OnRecordingDone, this) == 0) {
        return;  // the window stays hidden while it records
    }
    context_.recording = false;
    context_.ShowWindowQuietly(true);
    context_.Report(kStartFailedText, MB_ICONERROR);
}

void RecordingCommands::OnRecordingDone(void* context, int failed, const wchar_t* path, uint32_t hr)
{
    static_cast<RecordingCommands*>(context)->Done(failed, path, hr);
}

void RecordingCommands::Done(int failed, const wchar_t* path, uint32_t hr)
{
    // Cleared even while closing; after that the window is left alone.
    context_.recording = false;
    if (context_.Closing()) {
        return;
    }
    HWND window = context_.Window();
    context_.ShowWindowQuietly(true);
    SetForegroundWindow(window);
    if (failed != 0) {
        wchar_t text[256];
        // The localised text is itself the format string and hr its one argument, so a translation
        // must keep a matching placeholder.
        Vesk::FormatW(text, GetLocalizedString(kRecordingFailedText).c_str(), static_cast<unsigned long>(hr));
        context_.Report(text, MB_ICONERROR);
        return;
    }
    // A plug-in that reports no path saved what was chosen.
    std::wstring text = GetLocalizedString(kSavedText);
    text += L"\n";
    text += path != nullptr ? path : path_.c_str();
    context_.Report(text, MB_ICONINFORMATION);
}

bool RecordingCommands::OnRecordAudioSourceCommand(UINT id)
{
    const int mode = static_cast<int>(id - cmd::RecordAudioOff);
    // MP4 must be offered too, because BuildRecordingRequest passes an audio mode for that format
    // alone.
    if (context_.AnnotationActive() || context_.recording || context_.capturing ||
        !HasCaptureCapability(kRecordingRegionCapability) || !RecorderOffersFormat(kRecordFormatMp4) ||
        !RecorderOffersAudioMode(mode)) {
        return false;
    }
    Settings& settings = GetSettings();
    settings.recordAudioMode = mode;
    settings.Save();
    return true;
}

void RecordingCommands::OnRecordingSettingsCommand()
{
    if (context_.AnnotationActive() || context_.recording || context_.capturing ||
        !HasCaptureCapability(kRecordingRegionCapability) || RecorderFormats() == 0) {
        return;
    }
    Settings& settings = GetSettings();
    // Settings are written only when the dialog returns true.
    if (ShowRecordingSettingsDialog(context_.Window(), settings)) {
        settings.Save();
    }
}

void RecordingCommands::OnRecorderCapsChanged(bool noticesAccepted)
{
    HWND window = context_.Window();
    // A window timer repeats until it is killed, so it is stopped first; the retry below arms it
    // again if the menu cannot be rebuilt yet.
    KillTimer(window, kRecorderCapsTimerId);
    if (!noticesAccepted) {
        return;
    }
    if (!context_.MenuRebuildMayRunNow()) {
        SetTimer(window, kRecorderCapsTimerId, kNoticeRetryMs, nullptr);
        return;
    }
    // RecorderFormats initialises the plug-in if needed, which ends the pending state and may
    // write the cache. If the menu was built with 0 and the mask is now 7, it is rebuilt; an equal
    // mask leaves it as it is.
    const uint32_t mask = HasCaptureCapability(kRecordingRegionCapability) ? RecorderFormats() : 0;
    if (mask != menuMask_) {
        context_.host.RebuildMainMenu();
    }
}

}  // namespace lorva
