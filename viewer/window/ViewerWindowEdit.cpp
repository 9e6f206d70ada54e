// The viewer window's edit, view and theme commands: rotate, resize, enhance and undo forward to the
// edits (edit/ImageEdits.h), full screen, borderless and always on top to the window modes
// (view/WindowModes.h), the colour theme dialog to theme/ThemeChoice.h; the four stored toggles flip a
// flag and its setting here. The window answers what those concerns ask of it.
#include "viewer/window/ViewerWindow.h"

#include "framework/settings/Settings.h"
#include "framework/theme/ThemeDecision.h"
#include "viewer/commands/CommandIds.h"

namespace lorva {

bool ViewerWindow::OnEditCommand(UINT id, LPARAM lParam)
{
    switch (id) {
    case cmd::RotateLeft:
    case cmd::RotateRight:
        edits_.Rotate(id == cmd::RotateRight);
        return true;
    case cmd::Resize:
        edits_.Resize();
        return true;
    case cmd::EnhanceView:
        edits_.Enhance(reinterpret_cast<HWND>(lParam));
        return true;
    case cmd::Undo:
        edits_.Undo();
        return true;
    case cmd::Crop:
        OnCropCommand();
        return true;
    case cmd::FullScreen:
        modes_.ToggleFullScreen();
        return true;
    case cmd::FramelessMode:
        modes_.ToggleBorderless();
        return true;
    case cmd::AlwaysOnTop:
        modes_.ToggleAlwaysOnTop();
        return true;
    case cmd::TransparencyGrid:
    case cmd::LoopFolder:
    case cmd::HighestQualityDisplay:
    case cmd::AutoSaveAfterRotate:
        OnSettingToggle(id);
        return true;
    case cmd::ColorThemeDialog:
        ChooseColorTheme(upperLayers_, *this, reinterpret_cast<HWND>(lParam));
        return true;
    default:
        return false;
    }
}

void ViewerWindow::OnSettingToggle(UINT id)
{
    Settings& settings = GetSettings();
    bool* flag = nullptr;
    bool* setting = nullptr;
    bool repaint = false;
    switch (id) {
    case cmd::TransparencyGrid:
        flag = &transparencyGrid_;
        setting = &settings.transparency;
        repaint = true;
        break;
    case cmd::LoopFolder:
        flag = &loopFolder_;
        setting = &settings.loopFolder;
        break;
    case cmd::HighestQualityDisplay:
        flag = &highestQuality_;
        setting = &settings.highestQuality;
        repaint = true;
        break;
    case cmd::AutoSaveAfterRotate:
        flag = &autoSaveRotation_;
        setting = &settings.autoSaveRot;
        break;
    default:
        return;
    }
    *flag = !*flag;
    *setting = *flag;
    settings.Save();
    if (repaint) {
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

std::wstring ViewerWindow::RotationSaveTarget() const
{
    // Inside an archive the entry has no file of its own.
    return folderList_.archive ? std::wstring() : currentPath_;
}

void ViewerWindow::OnFileReplaced(const std::wstring& path)
{
    ForgetFile(path);  // the filmstrip shows the file as it is now
}

bool ViewerWindow::ToolbarAnchor(HWND sender, UINT command, RECT* anchor) const
{
    return sender != nullptr && sender == toolbar_.Window() &&
           toolbar_.GetButtonScreenRect(static_cast<int>(command), anchor);
}

void ViewerWindow::RefitView()
{
    const Settings& settings = GetSettings();
    view_.RefitOrCenter(false, GetViewRect(), ShownExtent(), ZoomSettingsFrom(settings));
}

void ViewerWindow::RefreshPanelFrames()
{
    UpdateInfoPanelFrames();
}

bool ViewerWindow::RepaintView(bool now)
{
    InvalidateRect(hwnd, nullptr, FALSE);
    return !now || UpdateWindow(hwnd) != FALSE;
}

void ViewerWindow::HoldMenuBarAside()
{
    menus_.HoldAside();
}

void ViewerWindow::RestoreMenuBar()
{
    if (menus_.RestoreHeldAside()) {
        menuBar_.SyncMenu();  // the bar painter converts the bar it gets back
    } else {
        BuildMainMenu();
    }
}

void ViewerWindow::RefitAfterFrameChange()
{
    RefitView();
    painter_.ForgetBackground();
}

COLORREF ViewerWindow::WindowColour() const
{
    const Settings& settings = GetSettings();
    return GetThemeBackgroundColors(settings.colorTheme, settings.customCaptionColor,
                                    IsDarkThemeActive(settings.colorTheme, settings.customCaptionColor))
        .window;
}

void ViewerWindow::ApplyThemeSettings()
{
    ApplyTheme();
    CheckThemeMenuItem();
}

}  // namespace lorva
