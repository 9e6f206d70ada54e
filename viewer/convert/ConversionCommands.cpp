// The conversion commands (see ConversionCommands.h).
#include "viewer/convert/ConversionCommands.h"

#include <windows.h>
#include <commdlg.h>
#include <shlwapi.h>

#include <algorithm>
#include <limits>

#include "framework/text/CaseInsensitive.h"
#include "framework/text/LocalizedStrings.h"
#include "framework/theme/ThemeDecision.h"
#include "imaging/Conversions.h"
#include "imaging/FolderFileList.h"
#include "imaging/ImageLibrary.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/files/FileCommands.h"
#include "viewer/files/FileNames.h"
#include "viewer/seam/UpperLayerCalls.h"
#include "viewer/systemdialogs/SystemDialogs.h"

namespace lorva {
namespace {

// This and the next two are ids passed to GetLocalizedString.
constexpr std::size_t kConvertedTo = 284;
constexpr std::size_t kSvgCaption = 302;
constexpr std::size_t kSelectSvgFolder = 304;
constexpr std::size_t kSourceBufferLength = 1040;
constexpr std::size_t kTargetBufferLength = 260;

// A fixed set of six characters that does not vary with the locale, as iswspace can.
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

FileDialogRequest SourceRequest(std::vector<FileFilter> filters)
{
    FileDialogRequest request;
    request.filters = std::move(filters);
    // The dialog itself turns down a typed name that does not exist, so an accepted source named a
    // file at that moment.
    request.flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    request.bufferLength = kSourceBufferLength;
    return request;
}

FileDialogRequest TargetRequest(const std::wstring& target, const wchar_t* type, const wchar_t* pattern,
                                const wchar_t* extension)
{
    FileDialogRequest request;
    request.filters = {{type, pattern}};
    // Only the file name is proposed; the folder part of target is dropped.
    request.fileName = FileNamePart(target);
    request.defaultExtension = extension;
    // The file need not exist yet, only its folder, and the dialog asks before it accepts the name
    // of an existing file.
    request.flags = OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT;
    request.bufferLength = kTargetBufferLength;
    return request;
}

}  // namespace

// Does not report failure: " -12px" gives -12, while "abc" and an empty text give 0, the same as a
// typed 0.
int32_t ParseSizeNumber(std::wstring_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) {
        negative = text[at] == L'-';
        ++at;
    }
    // Counted one past the largest magnitude at most, so that nothing overflows however many digits.
    constexpr int64_t kLimit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; at < text.size() && text[at] >= L'0' && text[at] <= L'9'; ++at) {
        // Clamping at every digit keeps the product small: at worst 2147483648 * 10 + 9, far
        // inside int64_t. Once the limit is reached, further digits leave it there.
        magnitude = std::min<int64_t>(magnitude * 10 + (text[at] - L'0'), kLimit);
    }
    if (negative) {
        return static_cast<int32_t>(-magnitude);  // down to INT32_MIN, which is -kLimit
    }
    // The positive side ends one lower than the negative: "99999999999" stops at 2147483648 and
    // returns 2147483647, while with a minus sign it returns -2147483648.
    return static_cast<int32_t>(std::min<int64_t>(magnitude, kLimit - 1));
}

// Blanks around the separator do no harm: in "640 x 480" the width stops at the blank after 640
// and the height skips the one before 480.
OutputSize ParseSizeText(const std::wstring& text)
{
    std::size_t separator = text.find(L'x');
    // A lower-case x wins wherever it stands: "12X5x7" splits at the x, so the width reads 12 and
    // stops at the X, and the height is 7.
    if (separator == std::wstring::npos) {
        separator = text.find(L'X');
    }
    if (separator == std::wstring::npos) {
        return OutputSize{};
    }
    const std::wstring_view whole(text);
    // A separator at the very end is fine: separator + 1 then equals the length, substr gives an
    // empty view, and the height is 0.
    return OutputSize{ParseSizeNumber(whole.substr(0, separator)), ParseSizeNumber(whole.substr(separator + 1))};
}

std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& extension)
{
    // Marks where the file name begins, so that a dot in a folder name is not taken for an
    // extension: C:\a.b\pic with .jpg becomes C:\a.b\pic.jpg, not C:\a.jpg.
    const std::size_t nameStart = path.size() - FileNamePart(path).size();
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || dot < nameStart) {
        return path + extension;
    }
    return path.substr(0, dot) + extension;
}

std::wstring BatchResultText(int32_t count, const std::wstring& outputFolder)
{
    return std::to_wstring(count) + L" SVG file(s) converted.\r\nOutput: " + outputFolder;
}

// True means that the id belongs here, not that a file was written: a cancelled dialog or an
// absent codec library also ends in true.
bool ConversionCommands::OnCommand(unsigned id)
{
    switch (id) {
    case cmd::ConvertHeicToJpg:
        ConvertHeicToJpeg();
        return true;
    case cmd::ConvertSvgToPng:
        ConvertSvgToPng();
        return true;
    case cmd::BatchConvertSvgToPng:
        ConvertSvgFolder();
        return true;
    default:
        return false;
    }
}

std::wstring ConversionCommands::CurrentFileOfType(std::initializer_list<const wchar_t*> extensions) const
{
    // An entry's display path is not a file the converters could open, so nothing in an archive
    // qualifies, whatever its extension.
    if (list_.archive || currentPath_.empty() || !PathFileExistsW(currentPath_.c_str())) {
        return std::wstring();
    }
    // Points into currentPath_ itself, so it holds only while that string is unchanged. Without an
    // extension it is an empty string.
    const wchar_t* extension = PathFindExtensionW(currentPath_.c_str());
    for (const wchar_t* wanted : extensions) {
        if (EqualsIgnoringCase(extension, wanted)) {
            return currentPath_;
        }
    }
    return std::wstring();
}

// On false, size is left as it was. Text that cannot be read as a size is no failure: it gives 0 x
// 0 and true.
bool ConversionCommands::AskSize(const wchar_t* title, OutputSize& size) const
{
    std::wstring text;
    // The pointer is tested before the call, so without an input dialog the SVG commands end here
    // as if the user had cancelled.
    if (upperLayers_.showInputDialog == nullptr ||
        !upperLayers_.showInputDialog(host_.CommandWindow(), title, kSizePrompt, L"0x0", text)) {
        return false;
    }
    size = ParseSizeText(text);
    return true;
}

void ConversionCommands::ShowBox(const std::wstring& text, const std::wstring& caption, unsigned type) const
{
    if (dialogs_.messageBox) {
        // An empty text is replaced by the general encoding failure message, so a converter that
        // fails without filling its error string still produces a readable box.
        dialogs_.messageBox(host_.CommandWindow(), text.empty() ? std::wstring(kEncodeFailedText) : text, caption, type);
    }
}

void ConversionCommands::ConvertHeicToJpeg()
{
    if (!IsHeifAvailable()) {
        return;
    }
    HWND owner = host_.CommandWindow();
    std::wstring source = CurrentFileOfType({L".heic", L".heif"});
    // Settles both dialogs at once: the current file is converted next to itself without asking,
    // while any other source is chosen in the open dialog and its target in the save dialog.
    const bool direct = !source.empty();
    if (!direct && (!dialogs_.openFile ||
                    !dialogs_.openFile(owner, SourceRequest({{L"HEIF/HEIC", L"*.heic;*.heif"}, {L"All Files", L"*.*"}}),
                                       source))) {
        return;
    }
    // The final target for a direct conversion, otherwise only the proposal, which the save dialog
    // replaces with the user's choice.
    std::wstring target = ReplaceExtension(source, L".jpg");
    if (!direct && (!dialogs_.saveFile ||
                    !dialogs_.saveFile(owner, TargetRequest(target, L"JPEG", L"*.jpg", L"jpg"), target))) {
        return;
    }
    std::wstring error;
    if (!lorva::ConvertHeifToJpeg(source, target, &error)) {
        ShowBox(error, kHeicCaption, MB_ICONERROR);
        return;
    }
    // Reached only after a successful conversion, with the path actually written, which may differ
    // from the proposal.
    host_.ForgetFile(target);
    ShowBox(L"Converted to:\r\n" + target, kHeicCaption, MB_ICONINFORMATION);
}

void ConversionCommands::ConvertSvgToPng()
{
    if (!IsHeifAvailable()) {
        return;
    }
    HWND owner = host_.CommandWindow();
    std::wstring source = CurrentFileOfType({L".svg"});
    const bool direct = !source.empty();
    if (!direct &&
        (!dialogs_.openFile ||
         !dialogs_.openFile(owner, SourceRequest({{L"SVG", L"*.svg"}, {L"All Files", L"*.*"}}), source))) {
        return;
    }
    const std::wstring caption = GetLocalizedString(kSvgCaption);
    OutputSize size;
    // Asked for the current file too, and before the save dialog, so cancelling the size ends the
    // command before a target is chosen.
    if (!AskSize(L"SVG to PNG", size)) {
        return;
    }
    std::wstring target = ReplaceExtension(source, L".png");
    if (!direct && (!dialogs_.saveFile ||
                    !dialogs_.saveFile(owner, TargetRequest(target, L"PNG", L"*.png", L"png"), target))) {
        return;
    }
    std::wstring error;
    // The namespace qualifier is needed: inside this member the bare name would find the member
    // function itself, which takes no arguments.
    if (!lorva::ConvertSvgToPng(source, target, size.width, size.height, &error, GetSvgBackgroundColor())) {
        ShowBox(error, caption, MB_ICONERROR);
        return;
    }
    host_.ForgetFile(target);
    ShowBox(GetLocalizedString(kConvertedTo) + L"\r\n" + target, caption, MB_ICONINFORMATION);
}

void ConversionCommands::ConvertSvgFolder()
{
    if (!IsHeifAvailable() || !dialogs_.browseForFolder) {
        return;
    }
    HWND owner = host_.CommandWindow();
    std::wstring folder;
    if (!dialogs_.browseForFolder(owner, GetLocalizedString(kSelectSvgFolder), folder)) {
        return;
    }
    OutputSize size;
    if (!AskSize(L"Batch SVG to PNG", size)) {
        return;
    }
    // The results go into a png_out folder inside the chosen one, and the same path is shown in
    // the closing message.
    const std::wstring output = JoinPath(folder, L"png_out");
    // The conversion holds this thread until it is done, so the wait cursor goes up before it and
    // the arrow returns before any message box opens.
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    const int32_t converted = ConvertSvgFolderToPng(folder, output, size.width, size.height, nullptr,
                                                    GetSvgBackgroundColor());
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    // Only a negative result is a failure. A count of zero goes on to the normal report, "0 SVG
    // file(s) converted."
    if (converted < 0) {
        ShowBox(kBatchFailedText, kBatchCaption, MB_ICONERROR);
        return;
    }
    ShowBox(BatchResultText(converted, output), kBatchCaption, MB_ICONINFORMATION);
}

}  // namespace lorva
