// The command-state rules (see CommandState.h).
#include "viewer/commands/CommandState.h"

#include <cmath>

#include "imaging/ExtensionPredicates.h"
#include "imaging/FolderFileList.h"
#include "viewer/input/ZoomPan.h"

namespace lorva {
namespace {

// The flags that several rules share, derived once per query.
struct Derived {
    bool hasImage = false;
    bool inCrop = false;
    // True only for an ordinary file on disk, not for an archive entry.
    bool fileExists = false;
    // There is a file on disk behind the picture: its own or, for an entry, the archive that holds
    // it.
    bool located = false;
    bool canPrevious = false;
    bool canNext = false;
    bool hasUndo = false;
    bool atMinZoom = false;
    bool atMaxZoom = false;
};

// Crop mode is only copied here, not folded into the other flags, so each rule that must be off
// while cropping has to test inCrop itself.
Derived Derive(const CommandInputs& in)
{
    Derived d;
    d.hasImage = in.hasImage;
    d.inCrop = in.cropMode;
    // While an archive is browsed, currentPath is only the display path of an entry, so archive
    // rules it out before the path counts as a file.
    d.fileExists = !in.archive && !in.currentPath.empty() && in.currentPathExists;
    const bool containerExists = in.archive && in.containerExists;
    d.located = d.fileExists || containerExists;
    d.canPrevious = CanGoPrevious(in.count, in.index, in.loopFolder);
    d.canNext = CanGoNext(in.count, in.index, in.loopFolder);
    d.hasUndo = in.hasImage && in.undoAvailable;
    d.atMinZoom = IsAtMinZoom(in.zoom);
    d.atMaxZoom = IsAtMaxZoom(in.zoom, in.maxZoom);
    return d;
}

CommandState State(bool enabled, bool checked = false)
{
    return CommandState{enabled, checked};
}

// Each step clears the lowest set bit, so the loop runs once per set bit: 6 (binary 110) becomes
// 4, then 0, and the result is 2.
int PopCount(std::uint32_t mask)
{
    int bits = 0;
    for (; mask != 0; mask &= mask - 1) {
        ++bits;
    }
    return bits;
}

}  // namespace

// The order of the tests matters: Annotate Image first, then an answer from the screen tools, then
// the text recognition providers, and only then the table of single ids.
CommandState ComputeCommandState(cmd::CommandId id, const CommandInputs& in)
{
    // Settled before screenTools is read, so an answer given there for this id has no effect.
    if (id == cmd::AnnotateImage) {
        return State(in.hasImage && !in.multiFrame && !in.cropMode && !in.selectionInProgress &&
                     in.annotationService && !in.annotationSessionActive);
    }
    const Derived d = Derive(in);
    if (in.screenTools) {
        // Replaces both the enabled and the checked state and skips every rule below, the default
        // included.
        return *in.screenTools;
    }
    if (id >= cmd::OcrDisabled && id <= cmd::OcrPluginProvider) {
        const int provider = id - cmd::OcrDisabled;
        const bool offered = id == cmd::OcrDisabled || (in.ocrProviderMask & (1u << provider)) != 0;
        // The choice is open only when the mask has more than one bit. Mask 2 counts one and
        // disables all three ids; mask 6 counts two and enables all three.
        const bool enabled = PopCount(in.ocrProviderMask) > 1 && offered;
        // The tick does not depend on enabled, so the provider in use stays ticked even when the
        // item is grey.
        return State(enabled, in.ocrProvider == provider);
    }

    const bool imageTool = d.hasImage && !d.inCrop;
    switch (id) {
    case cmd::SaveAs:
    case cmd::RotateLeft:
    case cmd::RotateRight:
    case cmd::Copy:
    case cmd::Resize:
    case cmd::EnhanceView:
        return State(imageTool);
    case cmd::Previous:
        return State(d.canPrevious && !d.inCrop);
    case cmd::Next:
        return State(d.canNext && !d.inCrop);
    case cmd::ActualSize:
        // Zoom is a floating-point value, so it is compared within a tolerance: 1.0005 still ticks
        // the item, 1.002 does not. Fit and fill take the tick away even when they happen to give
        // a zoom of 1.
        return State(imageTool, d.hasImage && !in.autoFit && !in.fill && std::fabs(in.zoom - 1.0) < 0.001);
    case cmd::FitToWindow:
        // Fill wins when both flags are set, so the two items are not ticked together.
        return State(imageTool, in.autoFit && !in.fill);
    case cmd::ZoomIn:
        return State(imageTool && !d.atMaxZoom);
    case cmd::ZoomOut:
        return State(imageTool && !d.atMinZoom);
    case cmd::FullScreen:
        return State(true, in.fullScreen);
    case cmd::Filmstrip:
        return State(in.count >= 1, in.filmstripShown);
    case cmd::Delete:
    case cmd::Rename:
    case cmd::MoveTo:
        return State(d.fileExists && !d.inCrop);
    case cmd::CopyTo:
        // An archive entry is no file on disk but can still be copied out, provided the index lies
        // inside the list; with an empty list, index 0 fails the test.
        return State(!d.inCrop && (d.fileExists || (in.archive && in.index < in.count)));
    case cmd::Paste:
        return State(in.clipboardHasBitmap && !d.inCrop);
    case cmd::OpenFileLocation:
        return State(d.located);
    case cmd::TransparencyGrid:
        return State(true, in.transparencyGrid);
    case cmd::LoopFolder:
        return State(true, in.loopFolder);
    case cmd::HighestQualityDisplay:
        return State(true, in.highestQuality);
    case cmd::Crop:
        // Stays enabled while cropping, unlike the other image tools, and carries the tick for the
        // mode.
        return State(d.hasImage, d.inCrop);
    case cmd::AutoSaveAfterRotate:
        return State(true, in.autoSaveRotate);
    case cmd::SearchByDateTaken:
        return State(!d.inCrop);
    case cmd::Fill:
        return State(imageTool, in.fill);
    case cmd::SetAsWallpaper:
        return State(d.hasImage && d.fileExists);
    case cmd::AlwaysOnTop:
        return State(true, in.alwaysOnTop);
    case cmd::FramelessMode:
        // Going frameless needs a window that is not maximized, but a window already borderless
        // may leave the mode even when maximized. Full screen blocks both directions.
        return State(!in.fullScreen && (in.borderless || !in.maximized), in.borderless);
    case cmd::Undo:
        return State(d.hasUndo && !d.inCrop);
    case cmd::Information:
        // Either is enough: a picture without a file behind it, or a file on disk without a
        // picture.
        return State(d.located || d.hasImage);
    case cmd::OpenWith:
        return State(d.fileExists);
    case cmd::ImageInformationPanel:
        return State(true, in.infoPanelVisible);
    case cmd::RecognizeTextInImage:
        return State(in.ocrAvailable && imageTool);
    case cmd::ConvertHeicToJpg:
        return State(in.heifAvailable && d.fileExists && IsHeifExtension(in.currentPath));
    case cmd::ConvertSvgToPng:
        return State(in.heifAvailable && d.fileExists && IsSvgExtension(in.currentPath));
    case cmd::BatchConvertSvgToPng:
        return State(in.heifAvailable);
    case cmd::AutoHideToolbar:
        return State(true, in.toolbarAutoHide);
    case cmd::ToolbarTop:
        // A dock value other than 0 or 1 ticks neither this item nor ToolbarBottom.
        return State(true, in.toolbarDock == 0);
    case cmd::ToolbarBottom:
        return State(true, in.toolbarDock == 1);
    case cmd::PlayPause:
        return State(imageTool && in.animating, in.playing);
    case cmd::PreviousFrame:
    case cmd::NextFrame:
        return State(imageTool && in.multiFrame);
    default:
        return State(true);
    }
}

int MenuEllipsisMode(cmd::CommandId id, const std::wstring& currentPath, bool deleteConfirm)
{
    if (id == cmd::Delete) {
        return deleteConfirm ? 1 : 0;
    }
    if (id == cmd::ConvertHeicToJpg) {
        // Judged from the path text alone, without looking at the disk: empty gives 1, a name
        // ending in .heic gives 0.
        return currentPath.empty() || !IsHeifExtension(currentPath) ? 1 : 0;
    }
    return -1;
}

}  // namespace lorva
