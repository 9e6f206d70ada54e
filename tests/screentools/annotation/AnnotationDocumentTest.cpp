// The annotation document: its limits (shapes, points, characters, undo depth), undo and redo as
// whole snapshots, the operations on invalid indices, and the next number of the Number tool.
#include <gtest/gtest.h>

#include <string>

#include "screentools/annotation/AnnotationDocument.h"

using annotation::AnnotationDocument;
using annotation::AnnotationShape;

namespace {

// Runs AnnotationDocument through its public calls and compares the shape list and the undo depth
// afterwards. Three small makers supply shapes: a rectangle recognised by its x, a pen stroke with
// a chosen number of points, and a number whose value is text. Shapes enter through AddShape and
// are then addressed by their index. An accepted add or move leaves one more snapshot for Undo
// until the limit of fifty is reached, while a refused call must leave both the shapes and the
// history as they were.
AnnotationShape Rectangle(int x)
{
    AnnotationShape shape;
    shape.kind = annotation::kToolRectangle;
    shape.box = {x, 0, x + 10, 10};
    return shape;
}

AnnotationShape Stroke(size_t points)
{
    AnnotationShape shape;
    shape.kind = annotation::kToolPen;
    // The points are identical because the limit tests depend on the count alone. The move test
    // uses the known start (1, 2) to work out where the points must end.
    shape.points.assign(points, POINT{1, 2});
    return shape;
}

AnnotationShape Number(const std::wstring& text)
{
    AnnotationShape shape;
    shape.kind = annotation::kToolNumber;
    // The value is kept as text, so NextNumber has to parse it and cope with text that is no
    // number.
    shape.text = text;
    return shape;
}

}  // namespace

TEST(AnnotationDocumentTest, FreshShapeHasTheDefaultSettings)
{
    // The makers above set little more than the kind and the geometry, so a shape built that way
    // carries these defaults for everything else.
    const AnnotationShape shape;
    EXPECT_EQ(shape.kind, 1u);
    EXPECT_EQ(shape.color, RGB(255, 60, 60));
    EXPECT_EQ(shape.width, 3);
    EXPECT_EQ(shape.textSize, 22);
    EXPECT_EQ(shape.fontFace, L"Segoe UI");
    EXPECT_EQ(shape.fontWeight, 700u);
    EXPECT_FALSE(shape.italic);
    EXPECT_EQ(shape.numberStyle, 2u);
    EXPECT_EQ(shape.spotlightShape, 0u);
    EXPECT_FALSE(shape.feather);
    EXPECT_TRUE(shape.text.empty());
    EXPECT_TRUE(shape.points.empty());
}

TEST(AnnotationDocumentTest, The257thShapeIsRefusedAndLeavesTheHistoryAlone)
{
    AnnotationDocument document;
    for (int i = 0; i < 256; ++i) {
        ASSERT_TRUE(document.AddShape(Rectangle(i)));
    }
    const size_t undo = document.UndoDepth();
    // Undo drops to 255 shapes and Redo returns to 256, so the refusal below is also tested on a
    // list that was restored from a snapshot. Without the Redo there would be room for one more
    // shape.
    document.Undo();
    document.Redo();
    EXPECT_FALSE(document.AddShape(Rectangle(999)));
    EXPECT_EQ(document.Shapes().size(), 256u);
    // A snapshot pushed before the limit check would show here as a greater depth, and the user
    // would get an Undo that changes nothing.
    EXPECT_EQ(document.UndoDepth(), undo);
    EXPECT_TRUE(document.CanUndo());
}

TEST(AnnotationDocumentTest, PointAndCharacterTotalsIncludeTheNewShape)
{
    AnnotationDocument points;
    ASSERT_TRUE(points.AddShape(Stroke(60000)));
    EXPECT_FALSE(points.AddShape(Stroke(40001)));  // 100,001 in all
    // The refused stroke must not count towards the total: 60,000 + 40,000 still fits after the
    // failed attempt.
    EXPECT_TRUE(points.AddShape(Stroke(40000)));   // exactly 100,000
    EXPECT_FALSE(points.AddShape(Stroke(1)));
    EXPECT_EQ(points.Shapes().size(), 2u);

    AnnotationDocument characters;
    AnnotationShape text;
    text.kind = annotation::kToolText;
    text.text.assign(40000, L'a');
    ASSERT_TRUE(characters.AddShape(text));
    text.text.assign(25537, L'b');
    EXPECT_FALSE(characters.AddShape(text));  // 65,537
    // The total still stands at the accepted 40,000 characters, so 25,536 more reach the limit
    // exactly.
    text.text.assign(25536, L'b');
    EXPECT_TRUE(characters.AddShape(text));   // exactly 65,536
}

TEST(AnnotationDocumentTest, UndoKeepsFiftySnapshotsAndNeverRemovesTheFirstShape)
{
    AnnotationDocument document;
    // 51 adds offer 51 snapshots. The oldest, the empty document from before the first add, drops
    // out at the limit of fifty, which is why undoing everything still leaves one shape.
    for (int i = 0; i < 51; ++i) {
        document.AddShape(Rectangle(i));
    }
    EXPECT_EQ(document.UndoDepth(), 50u);
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(document.Undo()) << i;
    }
    EXPECT_FALSE(document.Undo());
    ASSERT_EQ(document.Shapes().size(), 1u);
    EXPECT_EQ(document.Shapes()[0].box.x1, 0);
    // The refused Undo at the bottom must not discard the redo side: one Redo brings back the
    // second shape.
    EXPECT_TRUE(document.Redo());
    EXPECT_EQ(document.Shapes().size(), 2u);
}

TEST(AnnotationDocumentTest, AChangeAfterUndoEmptiesRedo)
{
    AnnotationDocument document;
    document.AddShape(Rectangle(1));
    document.AddShape(Rectangle(2));
    ASSERT_TRUE(document.Undo());
    EXPECT_TRUE(document.CanRedo());
    // After the Undo the list is {1} and Redo holds {1, 2}. Adding 3 gives {1, 3}, and a Redo from
    // here would wrongly replace 3 with 2.
    document.AddShape(Rectangle(3));
    EXPECT_FALSE(document.CanRedo());
    EXPECT_FALSE(document.Redo());
    ASSERT_EQ(document.Shapes().size(), 2u);
    EXPECT_EQ(document.Shapes()[1].box.x1, 3);
}

TEST(AnnotationDocumentTest, OperationsOnMissingShapesChangeNothing)
{
    AnnotationDocument document;
    document.AddShape(Rectangle(1));
    const size_t undo = document.UndoDepth();
    // With one shape in the list, index 1 is the first invalid one, just past the end.
    EXPECT_FALSE(document.ReplaceShape(1, Rectangle(9)));
    EXPECT_FALSE(document.MoveShape(5, 1, 1));
    EXPECT_FALSE(document.MoveSourceBox(0, 1, 1));  // a Rectangle has no source
    EXPECT_FALSE(document.EraseShape(1));
    EXPECT_EQ(document.UndoDepth(), undo);
    EXPECT_EQ(document.Shapes()[0].box.x1, 1);
}

TEST(AnnotationDocumentTest, MovingAMagnifierMovesItsViewAndSourceSeparately)
{
    AnnotationDocument document;
    AnnotationShape magnifier;
    magnifier.kind = annotation::kToolMagnifier;
    magnifier.box = {40, 40, 60, 60};
    magnifier.sourceBox = {10, 10, 20, 20};
    document.AddShape(magnifier);
    // The view moves from (40, 40, 60, 60) to (45, 37, 65, 57), while the source rectangle stays
    // at 10.
    ASSERT_TRUE(document.MoveShape(0, 5, -3));
    EXPECT_EQ(document.Shapes()[0].box.x1, 45);
    EXPECT_EQ(document.Shapes()[0].box.y2, 57);
    EXPECT_EQ(document.Shapes()[0].sourceBox.left, 10);
    ASSERT_TRUE(document.MoveSourceBox(0, 2, 2));
    EXPECT_EQ(document.Shapes()[0].sourceBox.left, 12);
    EXPECT_EQ(document.Shapes()[0].box.x1, 45);
    // One add and two moves make three snapshots, so the view and the source can be undone
    // separately. The Undo below takes back the source move alone.
    EXPECT_EQ(document.UndoDepth(), 3u);
    document.Undo();
    EXPECT_EQ(document.Shapes()[0].sourceBox.left, 10);
}

TEST(AnnotationDocumentTest, MoveShapeMovesEveryPoint)
{
    AnnotationDocument document;
    AnnotationShape stroke = Stroke(3);
    stroke.box = {1, 2, 3, 4};
    document.AddShape(stroke);
    // Points and box shift by the same offset: (1, 2) becomes (11, 22), and the box's right edge
    // goes from 3 to 13.
    document.MoveShape(0, 10, 20);
    for (const POINT& p : document.Shapes()[0].points) {
        EXPECT_EQ(p.x, 11);
        EXPECT_EQ(p.y, 22);
    }
    EXPECT_EQ(document.Shapes()[0].box.x2, 13);
}

TEST(AnnotationDocumentTest, NextNumberIsOneMoreThanTheLargestNumber)
{
    struct Case {
        std::vector<std::wstring> numbers;
        int next;
    };
    // Text counts only when it is wholly a number that fits an int and leaves room for one more.
    // So 3a, -1 and 99999999999 are passed over, 2147483646 gives 2147483647, and 2147483647
    // itself starts again at 1 because adding one would overflow. Leading zeros are accepted: 007
    // is 7, so 8 follows.
    const Case cases[] = {
        {{}, 1},
        {{L"1", L"2", L"7"}, 8},
        {{L"7", L"2"}, 8},
        {{L"A"}, 1},
        {{L""}, 1},
        {{L"3a"}, 1},
        {{L"-1"}, 1},
        {{L"99999999999"}, 1},
        {{L"2147483646"}, 2147483647},
        {{L"2147483647"}, 1},
        {{L"0"}, 1},
        {{L"007"}, 8},
    };
    for (const Case& c : cases) {
        AnnotationDocument document;
        for (const std::wstring& text : c.numbers) {
            document.AddShape(Number(text));
        }
        // A shape of another kind comes last, so taking the number from the last shape instead of
        // searching the Number shapes would fail.
        document.AddShape(Rectangle(50));
        EXPECT_EQ(document.NextNumber(), c.next) << (c.numbers.empty() ? L"" : c.numbers[0]).size();
    }
}

TEST(AnnotationDocumentTest, DeletingAMiddleNumberDoesNotBringItBack)
{
    AnnotationDocument document;
    document.AddShape(Number(L"1"));
    document.AddShape(Number(L"2"));
    document.AddShape(Number(L"3"));
    // The snapshot is taken while all three numbers are present, which is the state that the Undo
    // below must bring back.
    document.PushUndoSnapshot();
    document.EraseShape(1);
    // Shapes 1 and 3 remain. The largest is 3, so 4 follows, and the gap at 2 is not filled.
    EXPECT_EQ(document.NextNumber(), 4);
    EXPECT_TRUE(document.Undo());
    EXPECT_EQ(document.Shapes().size(), 3u);
}
