// The viewer window's side of the screen tools (viewer/seam/ScreenToolsApi.h): what they read from the
// window, the screenshot taken in as the current picture, and the notices of late text-recognition
// providers and of the recorder's probe.
#include "viewer/window/ViewerWindow.h"

#include "framework/settings/Settings.h"

namespace lorva {

bool ViewerWindow::ScreenToolsHasImage() const
{
    return image_.Bitmap() != nullptr || image_.Dib() != nullptr;
}

const uint8_t* ViewerWindow::ScreenToolsDisplayPixels(int32_t* width, int32_t* height) const
{
    *width = image_.DibWidth();
    *height = image_.DibHeight();
    return image_.DibBits();
}

std::wstring ViewerWindow::ScreenToolsCurrentPath() const
{
    return currentPath_;
}

bool ViewerWindow::AdoptScreenshot(DecodedImage& screenshot)
{
    StopAnimationTimer();
    if (!image_.AdoptFrames(screenshot)) {
        return false;
    }
    if (folderList_.archive) {
        folderList_.archive->NextGeneration();  // an extraction of the archive left behind stops
    }
    folderList_.Clear();
    currentPath_.clear();
    loadError_.clear();
    heldEntryBytes_.reset();
    ResetCaches(nullptr);
    unsavedCapture_ = true;
    filmstripShown_ = false;
    UpdateToolbarDock();
    view_.ApplyFitZoom(GetViewRect(), ShownExtent(), ZoomSettingsFrom(GetSettings()));
    UpdateTitle();
    UpdateInfoPanel();
    InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

void ViewerWindow::RebuildMainMenu()
{
    // Later: BuildMainMenu.
}

uint32_t ViewerWindow::OcrMaskAtMenuBuild() const
{
    // Later: the mask the menu bar was built with.
    return 0;
}

void ViewerWindow::OnOcrProvidersChanged()
{
    KillTimer(hwnd, kMsgOcrProvidersChanged);
    if (screenTools_) {
        screenTools_->OnOcrProvidersChanged(ocrNoticesAccepted_);
    }
}

void ViewerWindow::OnRecorderCapsChanged()
{
    KillTimer(hwnd, kMsgRecorderCapsChanged);
    if (screenTools_) {
        screenTools_->OnRecorderCapsChanged(recorderNoticesAccepted_);
    }
}

}  // namespace lorva
