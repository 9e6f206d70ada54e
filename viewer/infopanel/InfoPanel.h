// The information panel: a resizable tool window (class "LorvaInfoPanel", titled "Image Information")
// owned by the viewer, that shows what is known about the current image as cards of label/value rows
// (InfoText.h, InfoSections.h). Rows are hovered and selected with the mouse or Up and Down, copied one
// at a time (Ctrl+C, double-click) or all at once ("Copy All"); the hint line under the cards says
// "Copied!" for 1.5 s once the clipboard holds the text. Closing the window (its caption button,
// "Close", Esc) only hides it; Show makes it visible again, Destroy ends it.
//
// The viewer owns one InfoPanel and refreshes it with SetContent after every load and UpdateFrameInfo
// after every animation frame. The EXIF rows are read by the panel's own reader thread (ExifRead.h):
// SetContent shows the other rows at once and the EXIF rows when they arrive; the read starts after
// the viewer has painted the picture, only while the window is visible, and again only when the file
// changed.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "viewer/infopanel/ExifRead.h"
#include "viewer/infopanel/InfoPanelLayout.h"
#include "viewer/infopanel/InfoSections.h"
#include "viewer/infopanel/InfoText.h"

namespace lorva {

inline constexpr const wchar_t* kInfoPanelClass = L"LorvaInfoPanel";

// Messages and ids of the panel window.
inline constexpr UINT kMsgInfoPanelRebuild = WM_APP + 0x47;    // 0x8047: sections rebuilt, repaint
inline constexpr UINT kMsgInfoPanelExifReady = WM_APP + 0x48;  // the reader has a result
inline constexpr int kInfoPanelCopyAllId = 4101;
inline constexpr int kInfoPanelCloseId = IDCANCEL;  // 2
inline constexpr UINT_PTR kInfoPanelCopiedTimer = 1;
inline constexpr UINT kInfoPanelCopiedMs = 1500;
inline constexpr UINT_PTR kInfoPanelReadTimer = 2;  // starts the EXIF read after the paints that are due

// Makes one of the footer's buttons (the dialogs' push button, reached through the program's seam):
// a child with the id and text at the rectangle, in the primary style or not, on the background colour.
using InfoPanelButtonMaker = HWND (*)(HWND parent, int id, const wchar_t* text, int x, int y, int width, int height,
                                      bool primary, COLORREF background);

class InfoPanel {
public:
    // Without a button maker the panel has no buttons (its keys still work).
    explicit InfoPanel(InfoPanelButtonMaker makeButton = nullptr) : makeButton_(makeButton) {}
    ~InfoPanel();
    InfoPanel(const InfoPanel&) = delete;
    InfoPanel& operator=(const InfoPanel&) = delete;

    // Shows the window, making it on first use beside the owner (re-using a hidden one), and brings it
    // to the foreground. False when it cannot be made.
    bool Show(HWND owner);
    // Destroys the window if it exists.
    void Destroy();
    bool Exists() const { return window_ != nullptr; }
    bool Visible() const;
    HWND Window() const { return window_; }

    // The text for these inputs; nothing without the window.
    void SetContent(const FileInformationInputs& inputs);
    // The frame rows take the status's values in place; nothing without the window.
    void UpdateFrameInfo(const AnimationStatus& status);
    // Takes the current dark flag and the caption colour dialogs inherit, and redraws.
    void ApplyTheme();
    // The window's fonts after a DPI or text-scale change (while it exists).
    void RefreshFonts();

    // What tests look at.
    const std::wstring& Text() const { return text_; }
    const std::vector<InfoSection>& Sections() const { return sections_; }
    int Selected() const { return selected_; }
    int Hovered() const { return hovered_; }
    int ScrollOffset() const { return scroll_; }
    bool Copied() const { return copied_; }
    bool Dark() const { return dark_; }
    // True while the EXIF rows of the content are still being read.
    bool ReadingExif() const { return exifPending_; }
    // The layout of the window's present size, sections and offset.
    PanelLayout Layout() const;
    // The full text or the selected row's text, as copying takes it.
    std::wstring CopyAllText() const;
    std::wstring CopySelectedText() const;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCreate(HWND window);
    // (Re)makes the footer's buttons in the present theme.
    void MakeButtons();
    void LayoutButtons();
    // The title and the buttons' texts in the present language.
    void RefreshTexts();
    void RebuildSections(bool keepPosition);
    void OnExifReady();
    void Paint(HDC dc);
    void Copy(const std::wstring& text);
    void OnKeyDown(WPARAM key);
    void Select(int index);
    void Hide();
    PanelMetrics Metrics() const;

    InfoPanelButtonMaker makeButton_ = nullptr;
    HWND window_ = nullptr;
    HWND copyButton_ = nullptr;
    HWND closeButton_ = nullptr;
    bool dark_ = false;
    std::wstring text_;
    std::vector<InfoSection> sections_;
    int scroll_ = 0;
    int hovered_ = -1;
    int selected_ = -1;
    bool trackingLeave_ = false;
    bool copied_ = false;

    // The inputs of the text and its EXIF properties.
    FileInformationInputs inputs_;
    std::optional<FileStamp> stamp_;
    ExifSource exifSource_;
    std::optional<ExifProperties> exif_;
    bool exifPending_ = false;    // the content's EXIF properties are not known yet
    bool exifRequested_ = false;  // and the reader has been asked for them
    ExifReader reader_;
};

}  // namespace lorva
