// lorva::LibraryHandle: owns one handle that the codec library gave out (an SVG document, an animation
// decoder) and closes it with the library's own close entry point on every path out of the scope,
// unless Detach hands it on (an animation decoder to its streaming session).
//
//   SvgHandleOwner svg(api.img_svg_load_file(path, &size), api.img_svg_close);
//   if (svg) api.img_svg_render(target, svg.Get(), 1.0f);
#pragma once

#include "imaging/ImageLibraryApi.h"

namespace lorva {

template <class Handle>
class LibraryHandle {
public:
    using CloseFn = void(__cdecl*)(Handle* handle);

    LibraryHandle(Handle* handle, CloseFn close) : handle_(handle), close_(close) {}
    ~LibraryHandle()
    {
        if (handle_ && close_)
            close_(handle_);
    }
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;

    Handle* Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    // Gives the handle away; it is no longer closed here.
    Handle* Detach()
    {
        Handle* handle = handle_;
        handle_ = nullptr;
        return handle;
    }

private:
    Handle* handle_;
    CloseFn close_;
};

using SvgHandleOwner = LibraryHandle<SvgHandle>;
using AnimHandleOwner = LibraryHandle<IAnimDecoder>;

} // namespace lorva
