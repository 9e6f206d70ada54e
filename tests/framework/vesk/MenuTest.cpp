#include "framework/vesk/Menu.h"

#include <gtest/gtest.h>

namespace {

TEST(Menu, DestroysOnlyAMenuItOwns)
{
    HMENU kept = CreatePopupMenu();
    ASSERT_NE(kept, nullptr);
    {
        Vesk::CMenu borrowed(kept, false);
        EXPECT_EQ(static_cast<HMENU>(borrowed), kept);
    }
    EXPECT_TRUE(IsMenu(kept));

    HMENU owned = CreatePopupMenu();
    {
        Vesk::CMenu owner(owned, true);
    }
    EXPECT_FALSE(IsMenu(owned));

    // Detach gives the menu away; the wrapper then destroys nothing.
    HMENU detached = nullptr;
    {
        Vesk::CMenu owner;
        ASSERT_TRUE(owner.CreatePopup());
        EXPECT_TRUE(owner.owned);
        detached = owner.Detach();
        EXPECT_TRUE(owner.IsNull());
        EXPECT_FALSE(owner.owned);
    }
    EXPECT_TRUE(IsMenu(detached));

    // Attaching another menu destroys an owned one first, not a borrowed one.
    Vesk::CMenu owner(detached, true);
    owner.Attach(kept, false);
    EXPECT_FALSE(IsMenu(detached));
    EXPECT_EQ(owner.hmenu, kept);
    owner.Destroy();
    EXPECT_TRUE(IsMenu(kept));
    EXPECT_TRUE(owner.IsNull());
    DestroyMenu(kept);
}

} // namespace
