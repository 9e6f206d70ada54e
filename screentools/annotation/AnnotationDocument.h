// The annotations of one canvas session: an ordered list of shapes (later ones drawn over earlier ones
// and hit first) with whole-list snapshots for undo and redo, and hard limits so that a session cannot
// grow without bound. Every change a user can undo goes through AddShape, ReplaceShape, MoveShape,
// MoveSourceBox or PushUndoSnapshot + EraseShape, so each user action is one undo step.
#pragma once

#include <cstddef>
#include <vector>

#include "screentools/annotation/AnnotationShape.h"

namespace annotation {

class AnnotationDocument {
public:
    static constexpr size_t kMaxShapes = 256;
    static constexpr size_t kMaxPoints = 100000;      // of all shapes together
    static constexpr size_t kMaxTextChars = 65536;    // UTF-16 units of all shapes together
    static constexpr size_t kMaxUndoSnapshots = 50;
    static constexpr size_t kMaxStrokePoints = 100000; // of one stroke while it is drawn
    static constexpr size_t kMaxTextLength = 4096;    // of one text

    // Appends after PushUndoSnapshot when the limits allow; otherwise the shape is dropped, nothing
    // changes and false is returned.
    bool AddShape(AnnotationShape shape);
    // Records the current shapes for undo (dropping the oldest of 50) and empties redo.
    void PushUndoSnapshot();
    bool Undo();
    bool Redo();
    // For a valid index: snapshot, then the shape takes that place. An invalid index drops the shape.
    bool ReplaceShape(size_t index, AnnotationShape shape);
    // For a valid index: snapshot, then both corners and every point move (the source box does not).
    bool MoveShape(size_t index, int32_t dx, int32_t dy);
    // For a valid index of a Magnifier: snapshot, then its source box moves.
    bool MoveSourceBox(size_t index, int32_t dx, int32_t dy);
    // Removes the shape; the caller pushes the snapshot first.
    bool EraseShape(size_t index);
    // One more than the largest Number present (1 for none); texts that are not plain decimals up to
    // 2,147,483,646 count as 0.
    int NextNumber() const;
    void Clear();

    const std::vector<AnnotationShape>& Shapes() const { return shapes_; }
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    size_t UndoDepth() const { return undo_.size(); }
    size_t RedoDepth() const { return redo_.size(); }

private:
    std::vector<AnnotationShape> shapes_;
    std::vector<std::vector<AnnotationShape>> undo_;
    std::vector<std::vector<AnnotationShape>> redo_;
};

// The value of a Number's text: its decimal digits up to 2,147,483,646, else 0 (also when empty).
int ParseNumberText(const std::wstring& text);

}  // namespace annotation
