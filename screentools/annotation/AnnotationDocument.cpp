/*
 * Keeps the shapes of a session together with two stacks of whole-list copies. Apart from erasing,
 * a change first copies the list to undo and empties redo; undoing or redoing then moves the
 * current list to one stack and takes the top of the other. An index out of range changes nothing.
 */
#include "screentools/annotation/AnnotationDocument.h"

#include <utility>

namespace annotation {
namespace {

constexpr long long kLargestNumber = 2147483646;

}  // namespace

int ParseNumberText(const std::wstring& text)
{
    if (text.empty()) {
        return 0;
    }
    long long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') {
            return 0;
        }
        value = value * 10 + (c - L'0');
        // Tested after each digit, so value cannot overflow on long input. The limit is one below
        // the largest int, which leaves room for the + 1 in NextNumber.
        if (value > kLargestNumber) {
            return 0;
        }
    }
    return static_cast<int>(value);
}

bool AnnotationDocument::AddShape(AnnotationShape shape)
{
    if (shapes_.size() >= kMaxShapes) {
        return false;
    }
    size_t points = shape.points.size();
    size_t characters = shape.text.size();
    for (const AnnotationShape& existing : shapes_) {
        points += existing.points.size();
        characters += existing.text.size();
    }
    // Both totals include the new shape, and reaching a limit exactly is allowed. The test
    // precedes the snapshot, so a refused shape costs neither an undo step nor the redo list.
    if (points > kMaxPoints || characters > kMaxTextChars) {
        return false;
    }
    PushUndoSnapshot();
    shapes_.push_back(std::move(shape));
    return true;
}

void AnnotationDocument::PushUndoSnapshot()
{
    // Undo and Redo only move lists between the stacks, and a new snapshot empties redo, so both
    // together never hold more than 50. Redo therefore needs no limit of its own.
    if (undo_.size() == kMaxUndoSnapshots) {
        undo_.erase(undo_.begin());
    }
    undo_.push_back(shapes_);
    redo_.clear();
}

bool AnnotationDocument::Undo()
{
    if (undo_.empty()) {
        return false;
    }
    redo_.push_back(std::move(shapes_));
    shapes_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool AnnotationDocument::Redo()
{
    if (redo_.empty()) {
        return false;
    }
    undo_.push_back(std::move(shapes_));
    shapes_ = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

bool AnnotationDocument::ReplaceShape(size_t index, AnnotationShape shape)
{
    if (index >= shapes_.size()) {
        return false;
    }
    PushUndoSnapshot();
    shapes_[index] = std::move(shape);
    return true;
}

bool AnnotationDocument::MoveShape(size_t index, int32_t dx, int32_t dy)
{
    if (index >= shapes_.size()) {
        return false;
    }
    PushUndoSnapshot();
    OffsetShape(shapes_[index], dx, dy);
    return true;
}

bool AnnotationDocument::MoveSourceBox(size_t index, int32_t dx, int32_t dy)
{
    if (index >= shapes_.size() || shapes_[index].kind != kToolMagnifier) {
        return false;
    }
    PushUndoSnapshot();
    OffsetRect(&shapes_[index].sourceBox, dx, dy);
    return true;
}

bool AnnotationDocument::EraseShape(size_t index)
{
    if (index >= shapes_.size()) {
        return false;
    }
    shapes_.erase(shapes_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

int AnnotationDocument::NextNumber() const
{
    int result = 1;
    for (const AnnotationShape& shape : shapes_) {
        if (shape.kind != kToolNumber) {
            continue;
        }
        const int value = ParseNumberText(shape.text);
        // Gaps are not filled: the texts 2 and 7 give 8, not 1.
        if (value >= result) {
            result = value + 1;
        }
    }
    return result;
}

void AnnotationDocument::Clear()
{
    shapes_.clear();
    undo_.clear();
    redo_.clear();
}

}  // namespace annotation
