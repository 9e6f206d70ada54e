// The scene record's one builder that reads the current image (see RenderScene.h).
#include "viewer/render/RenderScene.h"

#include "imaging/CurrentImage.h"

namespace lorva {

DisplayPixels DisplayPixelsOf(const CurrentImage& image)
{
    DisplayPixels pixels;
    if (image.Dib() != nullptr) {
        pixels.bits = image.DibBits();
        pixels.width = image.DibWidth();
        pixels.height = image.DibHeight();
        pixels.generation = image.Generation();
    }
    return pixels;
}

}  // namespace lorva
