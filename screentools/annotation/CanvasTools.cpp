// What the user does on a selected region: the tools and their gestures, the current drawing settings
// and how they apply to a selected shape, the toolbar's commands, the keyboard, the style menus, the
// colour and font choosers, picking and copying a colour. Every change goes through the document's
// operations, so each user action is one undo step.
#include "screentools/annotation/CanvasWindow.h"

#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>

#include "framework/platform/ClipboardScope.h"
#include "framework/vesk/Menu.h"
#include "framework/vesk/WideFormat.h"
#include "screentools/annotation/AnnotationText.h"
#include "screentools/annotation/CanvasLayout.h"
#include "screentools/annotation/NumberPlacement.h"
#include "screentools/annotation/ShapeRenderer.h"

namespace annotation {

namespace {

// The tools whose drag is reshaped the moment Shift goes down or up, without waiting for the
// mouse. Pen and marker must stay out: ContinueDrawing appends a point for them, so a repeating
// Shift key would pile up points while the pointer stands still.
bool IsBoxTool(uint32_t kind)
{
    return kind == kToolRectangle || kind == kToolEllipse || kind == kToolMosaic || kind == kToolMagnifier ||
           kind == kToolSpotlight;
}

// The custom colours of the colour chooser, kept for the whole process.
COLORREF g_customColors[16] = {};

// Guards each use of selectedShape_, which is -1 when nothing is selected. The sign is tested
// before the cast to an unsigned type; with 3 shapes, 0 to 2 pass while -1 and 3 fail.
bool ValidIndex(int64_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

}  // namespace

// Lets a caller change just the colour: passing this value back to SetColorAndSize keeps the size
// of the active tool, apart from clamping it to that tool's range.
int32_t CanvasWindow::CurrentSize() const { return ToolUsesTextSize(tool_) ? textSize_ : width_; }

// Stamps the current settings on a new shape. Geometry and text stay at their defaults, and
// StartDrawing fills them in.
AnnotationShape CanvasWindow::FreshShape() const
{
    AnnotationShape shape;
    shape.kind = static_cast<uint32_t>(tool_);
    shape.color = color_;
    shape.width = width_;
    shape.textSize = textSize_;
    shape.fontFace = fontFace_;
    shape.fontWeight = fontWeight_;
    shape.italic = italic_;
    shape.numberStyle = static_cast<uint32_t>(numberStyle_);
    shape.spotlightShape = static_cast<uint32_t>(spotlightShape_);
    shape.feather = feather_;
    return shape;
}

// The reverse of FreshShape, run when a shape is grabbed. SetColorAndSize writes all of these
// settings back to the selected shape, so without this step changing its colour would also give it
// the width and font of whatever was drawn before.
void CanvasWindow::LoadShapeSettings(const AnnotationShape& shape)
{
    color_ = shape.color;
    width_ = shape.width;
    textSize_ = shape.textSize;
    fontFace_ = shape.fontFace;
    fontWeight_ = shape.fontWeight;
    italic_ = shape.italic;
    // Number and spotlight styles are taken over only from a shape of that kind, so grabbing a
    // rectangle leaves the style chosen for the next number or spotlight alone.
    if (shape.kind == kToolNumber) {
        numberStyle_ = static_cast<int32_t>(shape.numberStyle);
    } else if (shape.kind == kToolSpotlight) {
        spotlightShape_ = static_cast<int32_t>(shape.spotlightShape);
        feather_ = shape.feather;
    }
}

void CanvasWindow::SelectTool(int32_t tool)
{
    tool_ = tool;
    selectedShape_ = -1;
    // Keeps the marker's broad stroke from carrying over to the next tool: 16 becomes 12, while 4
    // stays 4.
    width_ = std::min(width_, 12);
}

// Sets the colour and one size, then pushes the settings to the selected shape and to an open text
// edit. The active tool decides whether the size means text size or stroke width; GrabShape makes
// tool_ match the grabbed shape, so the right one changes.
void CanvasWindow::SetColorAndSize(COLORREF color, int32_t size)
{
    color_ = color;
    const SizeRange range = ToolSizeRange(tool_);
    if (ToolUsesTextSize(tool_)) {
        textSize_ = std::clamp(size, range.minimum, range.maximum);
    } else {
        width_ = std::clamp(size, range.minimum, range.maximum);
    }
    const auto& shapes = document_.Shapes();
    if (ValidIndex(selectedShape_, shapes.size())) {
        AnnotationShape shape = shapes[static_cast<size_t>(selectedShape_)];
        // A number is held by the centre of its ink. The centre is measured before the new size
        // and font go in, and PlaceNumber puts the shape back on it afterwards; otherwise the
        // number would drift as it grows or shrinks.
        POINT centre = {0, 0};
        const bool number = shape.kind == kToolNumber;
        if (number) {
            centre = NumberInkCentre(shape);
        }
        shape.color = color_;
        shape.width = width_;
        shape.textSize = textSize_;
        shape.fontFace = fontFace_;
        shape.fontWeight = fontWeight_;
        shape.italic = italic_;
        if (number) {
            PlaceNumber(shape, centre);
        }
        document_.ReplaceShape(static_cast<size_t>(selectedShape_), std::move(shape));
    }
    // The text being typed is not in the document yet, so its shape and its edit control are
    // updated separately.
    if (textEditing_) {
        inProgress_.color = color_;
        inProgress_.textSize = textSize_;
        inProgress_.fontFace = fontFace_;
        inProgress_.fontWeight = fontWeight_;
        inProgress_.italic = italic_;
        LayoutTextEditor();
        if (edit_ != nullptr) {
            // The control asks for its text colour through WM_CTLCOLOREDIT only when it paints, so
            // it must be repainted to show the new color_.
            InvalidateRect(edit_, nullptr, TRUE);
        }
    }
    UpdateCanvasControls();
    InvalidateSelectionArea();
}

// Runs a toolbar command or a keyboard shortcut. Most cases fall through to the shared tail, which
// lays out the controls, restores the focus and repaints; cases that return early have done that
// themselves, ended the session or had nothing to do.
void CanvasWindow::OnCommand(int32_t id)
{
    if (!SessionRunning()) {
        return;
    }
    // Switching tools ends an open text edit first, so that the text is stored with the settings
    // it was typed with.
    const bool commits = (id >= kCmdSelect && id <= kCmdMagnifier) || (id >= kCmdLine && id <= kCmdSpotlight);
    if (commits && textEditing_) {
        CommitTextEdit();
    }
    // Taken after the commit, which may change the shape list, and before the switch, whose cases
    // may clear the selection.
    const bool hadSelectedShape = ValidIndex(selectedShape_, document_.Shapes().size());
    bool repaintSelection = false;
    bool repaintLoupe = false;
    switch (id) {
    case kCmdSelect:
    case kCmdRectangle:
    case kCmdEllipse:
    case kCmdArrow:
    case kCmdPen:
    case kCmdText:
    case kCmdNumber:
    case kCmdMosaic:
        // Relies on these command ids running in the same order as the tool values: kCmdSelect
        // gives 0, the next id gives 1. Reordering either list selects the wrong tool.
        SelectTool(id - kCmdSelect);
        break;
    case kCmdLine:
    case kCmdSpotlight:
        // These two ids lie outside the run above and need their own offset to reach their tool
        // values.
        SelectTool(id - 109);
        break;
    case kCmdMarker:
        // SelectTool must come first because it caps the width at 12, which would cut the marker's
        // 16.
        SelectTool(kToolMarker);
        color_ = kMarkerColor;
        width_ = 16;
        break;
    case kCmdMagnifier:
        // Set directly instead of through SelectTool, so width_ is not capped here. The loupe is
        // switched off, and its old area has to be repainted.
        tool_ = kToolMagnifier;
        selectedShape_ = -1;
        loupe_ = false;
        repaintLoupe = true;
        break;
    case kCmdUndo:
        document_.Undo();
        // The step may add, remove or reorder shapes, so the old index could now point at a
        // different one.
        selectedShape_ = -1;
        repaintSelection = true;
        break;
    case kCmdRedo:
        document_.Redo();
        selectedShape_ = -1;
        repaintSelection = true;
        break;
    case kCmdCustomColor:
        ChooseCustomColor();
        repaintSelection = hadSelectedShape;
        break;
    case kCmdWidthStep: {
        width_ = NextWidthStep(width_);
        if (hadSelectedShape) {
            // Only the width of the selected shape changes here, whereas SetColorAndSize would
            // also write its colour and font.
            AnnotationShape shape = document_.Shapes()[static_cast<size_t>(selectedShape_)];
            shape.width = width_;
            document_.ReplaceShape(static_cast<size_t>(selectedShape_), std::move(shape));
            repaintSelection = true;
        }
        // The button shows the width in its caption, so the text is formatted again from the new
        // value.
        if (HWND button = Child(kCmdWidthStep)) {
            wchar_t text[128];
            Vesk::FormatW(text, AnnotationText(498).c_str(), width_);
            SetWindowTextW(button, text);
        }
        break;
    }
    case kCmdFinish:
        // Finish shares the path of the Enter key, so it too commits an open text edit instead of
        // closing the session. OnKeyDown does its own layout, so the tail is skipped.
        OnKeyDown(VK_RETURN);
        return;
    case kCmdCancel:
        CloseSession(kAnnotationCancelled);
        return;
    case kCmdPickColor:
        loupe_ = true;
        pickColor_ = true;
        repaintLoupe = true;
        break;
    case kCmdScrollCapture:
        StartScrollCapture();
        break;
    case kCmdFont:
        ChooseTextFont();
        break;
    case kCmdNumberStyle:
        // The style menus update the controls and take the focus back themselves.
        ShowNumberStyleMenu();
        return;
    case kCmdSpotlightStyle:
        ShowSpotlightStyleMenu();
        return;
    default:
        // A swatch keeps the current size and a preset keeps the current colour. Both indexes
        // count from the first id of their range, so kCmdPresetSmall asks for preset 0. An unknown
        // id leaves without moving the focus.
        if (id >= kCmdSwatchFirst && id <= kCmdSwatchLast) {
            SetColorAndSize(kSwatchColors[id - kCmdSwatchFirst], CurrentSize());
        } else if (id >= kCmdPresetSmall && id <= kCmdPresetLarge) {
            SetColorAndSize(color_, ToolSizePreset(tool_, id - kCmdPresetSmall));
        } else {
            return;
        }
        break;
    }
    // A dialog opened above runs its own message loop, in which the session can end; the controls
    // must not be touched after that.
    if (!SessionRunning()) {
        return;
    }
    LayoutCanvasControls();
    UpdateCanvasControls();
    // Clicking a button takes the keyboard focus, so it is handed back to the text edit or to the
    // canvas, where the shortcuts arrive. ChooseTextFont has already done this for its own
    // command.
    if (id != kCmdFont) {
        if (textEditing_ && edit_ != nullptr) {
            SetFocus(edit_);
        } else {
            SetFocusToCanvas();
        }
    }
    if (repaintSelection) {
        InvalidateSelectionArea();
    }
    if (repaintLoupe) {
        // The old rectangle is invalidated before it is overwritten, otherwise the loupe's last
        // position would stay on screen. An empty rectangle is ignored.
        InvalidateClient(shownLoupe_);
        shownLoupe_ = LoupeRect();
        InvalidateClient(shownLoupe_);
    }
}

// Shows the system colour chooser, starting from color_, and gives the result to later shapes and
// to the selected one. OnCommand does the repainting.
void CanvasWindow::ChooseCustomColor()
{
    CHOOSECOLORW choose = {};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = hwnd;
    choose.rgbResult = color_;
    choose.lpCustColors = g_customColors;
    choose.Flags = CC_FULLOPEN | CC_RGBINIT;
    BOOL chosen;
    {
        // The braces end the modal scope as soon as the dialog closes, before the result is used.
        ModalScope modal(*this);
        chosen = ChooseColorW(&choose);
    }
    // Messages still reach the canvas while the dialog is open, and a display change, for example,
    // closes the session. A cancelled dialog leaves color_ as it was.
    if (!chosen || !SessionRunning()) {
        return;
    }
    color_ = choose.rgbResult;
    if (ValidIndex(selectedShape_, document_.Shapes().size())) {
        AnnotationShape shape = document_.Shapes()[static_cast<size_t>(selectedShape_)];
        shape.color = color_;
        document_.ReplaceShape(static_cast<size_t>(selectedShape_), std::move(shape));
    }
}

// Shows the system font chooser, filled from the current text settings, and applies the choice to
// the selected shape and to an open text edit through SetColorAndSize.
void CanvasWindow::ChooseTextFont()
{
    LOGFONTW font = {};
    // A negative height asks for the height of the characters; a positive one would mean the cell,
    // with its internal leading.
    font.lfHeight = -textSize_;
    font.lfWeight = static_cast<LONG>(fontWeight_);
    font.lfItalic = italic_ ? TRUE : FALSE;
    font.lfCharSet = DEFAULT_CHARSET;
    // The face name holds 32 characters with its terminator. wcsncpy writes no terminator when the
    // name fills all 31 places, hence the explicit one.
    wcsncpy(font.lfFaceName, fontFace_.c_str(), 31);
    font.lfFaceName[31] = L'\0';
    CHOOSEFONTW choose = {};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = hwnd;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST;
    // The dialog takes these limits in points, while lfHeight is in pixels: 108 points is a height
    // of -144 at 96 dpi. SetColorAndSize clamps the result to the tool's own range.
    choose.nSizeMin = 6;
    choose.nSizeMax = 108;
    BOOL chosen;
    {
        ModalScope modal(*this);
        chosen = ChooseFontW(&choose);
    }
    if (!SessionRunning()) {
        return;
    }
    if (chosen) {
        // Face, weight and slant are stored first, because SetColorAndSize copies them from the
        // members. The height comes back negative, so its absolute value is the size.
        fontFace_ = font.lfFaceName;
        fontWeight_ = static_cast<uint32_t>(font.lfWeight);
        italic_ = font.lfItalic != 0;
        SetColorAndSize(color_, std::abs(font.lfHeight));
    }
    // Runs after a cancelled dialog too, so that typing continues where it was.
    if (edit_ != nullptr) {
        SetFocus(edit_);
    } else {
        SetFocusToCanvas();
    }
}

// Opens a popup menu under a toolbar button and returns the chosen item's id. Zero means no
// choice: region mode, no such button, a failed menu or a dismissed one. Items that can be chosen
// must therefore have ids from 1 up.
int CanvasWindow::OpenStyleMenu(int32_t buttonId, const std::function<void(HMENU)>& fill)
{
    if (RegionMode()) {
        return 0;
    }
    if (textEditing_) {
        CommitTextEdit();
    }
    Vesk::CMenu menu;
    HWND button = Child(buttonId);
    if (!menu.CreatePopup() || button == nullptr) {
        return 0;
    }
    // The caller adds its items here, after the text commit, so the check marks reflect the
    // settings as they stand when the menu opens.
    fill(menu);
    RECT place;
    GetWindowRect(button, &place);
    ModalScope modal(*this);
    // TPM_RETURNCMD returns the id instead of posting WM_COMMAND, so these small ids cannot be
    // mistaken for toolbar commands in OnCommand.
    return static_cast<int>(TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, place.left,
                                             place.bottom, hwnd, nullptr));
}

// Makes the given kind the active tool and restyles the selected shape if it is of that kind. The
// caller has already stored the style in the members; restyle edits a copy and returns false when
// nothing differs, which avoids an undo step without effect.
void CanvasWindow::ApplyStyleChoice(uint32_t kind, const std::function<bool(AnnotationShape&)>& restyle)
{
    if (ValidIndex(selectedShape_, document_.Shapes().size())) {
        AnnotationShape shape = document_.Shapes()[static_cast<size_t>(selectedShape_)];
        if (shape.kind != kind) {
            // The tool is about to change to another kind. Keeping the selection would let
            // SetColorAndSize apply this tool's size rules to a shape of a different kind.
            selectedShape_ = -1;
        } else if (restyle(shape)) {
            document_.ReplaceShape(static_cast<size_t>(selectedShape_), std::move(shape));
            InvalidateSelectionArea();
        }
    }
    tool_ = static_cast<int32_t>(kind);
    LayoutCanvasControls();
    UpdateCanvasControls();
}

// Menu ids are one above the style values because 0 means no choice: style 0 is item 1, with text
// 566, and style 2 is item 3, with text 568.
void CanvasWindow::ShowNumberStyleMenu()
{
    const int choice = OpenStyleMenu(kCmdNumberStyle, [this](HMENU menu) {
        for (UINT item = 1; item <= 3; ++item) {
            AppendMenuW(menu, MF_STRING, item, AnnotationText(565 + item).c_str());
        }
        CheckMenuRadioItem(menu, 1, 3, static_cast<UINT>(numberStyle_ + 1), MF_BYCOMMAND);
    });
    // The session can end while the menu is open, so it is checked before the choice is applied.
    if (SessionRunning() && choice >= 1 && choice <= 3) {
        const uint32_t style = static_cast<uint32_t>(choice - 1);
        numberStyle_ = static_cast<int32_t>(style);
        ApplyStyleChoice(kToolNumber, [style](AnnotationShape& shape) {
            if (shape.numberStyle == style) {
                return false;
            }
            shape.numberStyle = style;
            return true;
        });
    }
    SetFocusToCanvas();
}

// Items 1 and 2 choose the outline, and item 4 toggles the feathering. Item 4 lies outside the
// radio range 1 to 2, so its check mark is independent of the outline's.
void CanvasWindow::ShowSpotlightStyleMenu()
{
    const int choice = OpenStyleMenu(kCmdSpotlightStyle, [this](HMENU menu) {
        AppendMenuW(menu, MF_STRING, 1, AnnotationText(446).c_str());
        AppendMenuW(menu, MF_STRING, 2, AnnotationText(447).c_str());
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | (feather_ ? MF_CHECKED : MF_UNCHECKED), 4, AnnotationText(570).c_str());
        CheckMenuRadioItem(menu, 1, 2, static_cast<UINT>(spotlightShape_ + 1), MF_BYCOMMAND);
    });
    if (SessionRunning() && (choice == 1 || choice == 2 || choice == 4)) {
        if (choice == 4) {
            feather_ = !feather_;
        } else {
            spotlightShape_ = choice - 1;
        }
        const uint32_t shapeKind = static_cast<uint32_t>(spotlightShape_);
        const bool feather = feather_;
        ApplyStyleChoice(kToolSpotlight, [shapeKind, feather](AnnotationShape& shape) {
            // Both fields are compared because either kind of choice comes through here; picking
            // the outline already in use changes nothing.
            if (shape.spotlightShape == shapeKind && shape.feather == feather) {
                return false;
            }
            shape.spotlightShape = shapeKind;
            shape.feather = feather;
            return true;
        });
    }
    SetFocusToCanvas();
}

// Text is anchored at the first corner of its box, so the area comes from the measured extent and
// not from the second corner. At (100, 50) with an extent of 40 by 20 and text size 16 it is (97,
// 47) to (143, 73). The minimums keep very short or empty text clickable.
RECT CanvasWindow::TextHitBounds(const AnnotationShape& shape) const
{
    const SIZE extent = ShapeTextExtent(shape);
    return RECT{shape.box.x1 - 3, shape.box.y1 - 3, shape.box.x1 + std::max<long>(extent.cx + 3, 11),
                shape.box.y1 + std::max<long>(extent.cy, shape.textSize) + 3};
}

// Tells whether a point in image coordinates touches a shape. The tests run from cheap to costly
// and each one can only add a hit, except the last, which takes one away for an elliptical
// spotlight.
bool CanvasWindow::ShapeHit(const AnnotationShape& shape, POINT p) const
{
    RECT bounds = NormalizedBox(shape.box);
    InflateRect(&bounds, 6, 6);
    bool hit = PtInRect(&bounds, p) != FALSE;
    // A stroke's box spans only its first and last point, so a curve that bulges out of it needs a
    // test against the recorded points. The reach grows with the stroke: width 16 gives 10, width
    // 4 gives the minimum of 6.
    if (!hit && (shape.kind == kToolPen || shape.kind == kToolMarker)) {
        const long grow = std::max<long>(6, shape.width / 2 + 2);
        for (const POINT& point : shape.points) {
            if (std::abs(p.x - point.x) <= grow && std::abs(p.y - point.y) <= grow) {
                hit = true;
                break;
            }
        }
    }
    if (!hit && (shape.kind == kToolText || shape.kind == kToolNumber)) {
        const RECT text = TextHitBounds(shape);
        hit = PtInRect(&text, p) != FALSE;
        // The badge around a number can extend past its text, so it is measured separately.
        if (!hit && shape.kind == kToolNumber && shape.numberStyle != kNumberPlain) {
            RECT badge = MeasureShapeBadge(shape).box;
            InflateRect(&badge, 3, 3);
            hit = PtInRect(&badge, p) != FALSE;
        }
    }
    // A corner of the box is not inside the ellipse. For a box of 100 by 50 at the origin, (90,
    // 45) gives 0.8 on both axes and a sum of 1.28, a miss. The earlier 6 pixel margin therefore
    // has no effect here.
    if (hit && shape.kind == kToolSpotlight && shape.spotlightShape == kSpotlightEllipse) {
        const double rx = std::abs(shape.box.x2 - shape.box.x1) / 2.0;
        const double ry = std::abs(shape.box.y2 - shape.box.y1) / 2.0;
        // A flat ellipse has no inside, and the division below needs radii above zero.
        if (rx == 0.0 || ry == 0.0) {
            return false;
        }
        const double dx = (p.x - (shape.box.x1 + shape.box.x2) / 2.0) / rx;
        const double dy = (p.y - (shape.box.y1 + shape.box.y2) / 2.0) / ry;
        hit = dx * dx + dy * dy <= 1.0;
    }
    return hit;
}

// Selects a shape at the start of a press and takes over its kind and settings. The index must be
// valid. The mouse is captured so that the drag and the release still arrive when the pointer
// leaves the window.
void CanvasWindow::GrabShape(size_t index)
{
    const AnnotationShape& shape = document_.Shapes()[index];
    selectedShape_ = static_cast<int64_t>(index);
    moveDx_ = 0;
    moveDy_ = 0;
    tool_ = static_cast<int32_t>(shape.kind);
    LoadShapeSettings(shape);
    SetCapture(hwnd);
}

// Decides what a press does and returns true if it used it. The order is magnifiers, then texts,
// then other shapes, then a new drawing. anchor is in image coordinates; client is the same press
// in window coordinates. Each loop runs from the end of the list, so the later of two overlapping
// shapes wins.
bool CanvasWindow::PressTools(POINT anchor, POINT client)
{
    const std::vector<AnnotationShape>& shapes = document_.Shapes();
    const bool inSelection = PtInRect(&selection_, anchor) != FALSE;
    if ((tool_ == kToolSelect || tool_ == kToolMagnifier) && inSelection) {
        for (size_t i = shapes.size(); i-- > 0;) {
            const AnnotationShape& shape = shapes[i];
            if (shape.kind != kToolMagnifier) {
                continue;
            }
            const RECT view = NormalizedBox(shape.box);
            const RECT& source = shape.sourceBox;
            const bool inView = PtInRect(&view, anchor) != FALSE;
            const bool inSource = PtInRect(&source, anchor) != FALSE;
            if (!inView && !inSource) {
                continue;
            }
            const bool nearEdge = std::abs(anchor.x - source.left) <= 5 || std::abs(anchor.x - source.right) <= 5 ||
                                  std::abs(anchor.y - source.top) <= 5 || std::abs(anchor.y - source.bottom) <= 5;
            GrabShape(i);
            movingShape_ = true;
            // A magnifier has two movable parts. Where they overlap the view wins, unless the
            // press is within 5 pixels of one of the source's border lines: with source.left at
            // 100, a press at x = 104 takes the source.
            movingSourceBox_ = inSource && (!inView || nearEdge);
            return true;
        }
    }
    if ((tool_ == kToolSelect || tool_ == kToolText) && inSelection) {
        for (size_t i = shapes.size(); i-- > 0;) {
            const AnnotationShape& shape = shapes[i];
            // With the text tool active, a press on existing text grabs it instead of starting a
            // new one.
            if (shape.kind != kToolText) {
                continue;
            }
            const RECT bounds = TextHitBounds(shape);
            if (!PtInRect(&bounds, anchor)) {
                continue;
            }
            GrabShape(i);
            textPressPoint_ = client;
            // Only the press is recorded, and movingShape_ is not set. GestureRunning still counts
            // it, so keys other than Escape are ignored until it ends.
            textPressed_ = true;
            LayoutCanvasControls();
            return true;
        }
    }
    if (tool_ == kToolSelect) {
        // Unlike the searches above, this one also reaches shapes outside the selection. If
        // nothing is hit, the press is left to the caller.
        for (size_t i = shapes.size(); i-- > 0;) {
            if (!ShapeHit(shapes[i], anchor)) {
                continue;
            }
            GrabShape(i);
            movingShape_ = true;
            movingSourceBox_ = false;
            return true;
        }
        return false;
    }
    if (inSelection) {
        StartDrawing(anchor);
        return true;
    }
    return false;
}

// Begins a new shape at the pressed point. Text opens its editor and a number is placed at once,
// so only the other tools enter a drag with drawing_ set and the mouse captured.
void CanvasWindow::StartDrawing(POINT anchor)
{
    // An open text edit keeps its shape in inProgress_, so it has to be committed before that is
    // overwritten.
    if (textEditing_) {
        CommitTextEdit();
    }
    inProgress_ = FreshShape();
    inProgress_.box = ShapeBox{anchor.x, anchor.y, anchor.x, anchor.y};
    if (tool_ == kToolText) {
        OpenTextEditor(inProgress_, -1);
        return;
    }
    if (tool_ == kToolNumber) {
        inProgress_.text = std::to_wstring(document_.NextNumber());
        // The text goes in before the placement, since the size of the ink depends on the digits.
        PlaceNumber(inProgress_, anchor);
        document_.AddShape(inProgress_);
        UpdateCanvasControls();
        InvalidateSelectionArea();
        return;
    }
    // Pressing Shift before the mouse moves runs ContinueDrawing, which reads pointer_; it must
    // not still hold an older position.
    pointer_ = anchor;
    inProgress_.points.assign(1, anchor);
    drawing_ = true;
    SetCapture(hwnd);
}

// Moves the free end of the shape to the constrained pointer position. The first corner stays
// where the press was, so the box may be inverted and readers normalise it.
void CanvasWindow::ContinueDrawing(bool shift)
{
    const POINT end = ConstrainDrawEnd(static_cast<int32_t>(inProgress_.kind), anchor_, pointer_, selection_, shift);
    inProgress_.box.x2 = end.x;
    inProgress_.box.y2 = end.y;
    // A stroke that reaches the limit stops collecting points, though its box end still follows
    // the pointer.
    if ((inProgress_.kind == kToolPen || inProgress_.kind == kToolMarker) &&
        inProgress_.points.size() < AnnotationDocument::kMaxStrokePoints) {
        inProgress_.points.push_back(end);
    }
}

// Turns the finished drag into a document shape, or drops it. inProgress_ is reset at once because
// a moved-from shape has no dependable contents.
void CanvasWindow::FinishDrawing()
{
    drawing_ = false;
    AnnotationShape shape = std::move(inProgress_);
    inProgress_ = AnnotationShape();
    if (shape.kind == kToolMagnifier) {
        // The dragged rectangle becomes the area to magnify, and the box is replaced by a
        // separately placed view. If no place for the view is found, nothing is added.
        const RECT source = NormalizedBox(shape.box);
        RECT view;
        if (PlaceMagnifierView(source, selection_, view)) {
            shape.box = ShapeBox{view.left, view.top, view.right, view.bottom};
            shape.sourceBox = source;
            document_.AddShape(std::move(shape));
        }
    } else if (shape.kind == kToolSpotlight) {
        // Both sides must exceed 2 pixels, so a spotlight of 2 by 50 is dropped as an accidental
        // click.
        if (std::abs(shape.box.x2 - shape.box.x1) > 2 && std::abs(shape.box.y2 - shape.box.y1) > 2) {
            document_.AddShape(std::move(shape));
        }
    } else {
        document_.AddShape(std::move(shape));
    }
    InvalidateSelectionArea();
}

// Handles a key in stages: Shift during a box drag, gestures, Enter on a hovered rectangle,
// Delete, text editing, letters and finally the selection keys. An earlier stage hides the key
// from later ones, so the order matters.
bool CanvasWindow::OnKeyDown(UINT key)
{
    if (!SessionRunning()) {
        return true;
    }
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Must precede the gesture check, which would swallow Shift while drawing.
    if (key == VK_SHIFT && drawing_ && IsBoxTool(inProgress_.kind)) {
        ContinueDrawing(true);
        InvalidateSelectionArea();
        return true;
    }
    if (GestureRunning() && key != VK_ESCAPE) {
        return true;
    }
    // The first Enter only adopts the hovered rectangle as the selection; a further Enter finishes
    // the session.
    if (key == VK_RETURN && !imageMode_ && !selectionMade_ && !IsRectEmpty(&hover_)) {
        MakeHoverTheSelection();
    } else if (key == VK_DELETE && !textEditing_ && ValidIndex(selectedShape_, document_.Shapes().size())) {
        // The snapshot has to be taken while the shape is still in the list, or undo could not
        // bring it back.
        document_.PushUndoSnapshot();
        document_.EraseShape(static_cast<size_t>(selectedShape_));
        selectedShape_ = -1;
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateCanvasControls();
        return true;
    } else {
        if (textEditing_) {
            if (key == VK_RETURN) {
                CommitTextEdit();
                InvalidateSelectionArea();
                return true;
            }
            // Escape falls through and cancels the whole session; other keys belong to the text
            // being typed.
            if (key != VK_ESCAPE) {
                return true;
            }
        } else if (ctrl) {
            if (key == 'Z' || key == 'Y') {
                OnCommand(key == 'Z' ? kCmdUndo : kCmdRedo);
                return true;
            }
        } else if (key >= 'A' && key <= 'Z') {
            if (RegionMode() && key != 'M') {
                return true;
            }
            // Virtual key codes of letters equal their capitals. M is absent on purpose of the
            // fall-through: it is handled below with the selection keys.
            static constexpr struct {
                UINT key;
                int32_t command;
            } kToolKeys[] = {{'S', kCmdSelect}, {'R', kCmdRectangle}, {'E', kCmdEllipse}, {'L', kCmdLine},
                             {'A', kCmdArrow},  {'P', kCmdPen},       {'H', kCmdMarker},  {'T', kCmdText},
                             {'N', kCmdNumber}, {'B', kCmdMosaic},    {'Z', kCmdMagnifier}, {'O', kCmdSpotlight}};
            for (const auto& entry : kToolKeys) {
                if (entry.key == key) {
                    OnCommand(entry.command);
                    return true;
                }
            }
            if (key == 'C') {
                CopyColorToClipboard();
                return true;
            }
            if (key == 'V') {
                loupe_ = !loupe_;
                InvalidateClient(shownLoupe_);
                shownLoupe_ = LoupeRect();
                InvalidateClient(shownLoupe_);
                return true;
            }
        }
        // The rectangle highlighted so far, kept so that both the old and the new area are
        // repainted.
        const RECT before = selectionMade_ || selecting_ ? selection_ : hover_;
        if (key == VK_ESCAPE) {
            CloseSession(kAnnotationCancelled);
            return true;
        }
        if (key == VK_RETURN) {
            if (!selecting_ && !IsRectEmpty(&selection_)) {
                CloseSession(kAnnotationOk);
                return true;
            }
        } else if (key == 'A' && ctrl) {
            selection_ = RECT{0, 0, imageWidth_, imageHeight_};
            selectionMade_ = true;
            InvalidateSelectionChange(before, selection_);
        } else if (key == 'M' && !imageMode_) {
            // The monitor's rectangle, kept inside the picture.
            POINT cursor = {0, 0};
            GetCursorPos(&cursor);
            MONITORINFO monitor = {sizeof(monitor)};
            if (GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor)) {
                RECT area = monitor.rcMonitor;
                // Turns screen coordinates into picture coordinates. With the picture's origin at
                // (-1920, 0), a monitor spanning x from 0 to 1920 becomes 1920 to 3840.
                OffsetRect(&area, -screenOrigin_.x, -screenOrigin_.y);
                const RECT picture = {0, 0, imageWidth_, imageHeight_};
                RECT inside;
                if (IntersectRect(&inside, &area, &picture)) {
                    selection_ = inside;
                    selectionMade_ = true;
                    InvalidateSelectionChange(before, selection_);
                }
            }
        } else if ((key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) && !selecting_ &&
                   !IsRectEmpty(&selection_) && !(imageMode_ && shift)) {
            if (ApplyArrowKey(selection_, key, shift, imageWidth_, imageHeight_)) {
                InvalidateSelectionChange(before, selection_);
            }
        }
    }
    if (SessionRunning()) {
        LayoutCanvasControls();
        UpdateCanvasControls();
    }
    return true;
}

void CanvasWindow::OnKeyUp(UINT key)
{
    if (key == VK_SHIFT && drawing_ && IsBoxTool(inProgress_.kind)) {
        ContinueDrawing(false);
        InvalidateSelectionArea();
    }
}

// Ends colour picking. The colour goes through SetColorAndSize, so it also reaches the selected
// shape or the text being edited.
void CanvasWindow::PickColorAt(POINT image)
{
    const COLORREF color = PixelAt(image);
    loupe_ = false;
    pickColor_ = false;
    InvalidateClient(shownLoupe_);
    SetColorAndSize(color, CurrentSize());
}

// Copies the colour under the pointer as text, for example #FF8000 for red 255, green 128, blue 0.
// The parts are taken out one by one because a COLORREF stores red in its lowest byte.
void CanvasWindow::CopyColorToClipboard()
{
    const COLORREF color = PixelAt(pointer_);
    wchar_t text[16];
    Vesk::FormatW(text, L"#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
    lorva::ClipboardScope clipboard(hwnd);
    if (!clipboard.Open() || !EmptyClipboard()) {
        return;
    }
    // The clipboard needs movable memory. 32 bytes hold 16 characters; at most 15 are copied, and
    // the zeroed rest ends the string.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 32);
    if (block == nullptr) {
        return;
    }
    if (void* data = GlobalLock(block)) {
        wcsncpy(static_cast<wchar_t*>(data), text, 15);
        GlobalUnlock(block);
        if (SetClipboardData(CF_UNICODETEXT, block) != nullptr) {
            return;  // the clipboard owns the block now
        }
    }
    // Reached only when the lock or the hand-over failed, so the block still belongs to this
    // method.
    GlobalFree(block);
}

}  // namespace annotation
