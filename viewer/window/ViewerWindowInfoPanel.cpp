// The viewer window's side of the information panel (infopanel/InfoPanel.h): File information (40037)
// and the panel's toggle (40039), and the panel's rows refreshed from the current image.
#include "viewer/window/ViewerWindow.h"

#include "viewer/commands/CommandIds.h"

namespace lorva {

void ViewerWindow::UpdateInfoPanel()
{
    if (!infoPanel_.Exists()) {
        return;
    }
    FileInformationInputs inputs;
    inputs.path = currentPath_.empty() ? folderList_.CurrentPath() : currentPath_;
    inputs.width = image_.Width();
    inputs.height = image_.Height();
    inputs.status = GetAnimationStatus();
    // Later: the archive entry's record while an archive is browsed.
    infoPanel_.SetContent(inputs);
}

void ViewerWindow::UpdateInfoPanelFrames()
{
    infoPanel_.UpdateFrameInfo(GetAnimationStatus());
}

void ViewerWindow::OnInfoPanelCommand(UINT id)
{
    if (id == cmd::ImageInformationPanel) {
        if (infoPanel_.Visible()) {
            infoPanel_.Destroy();
            return;
        }
    } else if (!ShownExtent().Present() || currentPath_.empty()) {
        return;  // File information needs a picture on display
    }
    if (infoPanel_.Show(hwnd)) {
        UpdateInfoPanel();
    }
}

}  // namespace lorva
