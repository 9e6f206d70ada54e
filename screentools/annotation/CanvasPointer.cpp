// The canvas's pointer: choosing a region (snapping candidates under the pointer, the wheel among them),
// dragging the selection and its edges, moving shapes and the pending press on a text, and repainting
// only what the selection's change touches.
#include "screentools/annotation/CanvasWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace annotation {

using lorva::RegionHolder;

bool CanvasWindow::OverControls(POINT client) const
{
    return PtInRect(&toolbarRect_, client) || PtInRect(&panelRect_, client);
}

// The rectangle shown undimmed: the selection once it exists or is being dragged, else the
// snapping candidate. Painting and invalidation both use it, so callers read it before and after
// they change the state behind it.
RECT CanvasWindow::BrightRect() const { return (selectionMade_ || selecting_) ? selection_ : hover_; }

// Starts a drag from the current selection_. The caller must have set anchor_, and selection_ too
// for a new one, because OnMouseMove computes each step from this snapshot and the press point and
// not from the previous step. The mouse is captured so that moves and the release arrive outside
// the window as well.
void CanvasWindow::BeginSelectionDrag(int32_t flags)
{
    selectionAtPress_ = selection_;
    edgeFlags_ = flags;
    selecting_ = true;
    InvalidateSelectionChange(BrightRect(), BrightRect());  // the handles go while it is dragged
    LayoutCanvasControls();
    SetCapture(hwnd);
}

// Offers the press to one taker after another: colour picking, the selection's edges, the tool,
// and last a move of the selection or a new one. An open text edit is committed before the edges
// and the tool are tried, so they work on the finished document.
void CanvasWindow::OnLButtonDown(POINT client)
{
    if (!SessionRunning() || OverControls(client)) {
        return;
    }
    anchor_ = ClientToImage(client, Mapping());
    if (anchor_.x < 0 || anchor_.y < 0 || anchor_.x >= imageWidth_ || anchor_.y >= imageHeight_) {
        return;
    }
    if (pickColor_) {
        PickColorAt(anchor_);
        return;
    }
    if (textEditing_) {
        CommitTextEdit();
    }
    if (!imageMode_ && selectionMade_) {
        const int32_t tip = ScaleDip(tool_ == kToolSelect ? 6 : 3, dpi_);
        // The reach is a distance on screen, but the test is in image pixels, so it is divided by
        // the scale. At 96 dpi with Select, 6 becomes 12 at scale 0.5; at scale 8 the quotient
        // rounds down to 0 and the bound of 1 keeps the edges within reach.
        const int32_t tolerance = std::max(1, static_cast<int32_t>(std::floor(tip / scale_)));
        const int32_t flags = SelectionEdgeFlags(anchor_, selection_, tolerance);
        // Only an edge hit is taken here. Zero, a press inside the selection, goes on to the tool,
        // which would otherwise get no presses there.
        if (flags > 0) {
            BeginSelectionDrag(flags);
            return;
        }
    }
    selectedShape_ = -1;
    if (PressTools(anchor_, client)) {
        return;
    }
    // The picture of an image session stays selected whole: the viewer takes back only pixels of the
    // size it gave.
    if (imageMode_) {
        return;
    }
    const RECT before = BrightRect();
    if (selectionMade_ && !IsRectEmpty(&selection_)) {
        // Reached when the tool did not take the press. Zero now moves the whole selection, a
        // positive value drags that edge, and a negative one falls through to a new selection.
        const int32_t flags = SelectionEdgeFlags(anchor_, selection_, 6);
        if (flags >= 0) {
            BeginSelectionDrag(flags == 0 ? kEdgeMove : flags);
            return;
        }
    }
    selection_ = RECT{anchor_.x, anchor_.y, anchor_.x, anchor_.y};
    BeginSelectionDrag(0);
    // BeginSelectionDrag invalidated just the new, empty selection, so the rectangle that was
    // bright before the press is repainted here.
    InvalidateSelectionChange(before, BrightRect());
}

// Updates the pointer and then each gesture that is running, and invalidates what it touched.
// Gestures change preview state here; moves of shapes reach the document in OnLButtonUp.
void CanvasWindow::OnMouseMove(POINT client, WPARAM keys)
{
    if (!SessionRunning()) {
        return;
    }
    pointerClient_ = client;
    const POINT p = ClientToImage(client, Mapping());
    const bool changed = p.x != pointer_.x || p.y != pointer_.y;
    pointer_ = p;
    if (changed && loupe_) {
        // The loupe follows the pointer, so its old place is invalidated here and its new one at
        // the end, when the gestures have been updated.
        InvalidateClient(shownLoupe_);
    }
    if (!imageMode_ && !selectionMade_ && !GestureRunning()) {
        UpdateSnapping(POINT{client.x + screenOrigin_.x, client.y + screenOrigin_.y});
    }
    if (textPressed_ && !movingShape_) {
        // A press on a text is undecided until the pointer passes the system's drag distance. Then
        // it becomes a move; if it never does, the release opens the editor.
        if (std::abs(client.x - textPressPoint_.x) > GetSystemMetrics(SM_CXDRAG) ||
            std::abs(client.y - textPressPoint_.y) > GetSystemMetrics(SM_CYDRAG)) {
            movingShape_ = true;
            movingSourceBox_ = false;
        }
    }
    if (movingShape_ && selectedShape_ >= 0 && static_cast<size_t>(selectedShape_) < document_.Shapes().size()) {
        int32_t dx = p.x - anchor_.x;
        int32_t dy = p.y - anchor_.y;
        const AnnotationShape& shape = document_.Shapes()[static_cast<size_t>(selectedShape_)];
        if (shape.kind == kToolMagnifier) {
            const RECT moved = movingSourceBox_ ? shape.sourceBox : NormalizedBox(shape.box);
            // A magnifier's box, or its source box, is kept inside the selection by limiting the
            // offset. With a selection from 100 to 500 and a box from 120 to 200, dx may run from
            // -20 to 300. For a box wider than the selection the max makes both bounds equal, as
            // std::clamp needs low not above high.
            dx = std::clamp<int32_t>(dx, selection_.left - moved.left, std::max(selection_.left - moved.left,
                                                                               selection_.right - moved.right));
            dy = std::clamp<int32_t>(dy, selection_.top - moved.top, std::max(selection_.top - moved.top,
                                                                             selection_.bottom - moved.bottom));
        }
        moveDx_ = dx;
        moveDy_ = dy;
    }
    if (selecting_) {
        const RECT before = BrightRect();
        // The bounds include imageWidth_ and imageHeight_ themselves, because the selection's
        // right and bottom are exclusive and must be able to reach the picture's edge.
        const POINT clamped = {std::clamp<long>(p.x, 0, imageWidth_), std::clamp<long>(p.y, 0, imageHeight_)};
        selection_ = DragSelection(selectionAtPress_, edgeFlags_, anchor_, clamped, imageWidth_, imageHeight_);
        InvalidateSelectionChange(before, BrightRect(), true);
    }
    if (drawing_) {
        ContinueDrawing((keys & MK_SHIFT) != 0 || GetKeyState(VK_SHIFT) < 0);
    }
    if (movingShape_ || drawing_) {
        InvalidateSelectionArea();
    }
    if (changed && loupe_) {
        shownLoupe_ = LoupeRect();
        InvalidateClient(shownLoupe_);
    }
}

void CanvasWindow::OnLButtonUp(POINT client, WPARAM keys)
{
    if (!SessionRunning() || !GestureRunning()) {
        return;
    }
    // Runs the last position through the move handler first, so the result counts the release
    // point even when no move message came for it.
    OnMouseMove(client, keys);
    if (textPressed_) {
        textPressed_ = false;
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        const int64_t index = selectedShape_;
        const bool valid = index >= 0 && static_cast<size_t>(index) < document_.Shapes().size();
        if (movingShape_) {
            // The offsets are written to the document and then cleared. Left in place, they would
            // shift the next shape as soon as another move begins.
            movingShape_ = false;
            if (valid && (moveDx_ != 0 || moveDy_ != 0)) {
                document_.MoveShape(static_cast<size_t>(index), moveDx_, moveDy_);
            }
            moveDx_ = 0;
            moveDy_ = 0;
            LayoutCanvasControls();
            InvalidateRect(hwnd, nullptr, FALSE);
        } else if (valid) {
            // The editor gets a copy, so it does not depend on a reference into the document's
            // list, which could change while the edit opens.
            const AnnotationShape copy = document_.Shapes()[static_cast<size_t>(index)];
            OpenTextEditor(copy, index);
        }
        return;
    }
    const RECT before = BrightRect();
    if (!selectionMade_) {
        if (loupe_) {
            loupe_ = false;
            InvalidateClient(shownLoupe_);
        }
        // A first drag of less than 3 image pixels in both directions counts as a click and takes
        // the snapping candidate. 2 × 2 takes it, while 40 × 2 stays as dragged. Without a
        // candidate the tiny selection is kept.
        if (!imageMode_ && selection_.right - selection_.left < 3 && selection_.bottom - selection_.top < 3 &&
            !IsRectEmpty(&hover_)) {
            selection_ = hover_;
        }
        selectionMade_ = true;
    }
    if (movingShape_) {
        const int64_t index = selectedShape_;
        if (index >= 0 && (moveDx_ != 0 || moveDy_ != 0)) {
            if (movingSourceBox_) {
                document_.MoveSourceBox(static_cast<size_t>(index), moveDx_, moveDy_);
            } else {
                document_.MoveShape(static_cast<size_t>(index), moveDx_, moveDy_);
            }
        }
        movingShape_ = false;
        movingSourceBox_ = false;
        moveDx_ = 0;
        moveDy_ = 0;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    if (drawing_) {
        FinishDrawing();
    }
    // Cleared before BrightRect is read again and the controls are laid out, as both the handles
    // and the layout belong to the state after the drag. ReleaseCapture sends WM_CAPTURECHANGED at
    // once, so the flag is already off by then.
    selecting_ = false;
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    InvalidateSelectionChange(before, BrightRect());
    LayoutCanvasControls();
    UpdateCanvasControls();
}

// Steps through the snapping candidates before a selection exists. Only the sign of delta counts,
// and the index stops at both ends: of three candidates UpdateSnapping starts at 2, wheeling up
// goes to 1 and 0, wheeling down goes back.
void CanvasWindow::OnMouseWheel(int delta)
{
    if (!SessionRunning() || imageMode_ || selectionMade_ || snapRects_.empty()) {
        return;
    }
    const int64_t last = static_cast<int64_t>(snapRects_.size()) - 1;
    if (delta > 0) {
        snapIndex_ = std::max<int64_t>(0, snapIndex_ - 1);
    } else if (delta < 0) {
        snapIndex_ = std::min<int64_t>(last, snapIndex_ + 1);
    }
    RecomputeHover();
}

// The press just captures the mouse, and the release cancels the session. With the capture the
// release arrives here even when the pointer has left the window.
void CanvasWindow::OnRButtonDown(POINT client)
{
    if (!SessionRunning() || OverControls(client)) {
        return;
    }
    rightButton_ = true;
    SetCapture(hwnd);
}

void CanvasWindow::OnRButtonUp()
{
    if (!rightButton_) {
        return;
    }
    rightButton_ = false;
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    CloseSession(kAnnotationCancelled);
}

// An unchanged list returns early, which keeps the candidate chosen with the wheel while the
// pointer moves over the same rectangles. A changed list starts again at its last entry.
void CanvasWindow::UpdateSnapping(POINT screen)
{
    std::vector<RECT> found = QuerySnapRects(screen);
    const bool same = found.size() == snapRects_.size() &&
                      std::equal(found.begin(), found.end(), snapRects_.begin(),
                                 [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; });
    if (same) {
        return;
    }
    snapIndex_ = found.empty() ? 0 : static_cast<int64_t>(found.size()) - 1;
    snapRects_ = std::move(found);
    RecomputeHover();
}

// Turns the chosen candidate from screen coordinates into the picture's by taking off the screen
// origin, and cuts it to the picture. No candidate, or one outside the picture, gives an empty
// hover_. A repaint is asked for only when the bright rectangle really differs.
void CanvasWindow::RecomputeHover()
{
    const RECT before = BrightRect();
    RECT hover = {0, 0, 0, 0};
    if (snapIndex_ >= 0 && static_cast<size_t>(snapIndex_) < snapRects_.size()) {
        RECT candidate = snapRects_[static_cast<size_t>(snapIndex_)];
        OffsetRect(&candidate, -screenOrigin_.x, -screenOrigin_.y);
        const RECT picture = {0, 0, imageWidth_, imageHeight_};
        if (!IntersectRect(&hover, &candidate, &picture)) {
            hover = RECT{0, 0, 0, 0};
        }
    }
    hover_ = hover;
    const RECT after = BrightRect();
    if (!EqualRect(&before, &after)) {
        InvalidateSelectionChange(before, after);
    }
}

// The bright rectangle often stays the same here, but the handles appear with selectionMade_, so
// the bands around the frame still have to be invalidated. An empty hover_ is taken as it is.
void CanvasWindow::MakeHoverTheSelection()
{
    const RECT before = BrightRect();
    selection_ = hover_;
    selectionMade_ = true;
    InvalidateSelectionChange(before, BrightRect());
}

// Gathers the parts that differ between two bright rectangles, given in image pixels, into one
// region, so a drag over a large picture repaints little. Whatever is newly drawn around the
// selection must fit these parts, or traces of it stay behind. If no region can be created, the
// whole window is repainted.
void CanvasWindow::InvalidateSelectionChange(const RECT& before, const RECT& after, bool movedEdgesOnly)
{
    if (hwnd == nullptr) {
        return;
    }
    const ImageMapping mapping = Mapping();
    const RECT oldFrame = ImageRectToClient(before, mapping);
    const RECT newFrame = ImageRectToClient(after, mapping);
    // The handles reach 3 dips beyond the frame, so a band of 5 on each side covers them and the
    // frame line.
    const int32_t band = ScaleDip(5, dpi_);
    RegionHolder area(CreateRectRgn(0, 0, 0, 0));
    if (!area) {
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    const auto add = [&area](const RECT& r) {
        RegionHolder part(CreateRectRgnIndirect(&r));
        if (part) {
            CombineRgn(area.Get(), area.Get(), part.Get(), RGN_OR);
        }
    };
    // Bands along both frames, where the frame, its handles and the dimming edge are drawn. While
    // an edge is dragged (no handles are shown then) only the bands of the edges that moved: the
    // frame's other edges only grow or shrink, inside the changed area below.
    const bool edges[4] = {oldFrame.left != newFrame.left, oldFrame.top != newFrame.top,
                           oldFrame.right != newFrame.right, oldFrame.bottom != newFrame.bottom};
    for (const RECT& frame : {oldFrame, newFrame}) {
        if (movedEdgesOnly) {
            const RECT bands[4] = {{frame.left - band, frame.top - band, frame.left + band, frame.bottom + band},
                                   {frame.left - band, frame.top - band, frame.right + band, frame.top + band},
                                   {frame.right - band, frame.top - band, frame.right + band, frame.bottom + band},
                                   {frame.left - band, frame.bottom - band, frame.right + band, frame.bottom + band}};
            for (int edge = 0; edge < 4; ++edge) {
                if (edges[edge]) {
                    add(bands[edge]);
                }
            }
            continue;
        }
        RECT outer = frame;
        InflateRect(&outer, band, band);
        RegionHolder ring(CreateRectRgnIndirect(&outer));
        RECT inner = frame;
        InflateRect(&inner, -band, -band);
        // The ring is the frame grown by the band minus the frame shrunk by it. A frame 8 wide
        // with a band of 5 has no inside left, so the whole outer rectangle is used.
        if (ring && inner.right > inner.left && inner.bottom > inner.top) {
            RegionHolder hole(CreateRectRgnIndirect(&inner));
            if (hole) {
                CombineRgn(ring.Get(), ring.Get(), hole.Get(), RGN_DIFF);
            }
        }
        if (ring) {
            CombineRgn(area.Get(), area.Get(), ring.Get(), RGN_OR);
        }
    }
    // Where the dimming changes.
    {
        RegionHolder a(CreateRectRgnIndirect(&oldFrame));
        RegionHolder b(CreateRectRgnIndirect(&newFrame));
        if (a && b) {
            // XOR keeps what lies in exactly one of the two frames, which is where bright turns
            // dim or the reverse. When the right edge moves from 300 to 320, this is the 20 px
            // strip between them.
            CombineRgn(a.Get(), a.Get(), b.Get(), RGN_XOR);
            CombineRgn(area.Get(), area.Get(), a.Get(), RGN_OR);
        }
    }
    add(SizeLabelFor(before));
    add(SizeLabelFor(after));
    // With shapes in the document both frames are repainted whole, with 3 pixels around them,
    // instead of just the bands.
    if (!document_.Shapes().empty()) {
        RECT grownOld = oldFrame;
        RECT grownNew = newFrame;
        InflateRect(&grownOld, 3, 3);
        InflateRect(&grownNew, 3, 3);
        add(grownOld);
        add(grownNew);
    }
    // FALSE leaves the background unerased, since PaintArea composes the area in the back buffer
    // and an erase would flicker.
    InvalidateRgn(hwnd, area.Get(), FALSE);
}

}  // namespace annotation
