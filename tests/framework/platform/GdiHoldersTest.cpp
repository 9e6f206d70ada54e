/*
 * Checks the owners of GDI handles against live GDI state, since GetObjectType gives zero once an
 * object is gone. The first test moves, releases and resets a brush holder; the second paints a
 * small canvas through its device context, reads the pixels from memory and checks that a
 * selection ends with its scope.
 */
#include "framework/platform/GdiHolders.h"

#include <gtest/gtest.h>

namespace lorva {
namespace {

TEST(GdiHolders, ObjectsAreDeletedOnceByTheirLastOwner)
{
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    {
        BrushHolder first(brush);
        BrushHolder second(std::move(first));
        EXPECT_EQ(first.Get(), nullptr);
        EXPECT_EQ(second.Get(), brush);
        EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(brush), 0u) << "not deleted";

    HBRUSH kept = CreateSolidBrush(RGB(4, 5, 6));
    {
        BrushHolder holder(kept);
        EXPECT_EQ(holder.Release(), kept);
    }
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH)) << "released objects stay alive";
    BrushHolder replaced(kept);
    // Taking a new brush deletes the one held until then, which the next check sees through the
    // old handle.
    replaced.Reset(CreateSolidBrush(RGB(7, 8, 9)));
    EXPECT_EQ(GetObjectType(kept), 0u);
    replaced.Reset(replaced.Get());  // the same handle again is kept, not deleted
    EXPECT_EQ(GetObjectType(replaced.Get()), static_cast<DWORD>(OBJ_BRUSH));
}

TEST(GdiHolders, CanvasIsTopDownAndSelectionsAreUndone)
{
    WindowDc screen(nullptr);
    ASSERT_TRUE(static_cast<bool>(screen));
    DibCanvas canvas(screen.Get(), 4, 3);
    ASSERT_TRUE(static_cast<bool>(canvas));
    EXPECT_EQ(canvas.Width(), 4);
    EXPECT_EQ(canvas.Height(), 3);
    const RECT top{0, 0, 4, 1};
    FillRect(canvas.Dc(), &top, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // GDI may batch drawing calls, so they are flushed before the pixel memory is read directly.
    GdiFlush();
    EXPECT_EQ(canvas.Bits()[0], 0xFF);         // the first row in memory is the top one
    // A row is 4 pixels of 4 bytes, 16 in all, so offset 32 begins the third and last row.
    EXPECT_EQ(canvas.Bits()[4 * 4 * 2], 0x00);  // the bottom row is untouched

    const HGDIOBJ before = GetCurrentObject(canvas.Dc(), OBJ_FONT);
    {
        SelectedObject selected(canvas.Dc(), GetStockObject(SYSTEM_FIXED_FONT));
        EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_FONT), GetStockObject(SYSTEM_FIXED_FONT));
    }
    EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_FONT), before);

    DibCanvas empty(screen.Get(), 0, 5);
    EXPECT_FALSE(static_cast<bool>(empty));
}

} // namespace
} // namespace lorva
