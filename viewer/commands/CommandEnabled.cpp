// The interim command rule (see CommandEnabled.h).
#include "viewer/commands/CommandEnabled.h"

#include "imaging/FolderFileList.h"
#include "viewer/input/ZoomPan.h"

namespace lorva {

bool IsCommandEnabled(cmd::CommandId id, const CommandContext& context)
{
    switch (id) {
    case cmd::AnnotateImage:
        // The test is on multiFrame, not animating, so a picture with several frames is refused
        // even while animating is false.
        return context.hasImage && !context.multiFrame && !context.cropMode && !context.capturing &&
               context.annotationService && !context.annotationActive;
    case cmd::PlayPause:
        return context.hasImage && context.animating && !context.cropMode;
    case cmd::PreviousFrame:
    case cmd::NextFrame:
        return context.hasImage && context.multiFrame && !context.cropMode;
    case cmd::Next:
        // The list position alone decides here; neither a current image nor crop mode is looked
        // at.
        return CanGoNext(context.listCount, context.current, context.loopFolder);
    case cmd::Previous:
        return CanGoPrevious(context.listCount, context.current, context.loopFolder);
    case cmd::ZoomIn:
        return context.shown && !IsAtMaxZoom(context.zoom, context.maxZoom);
    case cmd::ZoomOut:
        return context.shown && !IsAtMinZoom(context.zoom);
    case cmd::ActualSize:
    case cmd::FitToWindow:
    case cmd::Fill:
        return context.shown;
    case cmd::Filmstrip:
        return context.listCount >= 1;
    default:
        // Ids without a case, unknown numbers included, come out enabled, so a new command that
        // depends on a condition needs its own case above.
        return true;
    }
}

}  // namespace lorva
