#include "framework/settings/Registry.h"

#include <gtest/gtest.h>

#include "support/TestRegistry.h"

namespace t = lorva::test;

namespace {

TEST(IntList, ParsesAndFormatsCommaSeparatedNumbers)
{
    EXPECT_EQ(lorva::ParseIntList(L""), std::vector<int>{});
    EXPECT_EQ(lorva::ParseIntList(L",,"), std::vector<int>{});
    EXPECT_EQ(lorva::ParseIntList(L"7"), std::vector<int>{7});
    EXPECT_EQ(lorva::ParseIntList(L"1,2,"), (std::vector<int>{1, 2}));
    EXPECT_EQ(lorva::ParseIntList(L"\t+5, -6,x"), (std::vector<int>{5, -6, 0}));
    EXPECT_EQ(lorva::FormatIntList({}), L"");
    EXPECT_EQ(lorva::FormatIntList({40001, -1, 0}), L"40001,-1,0");
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        ASSERT_TRUE(key_.Create(HKEY_CURRENT_USER, t::kLorvaKeyPath, KEY_ALL_ACCESS));
    }
    void TearDown() override
    {
        key_.Close();
        t::ClearLorvaKey();
    }
    lorva::RegKey key_;
};

TEST_F(RegistryTest, MultiStringSkipsEmptyEntriesAndDeletesAnEmptyList)
{
    lorva::RegWriteMultiString(key_.Get(), L"list", {L"a", L"", L"bc"});
    EXPECT_EQ(t::ReadMultiStringValue(L"list"), (std::vector<std::wstring>{L"a", L"bc"}));
    EXPECT_EQ(lorva::RegReadMultiString(key_.Get(), L"list"), (std::vector<std::wstring>{L"a", L"bc"}));

    lorva::RegWriteMultiString(key_.Get(), L"list", {L"", L""});
    EXPECT_FALSE(t::ReadValue(L"list").has_value());
    lorva::RegWriteMultiString(key_.Get(), L"list", {L"a"});
    lorva::RegWriteMultiString(key_.Get(), L"list", {});
    EXPECT_FALSE(t::ReadValue(L"list").has_value());
}

TEST_F(RegistryTest, MultiStringStopsAtTheFirstEmptyEntryAndToleratesMissingTerminators)
{
    const wchar_t stored[] = {L'a', 0, 0, L'b', 0, 0};
    RegSetValueExW(key_.Get(), L"list", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(stored), sizeof(stored));
    EXPECT_EQ(lorva::RegReadMultiString(key_.Get(), L"list"), std::vector<std::wstring>{L"a"});

    const wchar_t unterminated[] = {L'x', L'y', L'z'};
    RegSetValueExW(key_.Get(), L"list", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(unterminated),
                   sizeof(unterminated));
    EXPECT_EQ(lorva::RegReadMultiString(key_.Get(), L"list"), std::vector<std::wstring>{L"xyz"});

    const wchar_t tiny[] = {L'q'}; // under four bytes
    RegSetValueExW(key_.Get(), L"list", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(tiny), sizeof(tiny));
    EXPECT_TRUE(lorva::RegReadMultiString(key_.Get(), L"list").empty());
}

TEST_F(RegistryTest, MissingValuesKeepTheCurrentValue)
{
    EXPECT_EQ(lorva::RegReadDword(key_.Get(), L"none", 42), 42u);
    EXPECT_EQ(lorva::RegReadString(key_.Get(), L"none", L"keep"), L"keep");
    EXPECT_TRUE(lorva::RegReadIntList(key_.Get(), L"none").empty());
    EXPECT_TRUE(lorva::RegReadMultiString(key_.Get(), L"none").empty());
}

TEST_F(RegistryTest, StringsOfAnyTypeEndAtTheirFirstNul)
{
    const wchar_t stored[] = {L'a', L'b', 0, L'c', 0};
    RegSetValueExW(key_.Get(), L"s", 0, REG_BINARY, reinterpret_cast<const BYTE*>(stored), sizeof(stored));
    EXPECT_EQ(lorva::RegReadString(key_.Get(), L"s", L""), L"ab");
    lorva::RegWriteString(key_.Get(), L"s", L"hello");
    EXPECT_EQ(t::ReadValue(L"s")->data.size(), 12u); // terminator included
}

} // namespace
