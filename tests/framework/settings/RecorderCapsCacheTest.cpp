/*
 * Checks a small registry cache that keeps two capability masks under a fingerprint. Tests save a
 * pair, sometimes damage one stored value, then load with a matching or different fingerprint. The
 * key is shared by the tests, so it is cleared before and after each one.
 */
#include "framework/settings/RecorderCapsCache.h"

#include <gtest/gtest.h>

#include "support/TestRegistry.h"

namespace t = lorva::test;

namespace {

class RecorderCapsCacheTest : public ::testing::Test {
protected:
    void SetUp() override { t::ClearLorvaKey(); }
    void TearDown() override { t::ClearLorvaKey(); }

    static bool Load(const std::wstring& fingerprint, DWORD& formats, DWORD& audio)
    {
        return lorva::LoadRecorderCapsCache(fingerprint, formats, audio);
    }
};

TEST_F(RecorderCapsCacheTest, SavedPairLoadsBackForTheSameFingerprintOnly)
{
    lorva::SaveRecorderCapsCache(L"build-7", 5, 3);
    EXPECT_EQ(t::ReadValue(L"Fingerprint", L"RecorderCapsCache")->type, static_cast<DWORD>(REG_SZ));
    // A refused load must leave its outputs alone; 99 differs from both saved numbers and makes
    // any write visible.
    DWORD formats = 99, audio = 99;
    ASSERT_TRUE(Load(L"build-7", formats, audio));
    EXPECT_EQ(formats, 5u);
    EXPECT_EQ(audio, 3u);

    formats = audio = 99;
    EXPECT_FALSE(Load(L"BUILD-7", formats, audio)); // exact comparison
    EXPECT_FALSE(Load(L"build-8", formats, audio));
    EXPECT_FALSE(Load(L"", formats, audio));
    EXPECT_EQ(formats, 99u);
    EXPECT_EQ(audio, 99u);
}

TEST_F(RecorderCapsCacheTest, EmptyFingerprintWritesNothing)
{
    lorva::SaveRecorderCapsCache(L"", 1, 1);
    EXPECT_FALSE(t::ReadValue(L"Fingerprint", L"RecorderCapsCache").has_value());
}

TEST_F(RecorderCapsCacheTest, ValuesOfTheWrongTypeOrSizeAreNotTrusted)
{
    DWORD formats = 0, audio = 0;
    lorva::SaveRecorderCapsCache(L"fp", 1, 1);
    // As UTF-16 with a terminator, "1" takes four bytes like a DWORD, so the size alone would not
    // give it away.
    t::WriteStringValue(L"Formats", L"1", REG_SZ, L"RecorderCapsCache");
    EXPECT_FALSE(Load(L"fp", formats, audio));

    lorva::SaveRecorderCapsCache(L"fp", 1, 1);
    t::WriteStringValue(L"Fingerprint", L"fp", REG_EXPAND_SZ, L"RecorderCapsCache");
    EXPECT_FALSE(Load(L"fp", formats, audio));

    lorva::SaveRecorderCapsCache(L"fp", 1, 1);
    // An empty fingerprint is refused even when the stored one is empty too and the two would
    // compare equal.
    t::WriteStringValue(L"Fingerprint", L"", REG_SZ, L"RecorderCapsCache");
    EXPECT_FALSE(Load(L"", formats, audio));

    lorva::SaveRecorderCapsCache(L"fp", 1, 9); // bit 3 set with bit 0: valid
    EXPECT_TRUE(Load(L"fp", formats, audio));
    lorva::SaveRecorderCapsCache(L"fp", 1, 2); // lacks bit 0: stored, but not loaded
    EXPECT_FALSE(Load(L"fp", formats, audio));
}

TEST(RecorderCaps, ValidityRules)
{
    struct Case {
        DWORD formats, audio;
        bool valid;
    };
    // Formats pass up to 7 and fail at 8. Audio needs bit 0 and fails from 16 up. Audio bits above
    // bit 0 also need format bit 0, so 6/1 is valid and 6/3 is not.
    const Case cases[] = {
        {0, 1, true},   {0, 3, false}, {1, 1, true},  {1, 15, true},  {7, 15, true}, {8, 1, false},
        {1, 0, false},  {1, 2, false}, {1, 16, false}, {6, 1, true},  {6, 3, false}, {3, 0x11, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lorva::IsValidRecorderCaps(c.formats, c.audio), c.valid) << c.formats << "/" << c.audio;
    }
}

} // namespace
