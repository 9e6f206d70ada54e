// The viewer window's side of the screen tools (viewer/seam/ScreenToolsApi.h): what they read from the
// window, the screenshot taken in as the current picture, the notices of late text-recognition
// providers and of the recorder's probe, and their answers for the command state and the menus.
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
    BuildMainMenu();
}

uint32_t ViewerWindow::OcrMaskAtMenuBuild() const
{
    return menus_.OcrMaskAtBuild();
}

bool ViewerWindow::QueryScreenToolsCommandState(UINT id, CommandState* state) const
{
    bool enabled = false;
    bool checked = false;
    if (!screenTools_ || !screenTools_->QueryCommandState(id, &enabled, &checked)) {
        return false;
    }
    state->enabled = enabled;
    state->checked = checked;
    return true;
}

void ViewerWindow::AppendScreenToolsMenus(HMENU menu)
{
    if (screenTools_) {
        screenTools_->AppendScreenToolsMenus(menu);
    }
}

void ViewerWindow::AppendOcrProviderMenu(HMENU menu)
{
    if (screenTools_) {
        screenTools_->AppendOcrProviderMenu(menu);
    }
}

std::uint32_t ViewerWindow::GetOcrProviderMask() const
{
    return screenTools_ ? screenTools_->OcrProviderMask() : 0;
}

int ViewerWindow::ChooseOcrProvider() const
{
    return screenTools_ ? screenTools_->ChooseOcrProvider() : 0;
}

bool ViewerWindow::IsOcrAvailable() const
{
    return screenTools_ && screenTools_->IsOcrAvailable();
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
