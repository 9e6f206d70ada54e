// The viewer window's command state: the snapshot of everything the rules of commands/CommandState.h
// read, taken afresh for every query.
#include "viewer/window/ViewerWindow.h"

#include <shlwapi.h>

#include "framework/settings/Settings.h"
#include "imaging/ImageLibrary.h"

namespace lorva {

// Only gathers inputs; ComputeCommandState decides. Inputs that concern few commands are queried
// only for their ids and otherwise keep the defaults of CommandInputs, so a rule that starts to
// use one for another id needs its condition widened here.
CommandState ViewerWindow::QueryCommandState(UINT id) const
{
    const Settings& settings = GetSettings();
    CommandInputs in;
    in.hasImage = HasImage();
    in.multiFrame = image_.IsMultiFrame();
    in.animating = image_.IsAnimating();
    in.undoAvailable = image_.UndoDepth() != 0;
    in.count = folderList_.Count();
    in.index = folderList_.current;
    in.archive = folderList_.archive != nullptr;
    in.currentPath = currentPath_;
    // Inside an archive the current path names an entry, not a file on disk, so the disk is not
    // asked about it. The container's path is checked instead, and outside an archive it stays
    // empty and counts as absent.
    in.currentPathExists = !currentPath_.empty() && !in.archive && PathFileExistsW(currentPath_.c_str());
    const std::wstring container = in.archive ? folderList_.ContainerPath() : std::wstring();
    in.containerExists = !container.empty() && PathFileExistsW(container.c_str());
    in.cropMode = crop_.Active();
    in.fullScreen = fullScreen_;
    in.borderless = borderless_;
    in.maximized = hwnd != nullptr && IsZoomed(hwnd);
    in.autoFit = view_.autoFit;
    in.fill = view_.fill;
    in.filmstripShown = filmstripShown_;
    in.transparencyGrid = transparencyGrid_;
    in.loopFolder = loopFolder_;
    in.highestQuality = highestQuality_;
    in.autoSaveRotate = autoSaveRotation_;
    in.alwaysOnTop = alwaysOnTop_;
    in.playing = playback_.Playing();
    in.zoom = view_.zoom;
    in.maxZoom = settings.maxZoom;
    in.toolbarAutoHide = settings.toolbarAutoHide;
    in.toolbarDock = settings.toolbarDock;
    in.clipboardHasBitmap = IsClipboardFormatAvailable(CF_BITMAP) || IsClipboardFormatAvailable(CF_DIB);
    in.infoPanelVisible = InfoPanelVisible();
    in.heifAvailable = IsHeifAvailable();
    const AnnotationServiceTable* annotationService = annotation_.Service();
    in.annotationService = annotationService != nullptr;
    // The null test comes first, as there may be no service to ask.
    in.annotationSessionActive = annotationService != nullptr && annotationService->IsAnnotationSessionActive() != 0;
    in.selectionInProgress = screenTools_ && screenTools_->Capturing();
    // AnnotateImage gets its state from the annotation inputs above. For other ids the answer is
    // taken over only if the screen tools recognise the command.
    if (id != cmd::AnnotateImage) {
        CommandState screenTools;
        if (QueryScreenToolsCommandState(id, &screenTools)) {
            in.screenTools = screenTools;
        }
    }
    // The range test relies on the OCR provider ids being consecutive; one defined outside it
    // would get neither mask nor provider.
    if (id >= cmd::OcrDisabled && id <= cmd::OcrPluginProvider) {
        in.ocrProviderMask = GetOcrProviderMask();
        in.ocrProvider = ChooseOcrProvider();
    }
    if (id == cmd::RecognizeTextInImage) {
        in.ocrAvailable = IsOcrAvailable();
    }
    return ComputeCommandState(static_cast<cmd::CommandId>(id), in);
}

// The delete confirmation setting is passed along because it can decide whether an item shows an
// ellipsis.
int ViewerWindow::MenuEllipsis(cmd::CommandId id) const
{
    return MenuEllipsisMode(id, currentPath_, GetSettings().deleteConfirm);
}

}  // namespace lorva
