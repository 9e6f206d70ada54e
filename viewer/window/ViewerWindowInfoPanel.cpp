// The viewer window's side of the information panel (infopanel/InfoPanel.h): File information (40037)
// and the panel's toggle (40039), and the panel's rows refreshed from the current image.
#include "viewer/window/ViewerWindow.h"

#include <cwchar>

#include "viewer/commands/CommandIds.h"

namespace lorva {

ArchiveEntryRecord ViewerWindow::ArchiveRecordForPanel()
{
    ArchiveEntryRecord record;
    const std::shared_ptr<arch::ArchiveSession> session = folderList_.archive;
    const std::size_t index = folderList_.current;
    if (!session || index >= session->Entries().size()) {
        return record;
    }
    const arch::ArchiveEntry& entry = session->Entries()[index];
    record.isArchiveEntry = true;
    record.archivePath = session->ArchivePath();
    record.internalPath = entry.name;
    const ArchiveInfo& info = session->Info();
    record.formatName.assign(info.formatName, wcsnlen(info.formatName, std::size(info.formatName)));
    record.solid = info.solid != 0;
    record.size = entry.size;
    record.sizeKnown = entry.sizeKnown;
    record.modified = entry.mtime;
    // The bytes the EXIF rows are read from: those of the load, else (a preloaded picture) the entry
    // extracted now, once, while the panel is seen, never during another archive call, and never
    // beyond what the rows read.
    const bool tooLarge = entry.sizeKnown && entry.size > kExifByteLimit;
    if (!heldEntryBytes_ && !tooLarge && infoPanel_.Visible() && !archiveCalls_.Active()) {
        session->NextGeneration();  // a worker's extraction lets go of the session's lock
        ArchiveCallGuard::Scope inside(archiveCalls_);
        arch::EntryBytes bytes;
        if (session->ExtractToMemory(index, bytes, 0, false, hwnd, nullptr, kExifByteLimit) && bytes &&
            !bytes->empty()) {
            heldEntryBytes_ = bytes;
        }
    }
    record.bytes = heldEntryBytes_;
    return record;
}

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
    inputs.archive = ArchiveRecordForPanel();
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
