/*
 * Turns points, rectangles, tool numbers and sizes into the values the canvas draws and hit-tests
 * with, from its arguments alone and with no state between calls. FitImageSession yields the
 * mapping that the three conversions then apply, so client and image coordinates stay tied to one
 * origin and one scale. A selection drag takes edge bits of the kind SelectionEdgeFlags returns
 * and works from the rectangle at the press. ConstrainDrawEnd holds a Magnifier drag to half the
 * selection, which leaves PlaceMagnifierView room for the doubled view. Rectangles are half-open:
 * right and bottom lie one past the last pixel.
 */
#include "screentools/annotation/CanvasRules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "screentools/annotation/AnnotationShape.h"

namespace annotation {

// MulDiv rounds to the nearest integer instead of truncating: 25 at 144 dpi is 37.5 and gives 38.
int32_t ScaleDip(int32_t value, uint32_t dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }

// Divides by the scale, so the mapping's scale must not be zero. Going to the client and back need
// not return the same pixel: at scale 0.75 and origin 0, image x 5 shows at 3, and 3 maps back to
// 4.
POINT ClientToImage(POINT client, const ImageMapping& mapping)
{
    return POINT{static_cast<long>((client.x - mapping.originX) / mapping.scale),
                 static_cast<long>((client.y - mapping.originY) / mapping.scale)};
}

POINT ImageToClient(POINT image, const ImageMapping& mapping)
{
    return POINT{static_cast<long>(std::floor(image.x * mapping.scale)) + mapping.originX,
                 static_cast<long>(std::floor(image.y * mapping.scale)) + mapping.originY};
}

// Rounds outward so that partly covered client pixels belong to the result: at scale 0.75 and
// origin 0, a span from 5 to 7 becomes 3 to 6 (3.75 down, 5.25 up). Repainting this area leaves no
// stale edge pixels.
RECT ImageRectToClient(const RECT& image, const ImageMapping& mapping)
{
    return RECT{static_cast<long>(std::floor(image.left * mapping.scale)) + mapping.originX,
                static_cast<long>(std::floor(image.top * mapping.scale)) + mapping.originY,
                static_cast<long>(std::ceil(image.right * mapping.scale)) + mapping.originX,
                static_cast<long>(std::ceil(image.bottom * mapping.scale)) + mapping.originY};
}

int32_t SelectionEdgeFlags(POINT p, const RECT& selection, int32_t tolerance)
{
    // Test for -1 before masking the result with edge bits, because -1 has all bits set.
    if (p.x < selection.left - tolerance || p.x > selection.right + tolerance || p.y < selection.top - tolerance ||
        p.y > selection.bottom + tolerance) {
        return -1;
    }
    int32_t flags = 0;
    // The left edge wins when both are within reach, so a narrow selection never reports both.
    // With left 100, right 104 and tolerance 4, x = 102 gives left; top wins over bottom in the
    // same way.
    if (std::abs(p.x - selection.left) <= tolerance) {
        flags |= kEdgeLeft;
    } else if (std::abs(p.x - selection.right) <= tolerance) {
        flags |= kEdgeRight;
    }
    if (std::abs(p.y - selection.top) <= tolerance) {
        flags |= kEdgeTop;
    } else if (std::abs(p.y - selection.bottom) <= tolerance) {
        flags |= kEdgeBottom;
    }
    return flags;
}

RECT DragSelection(const RECT& atPress, int32_t flags, POINT anchor, POINT point, int32_t width, int32_t height)
{
    if (flags == kEdgeMove) {
        // Limits the offset rather than the moved edges, so the size never changes. A selection
        // from 30 to 130 in a picture 200 wide may move by -30 to 70. The selection must lie
        // inside the picture, or the clamp's bounds would cross.
        const long dx = std::clamp<long>(point.x - anchor.x, -atPress.left, width - atPress.right);
        const long dy = std::clamp<long>(point.y - anchor.y, -atPress.top, height - atPress.bottom);
        RECT moved = atPress;
        OffsetRect(&moved, dx, dy);
        return moved;
    }
    if (flags != 0) {
        // Starts from the rectangle at the press on every call, so an edge that hit its stop
        // follows the pointer again as soon as it comes back. With right at 130, dragging the left
        // edge to 135 gives 129, never an empty or inverted rectangle.
        RECT r = atPress;
        if (flags & kEdgeLeft) {
            r.left = std::min<long>(point.x, atPress.right - 1);
        }
        if (flags & kEdgeRight) {
            r.right = std::max<long>(point.x, atPress.left + 1);
        }
        if (flags & kEdgeTop) {
            r.top = std::min<long>(point.y, atPress.bottom - 1);
        }
        if (flags & kEdgeBottom) {
            r.bottom = std::max<long>(point.y, atPress.top + 1);
        }
        return r;
    }
    // Sorting the corners allows a drag in any direction. The result is empty while the point
    // still shares a coordinate with the anchor.
    return RECT{std::min(anchor.x, point.x), std::min(anchor.y, point.y), std::max(anchor.x, point.x),
                std::max(anchor.y, point.y)};
}

POINT ConstrainDrawEnd(int32_t tool, POINT anchor, POINT pointer, const RECT& selection, bool shift)
{
    // The last usable pixel is right - 1 and bottom - 1; the selection must not be empty, or the
    // clamp's bounds would cross.
    POINT end = {std::clamp<long>(pointer.x, selection.left, selection.right - 1),
                 std::clamp<long>(pointer.y, selection.top, selection.bottom - 1)};
    const bool boxTool = tool == kToolRectangle || tool == kToolEllipse || tool == kToolMosaic ||
                         tool == kToolMagnifier || tool == kToolSpotlight;
    const long selectionWidth = selection.right - selection.left;
    const long selectionHeight = selection.bottom - selection.top;
    if (shift && boxTool) {
        const long dx = end.x - anchor.x;
        const long dy = end.y - anchor.y;
        // The longer side sets the square, then the room in the drag's direction cuts it. In a
        // selection from 0 to 100 both ways, anchor (90, 50) and pointer (120, 60) clamp to (99,
        // 60); the side is 10, the room to the right is 9, and the end becomes (99, 59).
        long side = std::max(std::abs(dx), std::abs(dy));
        const long roomX = dx < 0 ? anchor.x - selection.left : selection.right - 1 - anchor.x;
        const long roomY = dy < 0 ? anchor.y - selection.top : selection.bottom - 1 - anchor.y;
        side = std::min({side, roomX, roomY});
        if (tool == kToolMagnifier) {
            side = std::min({side, selectionWidth / 2, selectionHeight / 2});
        }
        // The room is negative when the anchor lies outside the selection; the side then drops to
        // 0 and the end falls on the anchor.
        side = std::max<long>(side, 0);
        end.x = anchor.x + (dx < 0 ? -side : side);
        end.y = anchor.y + (dy < 0 ? -side : side);
    }
    // Applies without Shift too. After Shift it changes nothing, since the side is already within
    // both halves, so the square survives. The minimum of 1 still lets a one-pixel selection have
    // a drag range.
    if (tool == kToolMagnifier) {
        const long limitX = std::max<long>(1, selectionWidth / 2);
        const long limitY = std::max<long>(1, selectionHeight / 2);
        end.x = std::clamp<long>(end.x, anchor.x - limitX, anchor.x + limitX);
        end.y = std::clamp<long>(end.y, anchor.y - limitY, anchor.y + limitY);
    }
    return end;
}

// Leaves the view untouched when it returns false.
bool PlaceMagnifierView(const RECT& source, const RECT& selection, RECT& view)
{
    const long w = source.right - source.left;
    const long h = source.bottom - source.top;
    if (w < 3 || h < 3) {
        return false;
    }
    // A gap of 12 pixels separates view and source. A source from 100 to 140 gives x = 152 and a
    // right end of 232; if the selection ends at 220, x becomes 100 - 80 - 12 = 8, and if it
    // starts at 10, the view goes below at x = 100.
    long x = source.right + 12;
    long y = source.top;
    if (x + 2 * w > selection.right) {
        x = source.left - 2 * w - 12;
    }
    if (x < selection.left) {
        x = source.left;
        y = source.bottom + 12;
    }
    // The lower bound is applied last, so a view larger than the selection starts at its left and
    // top edges. This step may push the view back over its source.
    x = std::max<long>(selection.left, std::min<long>(selection.right - 2 * w, x));
    y = std::max<long>(selection.top, std::min<long>(selection.bottom - 2 * h, y));
    view = RECT{x, y, x + 2 * w, y + 2 * h};
    return true;
}

bool ToolUsesTextSize(int32_t tool) { return tool == kToolText || tool == kToolNumber; }

SizeRange ToolSizeRange(int32_t tool)
{
    if (ToolUsesTextSize(tool)) {
        return SizeRange{6, 144};
    }
    if (tool == kToolMarker) {
        return SizeRange{4, 48};
    }
    return SizeRange{1, 12};
}

int32_t ToolSizePreset(int32_t tool, int index)
{
    static constexpr int32_t kText[3] = {16, 22, 32};
    static constexpr int32_t kMarker[3] = {8, 16, 28};
    static constexpr int32_t kOther[3] = {1, 3, 7};
    // An index out of range takes the nearest preset instead of reading past the table.
    index = std::clamp(index, 0, 2);
    if (ToolUsesTextSize(tool)) {
        return kText[index];
    }
    return tool == kToolMarker ? kMarker[index] : kOther[index];
}

// Widths of 9 and above return to 1; an even width keeps its parity until then, so 8 goes to 10
// and then to 1.
int32_t NextWidthStep(int32_t width) { return width < 9 ? width + 2 : 1; }

int NumberCursorSlot(int number)
{
    if (number < 1) {
        return 0;
    }
    return number >= 10 ? 9 : number - 1;
}

ImageMapping FitImageSession(int32_t clientWidth, int32_t clientHeight, int32_t imageWidth, int32_t imageHeight,
                             uint32_t dpi)
{
    // The band is subtracted from the height only, and the origin centres the picture in what
    // remains above it. At 96 dpi a 2000 × 500 picture in a 1064 × 676 client gets scale min(1,
    // 0.5, 1) = 0.5, shows as 1000 × 250 and starts at (32, 157). The picture's sides must be
    // above zero, as both are divisors.
    const int32_t m = ScaleDip(32, dpi);
    const int32_t b = ScaleDip(112, dpi);
    ImageMapping mapping;
    mapping.scale = std::min({1.0, static_cast<double>(clientWidth - 2 * m) / imageWidth,
                              static_cast<double>(clientHeight - 2 * m - b) / imageHeight});
    const int32_t shownWidth = static_cast<int32_t>(std::floor(imageWidth * mapping.scale));
    const int32_t shownHeight = static_cast<int32_t>(std::floor(imageHeight * mapping.scale));
    mapping.originX = (clientWidth - shownWidth) / 2;
    mapping.originY = (clientHeight - shownHeight - b) / 2;
    return mapping;
}

RECT PlaceLoupe(POINT pointer, int32_t clientWidth, int32_t clientHeight, const std::vector<RECT>& obstacles)
{
    // The offsets include the loupe's own size: 176 = 156 + 20 puts it 20 pixels left of the
    // pointer, 204 = 184 + 20 puts it 20 above. The last four places are the client's corners, 16
    // pixels in.
    const POINT candidates[8] = {
        {pointer.x + 20, pointer.y + 24},       {pointer.x - 176, pointer.y + 24},
        {pointer.x + 20, pointer.y - 204},      {pointer.x - 176, pointer.y - 204},
        {clientWidth - 172, 16},                {16, 16},
        {clientWidth - 172, clientHeight - 200}, {16, clientHeight - 200},
    };
    RECT first = {};
    for (int i = 0; i < 8; ++i) {
        // Clamping comes before the overlap test, so the box tested is the box returned. The inner
        // max keeps the bounds valid when the client is smaller than the loupe.
        const long x = std::clamp<long>(candidates[i].x, 0, std::max(0, clientWidth - kLoupeWidth));
        const long y = std::clamp<long>(candidates[i].y, 0, std::max(0, clientHeight - kLoupeHeight));
        const RECT box = {x, y, x + kLoupeWidth, y + kLoupeHeight};
        if (i == 0) {
            first = box;
        }
        bool free = true;
        for (const RECT& obstacle : obstacles) {
            RECT overlap;
            if (!IsRectEmpty(&obstacle) && IntersectRect(&overlap, &box, &obstacle)) {
                free = false;
                break;
            }
        }
        if (free) {
            return box;
        }
    }
    return first;
}

RECT SizeLabelRect(const RECT& frame, int32_t textWidth, int32_t clientWidth, uint32_t dpi)
{
    const int32_t fullWidth = ScaleDip(130, dpi);
    const int32_t height = ScaleDip(22, dpi);
    const int32_t width = std::min(fullWidth, textWidth + ScaleDip(10, dpi));
    long y = frame.top - ScaleDip(25, dpi);
    if (y < 0) {
        y = frame.top + ScaleDip(6, dpi);
    }
    // Uses the full width, not the text's, so the label does not slide sideways as its text grows:
    // in a client 1920 wide at 96 dpi it starts no further right than 1790.
    const long x = std::max<long>(0, std::min<long>(frame.left, clientWidth - fullWidth));
    return RECT{x, y, x + width, y + height};
}

bool ApplyArrowKey(RECT& selection, UINT key, bool shift, int32_t width, int32_t height)
{
    // Works on a copy, so a refused step leaves the caller's selection as it was. Shrinking a
    // one-pixel-wide selection with Shift and Left would make right equal left and is refused.
    RECT r = selection;
    long dx = 0;
    long dy = 0;
    switch (key) {
    case VK_LEFT:
        dx = -1;
        break;
    case VK_RIGHT:
        dx = 1;
        break;
    case VK_UP:
        dy = -1;
        break;
    case VK_DOWN:
        dy = 1;
        break;
    default:
        return false;
    }
    if (shift) {
        r.right += dx;
        r.bottom += dy;
    } else {
        OffsetRect(&r, dx, dy);
    }
    if (r.right <= r.left || r.bottom <= r.top || r.left < 0 || r.top < 0 || r.right > width || r.bottom > height) {
        return false;
    }
    selection = r;
    return true;
}

}  // namespace annotation
