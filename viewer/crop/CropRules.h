// The rules of crop mode, pure: the rectangle a picture starts with, which handle lies under the
// pointer, how a drag reshapes the rectangle (minimum size, image border, aspect ratio), the aspect
// presets, the rectangle a commit cuts, and the cursor over each handle. Rectangles are in image pixels
// with right and bottom exclusive, except the frame on screen, which is in client pixels.
#pragma once

#include <windows.h>

#include <cstdint>

namespace lorva {

// The dragged or hovered part of the frame.
enum CropHandle : int32_t {
    kCropHandleNone = 0,
    kCropHandleMove = 1,
    kCropHandleTopLeft = 2,
    kCropHandleTop = 3,
    kCropHandleTopRight = 4,
    kCropHandleRight = 5,
    kCropHandleBottomRight = 6,
    kCropHandleBottom = 7,
    kCropHandleBottomLeft = 8,
    kCropHandleLeft = 9,
};

// Aspect presets, also the indexes of the crop toolbar's first four buttons.
enum CropAspect : int32_t { kCropAspectFree = 0, kCropAspectSquare = 1, kCropAspect4x3 = 2, kCropAspect16x9 = 3 };

// The crop toolbar's buttons: the four presets, then OK and Cancel.
inline constexpr int32_t kCropButtonOk = 4;
inline constexpr int32_t kCropButtonCancel = 5;
inline constexpr int32_t kCropButtonCount = 6;

// A drag never makes the rectangle narrower or lower than this many image pixels.
inline constexpr int32_t kCropMinimumSize = 8;
// How far from a handle's point (96-dpi pixels, scaled by the caller) the pointer still grabs it.
inline constexpr int32_t kCropHandleReach = 9;

// Width over height of a preset; 0 for the free mode and any unknown mode.
double CropAspectRatio(int32_t mode);

// A tenth of each side inset, at least one pixel wide and high.
RECT InitialCropRect(int32_t width, int32_t height);

// The handle of the frame `screen` under `point`, corners before edge midpoints before the inside;
// `reach` is the scaled kCropHandleReach. Only corners and edge midpoints are handles.
int32_t CropHandleAt(const RECT& screen, POINT point, int32_t reach);

// The rectangle while `handle` is dragged from `start` to `point` at `zoom` (the movement is converted
// to image pixels), starting from `atStart`, inside a picture of width × height, in aspect `mode`.
RECT DraggedCropRect(int32_t handle, const RECT& atStart, POINT start, POINT point, double zoom, int32_t mode,
                     int32_t width, int32_t height);

// The rectangle after choosing a preset (1 to 3) on a picture of width × height: reshaped to the
// ratio around its centre, as large as fits the present rectangle. The free mode keeps it.
RECT ReshapedCropRect(const RECT& rect, int32_t mode, int32_t width, int32_t height);

// The rectangle a commit cuts: inside the picture, at least one pixel.
RECT CommitCropRect(const RECT& rect, int32_t width, int32_t height);

// The system cursor over a handle (IDC_SIZEALL, IDC_SIZENWSE, ..., IDC_ARROW for none).
LPCWSTR CropCursorFor(int32_t handle);

// The toolbar button under `point`, or -1.
int32_t CropButtonAt(const RECT (&buttons)[kCropButtonCount], POINT point);

}  // namespace lorva
