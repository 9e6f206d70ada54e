// lorva::SvgHandleOwner: owns one SVG handle of the codec library and closes it, with the close entry
// point of the library that made it, on every path out of the scope.
//
//   SvgHandleOwner svg(api.img_svg_load_file(path, &size), api.img_svg_close);
//   if (svg) api.img_svg_render(target, svg.Get(), 1.0f);
#pragma once

#include "imaging/ImageLibraryApi.h"

namespace lorva {

class SvgHandleOwner {
public:
    SvgHandleOwner(SvgHandle* handle, ImgSvgCloseFn close) : handle_(handle), close_(close) {}
    ~SvgHandleOwner()
    {
        if (handle_ && close_)
            close_(handle_);
    }
    SvgHandleOwner(const SvgHandleOwner&) = delete;
    SvgHandleOwner& operator=(const SvgHandleOwner&) = delete;

    SvgHandle* Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    SvgHandle* handle_;
    ImgSvgCloseFn close_;
};

} // namespace lorva
