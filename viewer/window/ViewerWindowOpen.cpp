// The viewer window's opening and navigation: a path becomes the folder list to browse, its current
// item is loaded and shown, Next and Previous step through the list, the recent files and dropped
// files open, and the title follows. The rules are imaging/FolderFileList.h, navigation/RecentFiles.h
// and title/ViewerTitle.h; this file only applies them.
#include "viewer/window/ViewerWindow.h"

#include <shellapi.h>

#include "framework/settings/Settings.h"
#include "imaging/arch/ArchivePlugin.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/navigation/RecentFiles.h"
#include "viewer/title/ViewerTitle.h"

namespace lorva {

// Opens a file or an archive and returns true only if a picture was loaded. When the load fails,
// the list and the current path already belong to the new file and the window shows the error, but
// the recent files and the last file stay as they were.
bool ViewerWindow::OpenPath(const std::wstring& path)
{
    if (path.empty() || archiveCalls_.Active()) {
        return false;  // inside an archive call a request is dropped (a hand-over waits: OnCopyData)
    }
    // The previous picture's traits are dropped only after the checks above, so a refused request
    // leaves the window as it was.
    unsavedCapture_ = false;
    heldEntryBytes_.reset();
    if (IsArchivePath(path)) {
        if (!OpenArchivePath(path)) {
            return false;
        }
    } else {
        // The archive is left before the folder list is refilled, while the list still holds its
        // session.
        if (folderList_.archive) {
            LeaveArchive();
        }
        folderList_.LoadFolder(path);
        UpdateToolbarDock();
        // LoadCurrentImage falls back on this path when the list has no current item.
        currentPath_ = path;
    }
    if (!LoadCurrentImage()) {
        return false;
    }
    Settings& settings = GetSettings();
    bool lastFileChanged = false;
    // The comparison avoids a needless write: with recent files off, reopening the same file saves
    // nothing. With them on, the one Save below covers both changes.
    if (settings.reopenLast && settings.lastFile != path) {
        settings.lastFile = path;
        lastFileChanged = true;
    }
    if (settings.saveRecent) {
        PushRecentFile(recentFiles_, path);
        settings.recentFiles = recentFiles_;
        BuildRecentFilesMenu();
        settings.Save();
    } else if (lastFileChanged) {
        settings.Save();
    }
    return true;
}

// Loads the list's current item and brings the view, title, panel and preloading into line with
// it. A failure runs through the same steps, with the picture cleared and an error text set, so
// nothing of the old picture stays on display. Only a running archive call makes it return with
// nothing changed.
bool ViewerWindow::LoadCurrentImage()
{
    if (archiveCalls_.Active()) {
        return false;
    }
    if (crop_.Active()) {
        EndCropMode();  // another picture: the frame belonged to this one
    }
    // The timer is stopped before the picture is replaced, so no tick meant for the old animation
    // reaches the new one.
    StopAnimationTimer();
    pointer_.hoveredAnimationControl = -1;
    std::wstring path = folderList_.CurrentPath();
    if (!path.empty()) {
        currentPath_ = path;
    } else {
        path = currentPath_;
    }
    loadError_.clear();
    // Next and Previous come here without passing through OpenPath, so the bytes are dropped here
    // too. Otherwise the information panel would read the previous entry's data for this one.
    heldEntryBytes_.reset();
    ClearToast();
    bool loaded = false;
    // Only the archive load is given this to fill in; for a plain file the error text is built
    // with 0.
    int status = 0;
    if (!path.empty()) {
        if (folderList_.archive) {
            loaded = LoadArchiveEntry(path, status);
        } else {
            // A preloaded picture saves the decoding. If there is none, or it cannot be adopted,
            // the file is loaded in the ordinary way. The shared pointer keeps the picture alive
            // meanwhile.
            const std::shared_ptr<DecodedImage> preloaded = preload_.Lookup(path);
            loaded = (preloaded && image_.AdoptDecodedImage(*preloaded)) || image_.LoadFile(path);
        }
        if (!loaded) {
            image_.Clear();  // also when the entry never reached a decoder
            const std::wstring name = folderList_.archive ? folderList_.DisplayName(folderList_.current) : path;
            loadError_ = BuildLoadErrorText(name, status);
        }
    }
    const Settings& settings = GetSettings();
    view_.RefitOrCenter(settings.resetZoomOnSwitch, GetViewRect(), ShownExtent(), ZoomSettingsFrom(settings));
    if (loaded) {
        image_.SetStreamNotify(hwnd, kMsgAnimationStream);
        if (image_.IsAnimating()) {
            StartAnimation();
        }
        if (image_.Stream()) {
            OnAnimStreamNotify();  // a notice posted before the target was set would be lost: read once
        }
    }
    // The title follows the refit because it shows the zoom, and the panel follows the load
    // because it uses the entry bytes kept from it.
    UpdateTitle();
    UpdateInfoPanel();
    PreloadNeighbours();
    SeedArchiveThumbnail();
    InvalidateRect(hwnd, nullptr, FALSE);
    return loaded;
}

// Both checks come before the index moves, so a refusal leaves list and picture in step. The range
// check also covers an empty list.
bool ViewerWindow::ShowItem(std::size_t index)
{
    if (archiveCalls_.Active() || index >= folderList_.Count()) {
        return false;
    }
    folderList_.current = index;
    return LoadCurrentImage();
}

void ViewerWindow::OnNext()
{
    // No value means there is nowhere to go, and the current picture stays without being loaded
    // again.
    if (std::optional<std::size_t> next = NextIndex(folderList_.Count(), folderList_.current, loopFolder_)) {
        ShowItem(*next);
    }
}

void ViewerWindow::OnPrevious()
{
    if (std::optional<std::size_t> previous = PreviousIndex(folderList_.Count(), folderList_.current, loopFolder_)) {
        ShowItem(*previous);
    }
}

void ViewerWindow::OnOpenRecent(UINT id)
{
    const std::size_t index = id - cmd::RecentFileFirst;
    if (index < recentFiles_.size()) {
        // The path is copied because OpenPath puts it into recentFiles_ while still using it; a
        // reference into that list could be left dangling.
        const std::wstring path = recentFiles_[index];
        OpenPath(path);
    }
}

void ViewerWindow::OnClearRecent()
{
    recentFiles_.clear();
    Settings& settings = GetSettings();
    // The window and the settings each hold a list, so both are cleared before the menu is
    // rebuilt.
    settings.recentFiles.clear();
    settings.Save();
    BuildRecentFilesMenu();
}

// Opens the first file of a drop and ignores the rest.
void ViewerWindow::OnDropFiles(HDROP drop)
{
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length > 0) {
        // The length leaves out the closing null, which the call writes as well: 20 characters
        // need a buffer of 21, cut back to 20 afterwards.
        std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
        const UINT copied = DragQueryFileW(drop, 0, path.data(), length + 1);
        path.resize(copied);
        if (!path.empty()) {
            OpenPath(path);
        }
    }
    // Frees the memory behind the drop handle, so it comes after the last query and also runs when
    // nothing was opened.
    DragFinish(drop);
}

// Without a picture the inputs keep their defaults and the title is formed from those alone.
void ViewerWindow::UpdateTitle()
{
    wchar_t title[kTitleCapacity];
    TitleInputs inputs;
    std::wstring name;
    const ImageExtent extent = ShownExtent();
    if (extent.Present()) {
        name = TitleName(folderList_.archive != nullptr, folderList_.ContainerPath(),
                         folderList_.DisplayName(folderList_.current), unsavedCapture_, currentPath_);
        inputs.name = name;
        inputs.width = extent.width;
        inputs.height = extent.height;
        inputs.zoom = view_.zoom;
        inputs.multiFrame = image_.IsMultiFrame();
        inputs.currentFrame = image_.CurrentFrame();
        inputs.frameCount = static_cast<std::size_t>(image_.FrameCount());
        inputs.frameCountKnown = inputs.frameCount != 0;  // a stream still counting its frames
    }
    FormatViewerTitle(title, kTitleCapacity, inputs);
    SetWindowTextW(hwnd, title);
}

}  // namespace lorva
