/*
 * Draws an SVG stream into a WIC bitmap through a software Direct2D target, reaching the SVG calls
 * by vtable index instead of a declared interface. The order is fixed: rewind the stream, wrap the
 * bitmap, ask for the newer context, create the document, then draw. Any failure up to document
 * creation returns before BeginDraw.
 */
#include "codec/svg/SvgDirect2D.h"

#include <d2d1.h>

#include <cmath>

#include "codec/ComRef.h"

namespace Svg
{
namespace
{
// ID2D1DeviceContext5 as documented: it derives from ID2D1DeviceContext4 .. ID2D1DeviceContext,
// ID2D1RenderTarget, ID2D1Resource and IUnknown, whose methods fill vtable slots 0 to 114 (IUnknown 3,
// ID2D1Resource 1, ID2D1RenderTarget 53, ID2D1DeviceContext 35, ...1 3, ...2 11, ...3 2, ...4 7).
// Its own methods follow: CreateSvgDocument, DrawSvgDocument, and two colour-context factories.
constexpr GUID kIidDeviceContext5 = {0x7836d248, 0x68cc, 0x4df6, {0xb9, 0xe8, 0xde, 0x99, 0x1b, 0xf6, 0x2e, 0xb7}};
// The counts above add up: 3 + 1 + 53 + 35 + 3 + 11 + 2 + 7 = 115, so the first own method has
// index 115.
constexpr int kCreateSvgDocumentSlot = 115;
constexpr int kDrawSvgDocumentSlot = 116;

using CreateSvgDocumentFn = HRESULT(STDMETHODCALLTYPE*)(void* self, IStream* xml, D2D1_SIZE_F viewport,
                                                        IUnknown** document);
using DrawSvgDocumentFn = void(STDMETHODCALLTYPE*)(void* self, IUnknown* document);

// A COM object begins with a pointer to its vtable. The index only makes sense for the interface
// the pointer was queried for.
void* Slot(IUnknown* object, int index) { return (*reinterpret_cast<void***>(object))[index]; }
} // namespace

void RenderSvgWithD2D(IWICBitmap* target, IStream* stream, float scale)
{
    if (!target || !stream)
        return;
    UINT width = 0, height = 0;
    if (FAILED(target->GetSize(&width, &height)) || width == 0)
        return;
    const LARGE_INTEGER zero = {};
    // An earlier render of the same stream can have left its position past the start.
    if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr)))
        return;
    ImgCodec::ComRef<ID2D1Factory> factory;
    if (FAILED(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, __uuidof(ID2D1Factory), nullptr,
                                 reinterpret_cast<void**>(factory.Put()))))
        return;
    D2D1_RENDER_TARGET_PROPERTIES props = {};
    props.type = D2D1_RENDER_TARGET_TYPE_SOFTWARE;
    props.pixelFormat.format = DXGI_FORMAT_B8G8R8A8_UNORM;
    props.pixelFormat.alphaMode = D2D1_ALPHA_MODE_PREMULTIPLIED;
    props.usage = D2D1_RENDER_TARGET_USAGE_NONE;
    props.minLevel = D2D1_FEATURE_LEVEL_DEFAULT;
    ImgCodec::ComRef<ID2D1RenderTarget> renderTarget;
    if (FAILED(factory->CreateWicBitmapRenderTarget(target, &props, renderTarget.Put())))
        return;
    ImgCodec::ComRef<IUnknown> context;
    // Although held as IUnknown, this pointer is the queried interface, which is what makes the
    // two slot numbers valid.
    if (FAILED(renderTarget->QueryInterface(kIidDeviceContext5, reinterpret_cast<void**>(context.Put()))) ||
        !context)
        return;
    if (scale != 1.0f || std::isnan(scale))
    {
        D2D1_MATRIX_3X2_F m = {};
        m._11 = scale;
        m._22 = scale;
        renderTarget->SetTransform(&m);
    }
    // The viewport is the unscaled bitmap size; the transform set above applies on top of it.
    const D2D1_SIZE_F viewport = {float(width), float(height)};
    ImgCodec::ComRef<IUnknown> document;
    auto create = reinterpret_cast<CreateSvgDocumentFn>(Slot(context.Get(), kCreateSvgDocumentSlot));
    if (FAILED(create(context.Get(), stream, viewport, document.Put())) || !document)
        return;
    renderTarget->BeginDraw();
    auto draw = reinterpret_cast<DrawSvgDocumentFn>(Slot(context.Get(), kDrawSvgDocumentSlot));
    draw(context.Get(), document.Get());
    renderTarget->EndDraw();
}
} // namespace Svg
