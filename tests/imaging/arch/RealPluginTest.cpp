// The archive host over the real plug-in and 7z.dll (built from Debian's 7zip source), with archives
// made by 7zz at test time. A counting wrapper around the plug-in's table shows how often the host
// calls into it: browsing 16 small entries of one solid block decompresses that block once.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "imaging/arch/ArchivePlugin.h"
#include "imaging/arch/ArchiveSession.h"
#include "support/LorvaProcess.h"

namespace t = lorva::test;

namespace {

std::wstring Fixture(const wchar_t* name)
{
    return t::TestsFolder() + L"arch-fixtures\\" + name;
}

// The real table, and what the host asked of it.
const ArchivePluginApi* g_real = nullptr;
// These globals outlive a single test, so SetUp clears them and every test counts from zero.
int g_extractEntry = 0;
int g_extractEntries = 0;
std::vector<uint32_t> g_batchSizes;

int32_t CountExtractEntry(ArchiveHandle* handle, uint32_t index, uint64_t maxBytes, ArchiveWriteFn write,
                          ArchiveCancelFn cancel, void* user)
{
    ++g_extractEntry;
    return g_real->ExtractEntry(handle, index, maxBytes, write, cancel, user);
}

// Notes the batch size before forwarding, so a batch that fails is counted too. The host's
// callbacks go through untouched, so the bytes and per-entry results come straight from the real
// plug-in.
int32_t CountExtractEntries(ArchiveHandle* handle, const int32_t* indices, uint32_t count, uint64_t maxBytes,
                            ArchiveBeginEntryFn begin, ArchiveWriteFn write, ArchiveEntryDoneFn done,
                            ArchiveCancelFn cancel, void* user)
{
    ++g_extractEntries;
    g_batchSizes.push_back(count);
    return g_real->ExtractEntries(handle, indices, count, maxBytes, begin, write, done, cancel, user);
}

// Kept at namespace scope because the host is handed its address in SetUp; the table has to stay
// in place for as long as it is bound.
ArchivePluginApi g_counting;

// Answers of the stand-in password dialog, in turn (empty: cancel).
std::vector<std::wstring> g_answers;
size_t g_asked = 0;

// The turn advances on a refusal as well, so g_asked counts prompts and not passwords given. With
// answers "wrong" and "secret", turn 0 gives "wrong", turn 1 gives "secret", and a third prompt
// finds turn 2 past the end and is refused.
bool StandInPrompt(HWND, const std::wstring&, const std::wstring&, std::wstring& password)
{
    password.clear();
    const size_t turn = g_asked++;
    if (turn >= g_answers.size() || g_answers[turn].empty()) {
        return false;
    }
    password = g_answers[turn];
    return true;
}

// Not a real window. StandInPrompt ignores it; what matters is that it is not null, since
// extraction with a null owner does not prompt.
const HWND kOwner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));

class RealPluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lorva::UnloadArchivePlugin();
        // The altered search path makes the loader look for the DLL's own dependencies in the
        // DLL's folder instead of the test program's.
        module_ = LoadLibraryExW((t::TestsFolder() + L"arch-real\\plugins\\archive.dll").c_str(), nullptr,
                                 LOAD_WITH_ALTERED_SEARCH_PATH);
        ASSERT_NE(module_, nullptr) << "build/tests/arch-real\\plugins\\archive.dll is missing";
        auto query = reinterpret_cast<LorvaQueryArchivePluginFn>(
            reinterpret_cast<void*>(GetProcAddress(module_, "Lorva_QueryArchivePlugin")));
        ASSERT_NE(query, nullptr);
        ASSERT_NE(query(1, &g_real), 0);
        // Copying the whole table first keeps its size and the other functions real; just the two
        // extraction calls are then replaced. g_real has to be set before this, because both
        // counting functions forward through it.
        g_counting = *g_real;
        g_counting.ExtractEntry = CountExtractEntry;
        g_counting.ExtractEntries = CountExtractEntries;
        ASSERT_TRUE(lorva::AttachArchivePluginTable(&g_counting));
        ASSERT_TRUE(lorva::IsArchivePluginAvailable()) << "the plug-in found no 7z.dll beside it";
        g_extractEntry = g_extractEntries = 0;
        g_batchSizes.clear();
        g_answers.clear();
        g_asked = 0;
    }
    void TearDown() override
    {
        // The host must let go of the table before the library is freed, because the copied
        // function pointers lead into that module. This also runs when an ASSERT in SetUp failed,
        // hence the null check on module_.
        lorva::UnloadArchivePlugin();
        if (module_ != nullptr) {
            FreeLibrary(module_);
        }
    }

    HMODULE module_ = nullptr;
};

TEST_F(RealPluginTest, SixteenSmallEntriesOfOneSolidBlockAreDecompressedOnce)
{
    // A local reference, so it is dropped at the end of the test body, before TearDown unbinds the
    // table and frees the DLL.
    std::shared_ptr<lorva::arch::ArchiveSession> session;
    ASSERT_EQ(lorva::arch::OpenArchiveSession(Fixture(L"solid.7z"), nullptr, nullptr, session), 0);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->Entries().size(), 20u);
    EXPECT_NE(session->Info().solid, 0u);
    EXPECT_EQ(session->Entries()[0].name, L"pic01.png");
    // The first round asks for entry 0 and brings in entries 0 to 15 as one batch; the other
    // fifteen rounds are answered from the session's cache without another call into the plug-in.
    for (size_t i = 0; i < 16; ++i) {
        lorva::arch::EntryBytes bytes;
        int status = -1;
        // As the viewer reads them: the current entry, prompting allowed, no limit.
        ASSERT_TRUE(session->ExtractToMemory(i, bytes, 0, true, kOwner, &status)) << i << " status " << status;
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->size(), session->Entries()[i].size) << i;
    }
    EXPECT_EQ(g_extractEntries, 1);
    EXPECT_EQ(g_batchSizes, std::vector<uint32_t>{16});
    // The single-entry call must stay unused: for a solid block it would mean a separate
    // decompression pass per entry.
    EXPECT_EQ(g_extractEntry, 0);
    EXPECT_EQ(session->CachedCount(), 16u);

    // The 17th begins the next pass.
    lorva::arch::EntryBytes bytes;
    // Index 16 lies just past the first batch. With 20 entries, 16 to 19 are left, so the second
    // batch holds 4 and not 16.
    ASSERT_TRUE(session->ExtractToMemory(16, bytes, 0, true, kOwner, nullptr));
    EXPECT_EQ(g_extractEntries, 2);
    EXPECT_EQ(g_batchSizes.back(), 4u);
}

TEST_F(RealPluginTest, EncryptedHeadersAskUntilTheRightPassword)
{
    std::shared_ptr<lorva::arch::ArchiveSession> session;
    // One refusal does not end the opening. Three prompts are made before it gives up with status
    // 6, and the session pointer stays null.
    g_answers = {L"", L"", L""};
    EXPECT_EQ(lorva::arch::OpenArchiveSession(Fixture(L"hidden.7z"), kOwner, StandInPrompt, session), 6);
    EXPECT_EQ(g_asked, 3u);
    EXPECT_FALSE(session);

    // Without this reset the next prompt would be turn 3, past the end of the two new answers, and
    // would count as a refusal.
    g_asked = 0;
    g_answers = {L"wrong", L"secret"};
    ASSERT_EQ(lorva::arch::OpenArchiveSession(Fixture(L"hidden.7z"), kOwner, StandInPrompt, session), 0);
    EXPECT_EQ(g_asked, 2u);
    ASSERT_EQ(session->Entries().size(), 1u);
    EXPECT_EQ(session->Entries()[0].name, L"a.png");
    lorva::arch::EntryBytes bytes;
    int status = -1;
    EXPECT_TRUE(session->ExtractToMemory(0, bytes, 0, true, kOwner, &status)) << status;
    EXPECT_EQ(g_asked, 2u);  // the plug-in kept the password for the handle
}

TEST_F(RealPluginTest, AnEncryptedEntryAsksAtExtraction)
{
    std::shared_ptr<lorva::arch::ArchiveSession> session;
    // Only the entry's contents are encrypted here, so the listing opens with a null owner and no
    // prompt.
    ASSERT_EQ(lorva::arch::OpenArchiveSession(Fixture(L"aes.zip"), nullptr, StandInPrompt, session), 0);
    ASSERT_EQ(session->Entries().size(), 1u);
    EXPECT_TRUE(session->Entries()[0].encrypted);
    lorva::arch::EntryBytes bytes;
    int status = -1;
    EXPECT_FALSE(session->ExtractToMemory(0, bytes, 0, true, nullptr, &status));  // no owner: no prompt
    EXPECT_EQ(status, 6);
    EXPECT_EQ(g_asked, 0u);
    g_answers = {L"wrong", L"secret"};
    // The earlier failure with the same entry does not stick: a second call with an owner prompts
    // afresh, rejects "wrong" and goes on with "secret".
    ASSERT_TRUE(session->ExtractToMemory(0, bytes, 0, true, kOwner, &status)) << status;
    EXPECT_EQ(g_asked, 2u);
    EXPECT_EQ(bytes->size(), 3000u);
}

}  // namespace
