// The viewer window's side of the file, open-save and conversion commands (files/, opensave/,
// convert/): what they ask of the window (FileCommandHost).
#include "viewer/window/ViewerWindow.h"

namespace lorva {

// Every change of a file on disk (written, replaced, renamed, deleted) comes here: the preload cache
// and the thumbnails forget what they hold for it.
void ViewerWindow::ForgetFile(const std::wstring& path)
{
    preload_.Remove(path);
    thumbs_.Remove(path);
}

bool ViewerWindow::ExtractShownEntry(arch::EntryBytes& bytes)
{
    const std::shared_ptr<arch::ArchiveSession> session = folderList_.archive;
    if (!session || archiveCalls_.Active()) {
        return false;
    }
    ArchiveCallGuard::Scope inside(archiveCalls_);  // a password prompt's loop may run
    return session->ExtractToMemory(folderList_.current, bytes, 0, true, hwnd, nullptr) && bytes;
}

}  // namespace lorva
