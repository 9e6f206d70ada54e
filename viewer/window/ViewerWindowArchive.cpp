// The viewer window's archive browsing and preloading: an archive path becomes a session whose entries
// are the folder list, its entries are shown from the preload cache or extracted (into memory, or into
// a temporary file for large animations), the neighbours are queued for the preload cache, and the
// requests that came during an archive call's password prompt run afterwards. The host is
// imaging/arch/, the rules viewer/archive/ and imaging/PreloadCache.h; this file only applies them.
#include "viewer/window/ViewerWindow.h"

#include <shlwapi.h>

#include "framework/settings/Settings.h"
#include "imaging/arch/ArchivePlugin.h"
#include "viewer/archive/EntryLoadRule.h"
#include "viewer/filmstrip/FilmstripLayout.h"
#include "viewer/title/ViewerTitle.h"

namespace lorva {

bool ViewerWindow::OpenArchivePath(const std::wstring& path)
{
    if (!IsArchivePluginAvailable()) {
        ShowArchiveFailure(path, BuildArchiveErrorText(path, false, ArchiveBackendMissing, false));
        return false;
    }
    std::shared_ptr<arch::ArchiveSession> session;
    int result = ArchiveOk;
    {
        ArchiveCallGuard::Scope inside(archiveCalls_);
        result = arch::OpenArchiveSession(path, hwnd, upperLayers_.showPasswordDialog, session);
    }
    const bool hasImages = session && !session->Entries().empty();
    if (result != ArchiveOk || !hasImages) {
        session.reset();
        ShowArchiveFailure(path, BuildArchiveErrorText(path, true, result, hasImages));
        return false;
    }
    if (folderList_.archive) {
        LeaveArchive();
    }
    filmstripShown_ = false;
    folderList_.SetFromArchive(session);
    ResetCaches(session);
    UpdateToolbarDock();
    currentPath_ = folderList_.CurrentPath();
    return true;
}

bool ViewerWindow::LoadArchiveEntry(const std::wstring& path, int& status)
{
    const std::shared_ptr<arch::ArchiveSession> session = folderList_.archive;
    session->NextGeneration();  // the workers' extractions of other entries stop and free the lock
    const std::size_t index = folderList_.current;
    if (const std::shared_ptr<DecodedImage> preloaded = preload_.Lookup(path)) {
        if (image_.AdoptDecodedImage(*preloaded)) {
            return true;
        }
    }
    if (index >= session->Entries().size()) {
        return false;
    }
    const arch::ArchiveEntry& entry = session->Entries()[index];
    ArchiveCallGuard::Scope inside(archiveCalls_);
    if (EntryStreamsFromTempFile(entry.name, entry.sizeKnown, entry.size)) {
        std::wstring file;
        return session->ExtractToTempFile(index, hwnd, file, &status) && image_.LoadFile(file);
    }
    arch::EntryBytes bytes;
    if (!session->ExtractToMemory(index, bytes, 0, true, hwnd, &status) || !bytes || bytes->empty()) {
        return false;
    }
    heldEntryBytes_ = bytes;
    return image_.LoadMemory(bytes->data(), bytes->size(), entry.name);
}

void ViewerWindow::LeaveArchive()
{
    filmstripShown_ = GetSettings().filmstripVisible;
    folderList_.archive->NextGeneration();
    StopAnimationTimer();
    image_.Clear();  // a stream from the entry's temporary file lets go of it before the session closes
    heldEntryBytes_.reset();
    folderList_.Clear();
    ResetCaches(nullptr);
}

void ViewerWindow::ShowArchiveFailure(const std::wstring& path, const std::wstring& error)
{
    ClearBrowsing();
    currentPath_ = path;
    loadError_ = error;
    UpdateTitle();
    UpdateInfoPanel();
    InvalidateRect(hwnd, nullptr, FALSE);
}

void ViewerWindow::ClearBrowsing()
{
    if (folderList_.archive) {
        folderList_.archive->NextGeneration();
    }
    StopAnimationTimer();
    image_.Clear();
    heldEntryBytes_.reset();
    folderList_.Clear();
    ResetCaches(nullptr);
}

void ViewerWindow::ResetCaches(const std::shared_ptr<arch::ArchiveSession>& session)
{
    preload_.Clear();
    preload_.SetArchiveSession(session);
    thumbs_.Clear();
    thumbs_.SetArchiveSession(session);
}

void ViewerWindow::PreloadNeighbours()
{
    std::vector<std::wstring> paths;
    for (std::size_t index : PreloadRequestIndices(folderList_.Count(), folderList_.current, loopFolder_)) {
        paths.push_back(folderList_.paths[index]);
    }
    preload_.Enqueue(paths);
}

void ViewerWindow::SeedArchiveThumbnail()
{
    if (!folderList_.archive || image_.Dib() == nullptr || image_.DibBits() == nullptr || currentPath_.empty()) {
        return;
    }
    SeedThumbnailFromDisplayPixels(currentPath_, image_.DibBits(), image_.DibWidth(), image_.DibHeight());
}

void ViewerWindow::SeedThumbnailFromDisplayPixels(const std::wstring& key, const uint8_t* premultipliedBgra,
                                                  int32_t width, int32_t height)
{
    thumbs_.SetThumbSize(GetToolbarMetrics(hwnd, GetSettings().thumbSize).edge, painter_.colours.filmstrip);
    thumbs_.AddThumbFromPixels(key, premultipliedBgra, width, height, true);
}

void ViewerWindow::RunDeferredArchiveRequests()
{
    if (!archiveCalls_.ReadyToRun()) {
        return;  // another archive call began meanwhile: its end posts the notice again
    }
    if (archiveCalls_.TakeClose()) {
        archiveCalls_.TakeOpen();  // the window closes: a waiting hand-over is dropped
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
        return;
    }
    if (std::optional<std::wstring> path = archiveCalls_.TakeOpen()) {
        if (PathFileExistsW(path->c_str())) {
            OpenPath(*path);
        }
    }
}

}  // namespace lorva
