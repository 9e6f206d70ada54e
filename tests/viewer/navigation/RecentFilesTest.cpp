// The recent-files list: newest first, no entries that differ only in letter case, at most ten.
#include "viewer/navigation/RecentFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lorva {
namespace {

TEST(RecentFiles, ReopeningMovesToTheFrontWithoutDuplicatesAndKeepsTen)
{
    std::vector<std::wstring> recent = {L"C:\\a.png", L"C:\\B.png", L"C:\\c.png"};
    PushRecentFile(recent, L"C:\\b.PNG");
    EXPECT_EQ(recent, (std::vector<std::wstring>{L"C:\\b.PNG", L"C:\\a.png", L"C:\\c.png"}));
    for (int i = 0; i < 12; ++i) {
        PushRecentFile(recent, L"C:\\n" + std::to_wstring(i) + L".png");
    }
    ASSERT_EQ(recent.size(), 10u);
    EXPECT_EQ(recent.front(), L"C:\\n11.png");
    EXPECT_EQ(recent.back(), L"C:\\n2.png");
}

}  // namespace
}  // namespace lorva
