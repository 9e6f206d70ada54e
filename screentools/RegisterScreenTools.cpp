#include "screentools/RegisterScreenTools.h"

#include "screentools/annotation/AnnotationService.h"

namespace lorva {

void RegisterScreenTools(UpperLayerCalls& calls)
{
    calls.annotationService = annotation::GetAnnotationService;
}

}  // namespace lorva
