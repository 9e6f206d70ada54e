// Finding the wallpaper's file: the order of the five places against a stand-in that records what it
// is asked (the desktop-wallpaper object missing, as under Wine, skips its two steps), a candidate
// that does not exist passing on to the next, and the expansion and existence test of a path.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "viewer/opensave/WallpaperLookup.h"

namespace {

// Stands in for the system when the search for the wallpaper's file is tested: it returns prepared
// paths and logs each question, so a test can check both the result and the steps taken to reach
// it. The search asks one place after another and stops at the first path that exists. The second
// test covers the check of a single path, with environment variables expanded first. Real files in
// a temporary folder serve as existing candidates.
class RecordingSources : public lorva::WallpaperSources {
public:
    bool objectCreated = true;
    // Keyed by the step names used below; a step without an entry answers with an empty path, as a
    // place that knows no wallpaper.
    std::map<std::string, std::wstring> answers;
    std::vector<std::string> asked;

    // Logged even when it reports failure, so "object" comes first in every expected list.
    bool OpenDesktopWallpaper() override
    {
        asked.push_back("object");
        return objectCreated;
    }
    std::wstring FirstMonitorWallpaper() override { return Answer("first monitor"); }
    std::wstring WallpaperOfNoMonitor() override { return Answer("no monitor"); }
    std::wstring SystemParameterWallpaper() override { return Answer("system parameter"); }
    std::wstring RegistryWallpaper() override { return Answer("registry"); }
    std::wstring TranscodedWallpaper() override { return Answer("transcoded"); }

private:
    // The step is logged before its answer is looked up, so places with nothing to offer appear in
    // the log too.
    std::wstring Answer(const std::string& step)
    {
        asked.push_back(step);
        const auto found = answers.find(step);
        return found == answers.end() ? std::wstring() : found->second;
    }
};

TEST(WallpaperLookupTest, TheFirstPlaceNamingAnExistingFileWins)
{
    lorva::test::TempFolder folder;
    const std::wstring real = folder.MakeFile(L"wall.png");
    const std::wstring other = folder.MakeFile(L"other.png");
    // Only the path is formed here; no file is created, so this candidate must be passed over.
    const std::wstring missing = folder.PathOf(L"gone.png");
    using Steps = std::vector<std::string>;
    const Steps all = {"object", "first monitor", "no monitor", "system parameter", "registry", "transcoded"};
    // In the first case "no monitor" also names an existing file, but the log ends at "first
    // monitor": the search does not ask further once it has a match. In the case with three
    // missing files, all six steps are logged before "transcoded" succeeds.
    const struct {
        bool objectCreated;
        std::map<std::string, std::wstring> answers;
        std::wstring found;
        Steps asked;
    } cases[] = {
        {true, {{"first monitor", real}, {"no monitor", other}}, real, {"object", "first monitor"}},
        {true, {{"no monitor", real}, {"registry", other}}, real, {"object", "first monitor", "no monitor"}},
        // Without the object (Wine, older systems) its two steps are never asked.
        {false, {{"first monitor", other}, {"system parameter", real}}, real, {"object", "system parameter"}},
        {false, {{"registry", real}}, real, {"object", "system parameter", "registry"}},
        {true, {{"first monitor", missing}, {"no monitor", missing}, {"system parameter", missing}, {"transcoded", real}},
         real, all},
        {true, {}, L"", all},
        {false, {{"transcoded", missing}}, L"", {"object", "system parameter", "registry", "transcoded"}},
    };
    for (const auto& c : cases) {
        RecordingSources sources;
        sources.objectCreated = c.objectCreated;
        sources.answers = c.answers;
        EXPECT_EQ(lorva::FindDesktopWallpaper(sources), c.found);
        EXPECT_EQ(sources.asked, c.asked);
    }
}

TEST(WallpaperLookupTest, PathsAreExpandedBeforeTheyAreChecked)
{
    lorva::test::TempFolder folder;
    const std::wstring real = folder.MakeFile(L"wall.png");
    // Set for this process only, and it must be set before the calls below expand it.
    ASSERT_TRUE(SetEnvironmentVariableW(L"LORVA_WALLPAPER_TEST", folder.Path().c_str()));
    std::wstring out = L"untouched";
    EXPECT_TRUE(lorva::ExpandAndCheckPath(L"%LORVA_WALLPAPER_TEST%\\wall.png", out));
    EXPECT_EQ(out, real);
    EXPECT_TRUE(lorva::ExpandAndCheckPath(real, out));
    EXPECT_EQ(out, real);

    // The marker shows that a failed check leaves the caller's string as it was; the three calls
    // share it because none may write to it.
    out = L"untouched";
    EXPECT_FALSE(lorva::ExpandAndCheckPath(L"", out));
    EXPECT_FALSE(lorva::ExpandAndCheckPath(L"%LORVA_WALLPAPER_TEST%\\gone.png", out));
    EXPECT_FALSE(lorva::ExpandAndCheckPath(L"%LORVA_NO_SUCH_VARIABLE%\\wall.png", out));
    EXPECT_EQ(out, L"untouched");
    // Passing null removes the variable, so later tests do not see it.
    SetEnvironmentVariableW(L"LORVA_WALLPAPER_TEST", nullptr);
}

}  // namespace
