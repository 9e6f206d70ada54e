/*
 * Hooks the screen tools into the viewer by storing the addresses of their functions in the
 * caller's table; none of them is called here, and entries not named below keep what they held.
 */
#include "screentools/RegisterScreenTools.h"

#include "screentools/ViewerScreenTools.h"
#include "screentools/annotation/AnnotationService.h"
#include "screentools/ocr/OcrService.h"
#include "screentools/recorder/RecorderHost.h"

namespace lorva {

void RegisterScreenTools(UpperLayerCalls& calls)
{
    calls.annotationService = annotation::GetAnnotationService;
    calls.setOcrNotifyWindow = ocrservice::SetOcrNotifyWindow;
    calls.clearOcrNotifyWindow = ocrservice::ClearOcrNotifyWindow;
    calls.setRecorderNotifyWindow = SetRecorderNotifyWindow;
    calls.clearRecorderNotifyWindow = ClearRecorderNotifyWindow;
    calls.createScreenTools = CreateViewerScreenTools;
}

}  // namespace lorva
