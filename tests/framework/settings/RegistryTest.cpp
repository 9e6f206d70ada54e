/*
 * Checks the registry helpers: integer lists as text, multi-string values, typed reads with a
 * fallback, a write that is skipped when nothing differs, and key handles that close once. Most
 * tests write through one side, helper or raw API, and inspect the result through the other, so an
 * error made alike in reading and writing cannot hide. The fixture holds an open key that is
 * created afresh for each test.
 */
#include "framework/settings/Registry.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/TestRegistry.h"

namespace t = lorva::test;

namespace {

TEST(IntList, ParsesAndFormatsCommaSeparatedNumbers)
{
    EXPECT_EQ(lorva::ParseIntList(L""), std::vector<int>{});
    EXPECT_EQ(lorva::ParseIntList(L",,"), std::vector<int>{});
    EXPECT_EQ(lorva::ParseIntList(L"7"), std::vector<int>{7});
    EXPECT_EQ(lorva::ParseIntList(L"1,2,"), (std::vector<int>{1, 2}));
    // White space and a sign before the digits are accepted, and a piece without digits counts as
    // 0 instead of being skipped as an empty piece is.
    EXPECT_EQ(lorva::ParseIntList(L"\t+5, -6,x"), (std::vector<int>{5, -6, 0}));
    EXPECT_EQ(lorva::FormatIntList({}), L"");
    EXPECT_EQ(lorva::FormatIntList({40001, -1, 0}), L"40001,-1,0");
}

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        // A fatal failure here keeps the test body from running with a key that never opened.
        ASSERT_TRUE(key_.Create(HKEY_CURRENT_USER, t::kLorvaKeyPath, KEY_ALL_ACCESS));
    }
    void TearDown() override
    {
        // Windows removes a deleted key only when its last handle closes, so the handle goes first
        // and the next test can create the key anew.
        key_.Close();
        t::ClearLorvaKey();
    }
    lorva::RegKey key_;
};

TEST_F(RegistryTest, MultiStringSkipsEmptyEntriesAndDeletesAnEmptyList)
{
    // In a REG_MULTI_SZ an empty string marks the end of the list, so writing the middle entry
    // would hide "bc" from readers. The writer leaves it out.
    lorva::RegWriteMultiString(key_.Get(), L"list", {L"a", L"", L"bc"});
    EXPECT_EQ(t::ReadMultiStringValue(L"list"), (std::vector<std::wstring>{L"a", L"bc"}));
    EXPECT_EQ(lorva::RegReadMultiString(key_.Get(), L"list"), (std::vector<std::wstring>{L"a", L"bc"}));

    // With its empty entries left out nothing remains, so this list is treated like the empty one
    // below: the value is deleted.
    lorva::RegWriteMultiString(key_.Get(), L"list", {L"", L""});
    EXPECT_FALSE(t::ReadValue(L"list").has_value());
    lorva::RegWriteMultiString(key_.Get(), L"list", {L"a"});
    lorva::RegWriteMultiString(key_.Get(), L"list", {});
    EXPECT_FALSE(t::ReadValue(L"list").has_value());
}

TEST_F(RegistryTest, MultiStringStopsAtTheFirstEmptyEntryAndToleratesMissingTerminators)
{
    // The second zero after "a" ends the list, and the "b" behind it is not read although the
    // stored data goes on.
    const wchar_t stored[] = {L'a', 0, 0, L'b', 0, 0};
    RegSetValueExW(key_.Get(), L"list", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(stored), sizeof(stored));
    EXPECT_EQ(lorva::RegReadMultiString(key_.Get(), L"list"), std::vector<std::wstring>{L"a"});

    // The registry stores the bytes as given, here six with no terminator at all, so the reader
    // has to find the end from the size.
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
    // A missing value is no error: number and text reads return the fallback passed in, while list
    // reads return an empty list.
    EXPECT_EQ(lorva::RegReadDword(key_.Get(), L"none", 42), 42u);
    EXPECT_EQ(lorva::RegReadString(key_.Get(), L"none", L"keep"), L"keep");
    EXPECT_TRUE(lorva::RegReadIntList(key_.Get(), L"none").empty());
    EXPECT_TRUE(lorva::RegReadMultiString(key_.Get(), L"none").empty());
}

TEST_F(RegistryTest, StringsOfAnyTypeEndAtTheirFirstNul)
{
    // The type is REG_BINARY on purpose: the text reader goes by the bytes and not by the type,
    // and cuts "ab" at the first zero.
    const wchar_t stored[] = {L'a', L'b', 0, L'c', 0};
    RegSetValueExW(key_.Get(), L"s", 0, REG_BINARY, reinterpret_cast<const BYTE*>(stored), sizeof(stored));
    EXPECT_EQ(lorva::RegReadString(key_.Get(), L"s", L""), L"ab");
    lorva::RegWriteString(key_.Get(), L"s", L"hello");
    EXPECT_EQ(t::ReadValue(L"s")->data.size(), 12u); // terminator included
}

// Builds a value from UTF-16 units, low byte first as the registry holds them, so L'o' becomes 6F
// 00. No terminator is added, which lets a case leave it out or put text behind it.
t::RegValue Bytes(DWORD type, std::initializer_list<wchar_t> chars)
{
    t::RegValue value{type, {}};
    for (wchar_t c : chars) {
        value.data.push_back(static_cast<BYTE>(c & 0xFF));
        value.data.push_back(static_cast<BYTE>(c >> 8));
    }
    return value;
}

TEST_F(RegistryTest, SetValueIfChangedWritesOnlyWhatDiffersInTypeSizeOrBytes)
{
    const t::RegValue open = t::StringRegValue(L"open");
    const t::RegValue none{REG_NONE, {}};
    struct Case {
        const char* label;
        std::optional<t::RegValue> stored;
        t::RegValue wanted;
        bool written;
    };
    // Each row changes one aspect of the stored value: presence, type, length, letter case or
    // data. Only the two rows whose stored and wanted values are equal expect no write.
    const Case cases[] = {
        {"missing", std::nullopt, open, true},
        {"the same", open, open, false},
        {"another type, the same bytes", Bytes(REG_EXPAND_SZ, {L'o', L'p', L'e', L'n', 0}), open, true},
        {"binary, the same bytes", Bytes(REG_BINARY, {L'o', L'p', L'e', L'n', 0}), open, true},
        {"without its NUL", Bytes(REG_SZ, {L'o', L'p', L'e', L'n'}), open, true},
        {"the same start, longer", Bytes(REG_SZ, {L'o', L'p', L'e', L'n', 0, L'x', 0}), open, true},
        {"another letter case", t::StringRegValue(L"opeN"), open, true},
        {"no data, missing", std::nullopt, none, true},
        {"no data, the same", none, none, false},
        {"no data where an empty text is", t::StringRegValue(L""), none, true},
        {"no data where bytes are", Bytes(REG_NONE, {L'x'}), none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Removing the key first keeps the value of the previous row from standing in for a
        // missing one.
        t::DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Lorva\\cmp");
        if (c.stored) {
            t::WriteValueAt(HKEY_CURRENT_USER, L"Software\\Lorva\\cmp", L"v", *c.stored);
        }
        // The watch starts after the stored value is in place, so the write it reports can only
        // come from the call under test.
        t::RegistryWriteWatch watch(HKEY_CURRENT_USER, t::kLorvaKeyPath);
        ASSERT_TRUE(watch.Watching());
        bool changed = false;
        // Empty data is passed as a null pointer with size 0, which is allowed; null with a size
        // above 0 is refused, as a later test shows.
        EXPECT_EQ(lorva::RegSetValueIfChanged(HKEY_CURRENT_USER, L"Software\\Lorva\\cmp", L"v", c.wanted.type,
                                              c.wanted.data.empty() ? nullptr : c.wanted.data.data(),
                                              static_cast<DWORD>(c.wanted.data.size()), &changed),
                  ERROR_SUCCESS);
        // The flag tells what the helper claims and the watch what the registry saw; both must
        // agree with the table.
        EXPECT_EQ(changed, c.written);
        EXPECT_EQ(watch.SawWrite(), c.written);
        EXPECT_EQ(t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\Lorva\\cmp", L"v"), c.wanted);
    }
}

TEST_F(RegistryTest, SetValueIfChangedCreatesTheKeyAndNeverClearsTheFlag)
{
    const t::RegValue text = t::StringRegValue(L"Lorva Image");
    const auto size = static_cast<DWORD>(text.data.size());
    bool changed = false;
    // None of the keys a, b and c exists yet, so the helper has to create the whole path. A null
    // name means the key's unnamed value.
    EXPECT_EQ(lorva::RegSetValueIfChanged(HKEY_CURRENT_USER, L"Software\\Lorva\\a\\b\\c", nullptr, REG_SZ,
                                          text.data.data(), size, &changed),
              ERROR_SUCCESS);
    EXPECT_TRUE(changed);
    EXPECT_EQ(t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\Lorva\\a\\b\\c", nullptr), text);
    // An empty name is the same unnamed value; an unchanged write keeps an earlier change; no flag is fine.
    EXPECT_EQ(lorva::RegSetValueIfChanged(HKEY_CURRENT_USER, L"Software\\Lorva\\a\\b\\c", L"", REG_SZ,
                                          text.data.data(), size, &changed),
              ERROR_SUCCESS);
    EXPECT_TRUE(changed);
    // A fresh flag shows that the repeated write changed nothing; the earlier flag could not, as
    // it was already true.
    bool unchanged = false;
    EXPECT_EQ(lorva::RegSetValueIfChanged(HKEY_CURRENT_USER, L"Software\\Lorva\\a\\b\\c", L"", REG_SZ,
                                          text.data.data(), size, &unchanged),
              ERROR_SUCCESS);
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(lorva::RegSetValueIfChanged(HKEY_CURRENT_USER, L"Software\\Lorva\\a", L"x", REG_SZ, text.data.data(),
                                          size, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\Lorva\\a", L"x"), text);
}

TEST_F(RegistryTest, SetValueIfChangedReportsTheErrorAndWritesNothing)
{
    const t::RegValue text = t::StringRegValue(L"x");
    const auto size = static_cast<DWORD>(text.data.size());
    // Windows keeps no lasting key below a volatile one.
    HKEY volatileKey = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Lorva\\volatile", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_WRITE, nullptr, &volatileKey, nullptr),
              ERROR_SUCCESS);
    // Closing the handle does not remove the volatile key, so the next call still finds it as the
    // parent.
    lorva::CloseRegKey(&volatileKey);
    bool changed = false;
    EXPECT_EQ(lorva::RegSetValueIfChanged(HKEY_CURRENT_USER, L"Software\\Lorva\\volatile\\child", L"v", REG_SZ,
                                          text.data.data(), size, &changed),
              ERROR_CHILD_MUST_BE_VOLATILE);
    // The number is no open key handle. Only failure is required here, not a particular error
    // code.
    EXPECT_NE(lorva::RegSetValueIfChanged(reinterpret_cast<HKEY>(static_cast<INT_PTR>(0x1234)), L"k", L"v", REG_SZ,
                                          text.data.data(), size, &changed),
              ERROR_SUCCESS);
    EXPECT_EQ(lorva::RegSetValueIfChanged(HKEY_CURRENT_USER, L"Software\\Lorva", L"v", REG_SZ, nullptr, 4, &changed),
              ERROR_INVALID_PARAMETER);
    // One flag went through all three failing calls, so none of them may have set it.
    EXPECT_FALSE(changed);
    EXPECT_FALSE(t::ReadValue(L"v").has_value());
}

TEST(RegistryKey, CloseRegKeyClosesAnOpenKeyOnceAndClearsIt)
{
    HKEY key = nullptr;
    // Both a null handle and a null pointer to a handle are accepted and do nothing.
    lorva::CloseRegKey(&key);
    lorva::CloseRegKey(nullptr);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key), ERROR_SUCCESS);
    lorva::CloseRegKey(&key);
    EXPECT_EQ(key, nullptr);
    // The first close set the variable to null, so this one has no handle left to close a second
    // time.
    lorva::CloseRegKey(&key);
    EXPECT_EQ(key, nullptr);

    lorva::RegKey owned;
    ASSERT_TRUE(owned.Open(HKEY_CURRENT_USER, L"Software", KEY_READ));
    owned.Close();
    EXPECT_FALSE(owned);
}

} // namespace
