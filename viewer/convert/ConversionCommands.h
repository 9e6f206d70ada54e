// The conversion commands, which write new files without opening them: HEIC/HEIF to JPEG (40041), one
// SVG to PNG (40042) and every SVG of a folder to PNG (40043). They choose source and target (the
// current file when it is of the right type, else asked for), ask for the output size of SVG, convert
// through imaging/Conversions.h on the UI thread and report in a message box. None changes the
// picture shown or the folder list; all do nothing without the codec library.
//
// The window owns one `ConversionCommands`, built over the folder list and current path it reads, the
// file commands' host (files/FileCommands.h), the system's dialogs and the seam's input dialog.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace lorva {

class FileCommandHost;
class FolderFileList;
struct SystemDialogs;
struct UpperLayerCalls;

inline constexpr const wchar_t* kSizePrompt = L"Output size (e.g. 512x512, or 0x0 for intrinsic):";
inline constexpr const wchar_t* kHeicCaption = L"HEIC to JPG";
inline constexpr const wchar_t* kBatchCaption = L"Batch SVG";
inline constexpr const wchar_t* kBatchFailedText = L"Batch conversion failed.";

// A decimal number as the size prompt reads it: blanks skipped, an optional sign, the digits up to the
// first other character (none give 0); beyond the range of int32_t it stays at the nearest end.
int32_t ParseSizeNumber(std::wstring_view text);

struct OutputSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const OutputSize&) const = default;
};
// "512x512": split at the first 'x', or without one at the first 'X'; width before it, height after
// it. Without a separator both are 0 (0 x 0 is the SVG's own size).
OutputSize ParseSizeText(const std::wstring& text);

// The path with the extension of its file name (from the last '.') replaced, or appended when it has
// none; `extension` includes its dot.
std::wstring ReplaceExtension(const std::wstring& path, const std::wstring& extension);

// "<count> SVG file(s) converted.\r\nOutput: <folder>", whole however long the folder.
std::wstring BatchResultText(int32_t count, const std::wstring& outputFolder);

class ConversionCommands {
public:
    ConversionCommands(const FolderFileList& list, const std::wstring& currentPath, FileCommandHost& host,
                       const SystemDialogs& dialogs, const UpperLayerCalls& upperLayers)
        : list_(list), currentPath_(currentPath), host_(host), dialogs_(dialogs), upperLayers_(upperLayers)
    {
    }
    ConversionCommands(const ConversionCommands&) = delete;
    ConversionCommands& operator=(const ConversionCommands&) = delete;

    // Runs the command when it is one of the three; false for any other id.
    bool OnCommand(unsigned id);

    void ConvertHeicToJpeg();
    void ConvertSvgToPng();
    void ConvertSvgFolder();

private:
    // The current file on disk when its extension is one of `extensions`, else empty.
    std::wstring CurrentFileOfType(std::initializer_list<const wchar_t*> extensions) const;
    // The size typed into the input dialog titled `title`; false when it is cancelled or missing.
    bool AskSize(const wchar_t* title, OutputSize& size) const;
    void ShowBox(const std::wstring& text, const std::wstring& caption, unsigned type) const;

    const FolderFileList& list_;
    const std::wstring& currentPath_;
    FileCommandHost& host_;
    const SystemDialogs& dialogs_;
    const UpperLayerCalls& upperLayers_;
};

}  // namespace lorva
