// Opening archive sessions against the scripted plug-in table: which entries are listed and in what
// order, how list keys map back to entries, what the open returns, and the password prompts (how many,
// with which texts) at opening and at extraction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/FolderFileList.h"
#include "imaging/arch/ArchivePlugin.h"
#include "imaging/arch/ArchiveSession.h"
#include "imaging/arch/ScriptedArchive.h"

namespace t = lorva::test;
using lorva::arch::ArchiveSession;

namespace {

// The prompts a stand-in dialog was shown, and the answers it gives in turn (empty: cancel).
struct PromptLog {
    // Titles, lines and owners grow together, so the same index in each describes one prompt.
    std::vector<std::wstring> titles;
    std::vector<std::wstring> lines;
    std::vector<HWND> owners;
    // Filled by the test beforehand and read by turn: the first prompt takes answer 0, the second
    // answer 1.
    std::vector<std::wstring> answers;
};
// Global because the prompt is passed as a plain function, which has no other way to reach the
// test's data.
PromptLog g_prompts;

// Stands in for the password dialog. It records what it was asked before it decides, so cancelled
// prompts are counted as well.
bool StandInPrompt(HWND owner, const std::wstring& title, const std::wstring& prompt, std::wstring& password)
{
    password.clear();
    g_prompts.owners.push_back(owner);
    g_prompts.titles.push_back(title);
    g_prompts.lines.push_back(prompt);
    // The entry for this prompt has just been added, so the size less one is its turn, starting at
    // 0.
    const size_t turn = g_prompts.lines.size() - 1;
    // Running out of answers counts as a cancel, so a test that is prompted more often than
    // planned gets a refusal and not a bad read.
    if (turn >= g_prompts.answers.size() || g_prompts.answers[turn].empty()) {
        return false;
    }
    password = g_prompts.answers[turn];
    return true;
}

const HWND kOwner = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
// The prompts show only the last part, "set.zip". Nothing is read from this path; the scripted
// table supplies the contents.
const std::wstring kPath = L"C:\\pictures\\set.zip";

// The default size is not zero because entries known to be empty are left out of the list.
t::ScriptedEntry Entry(const std::wstring& path, uint64_t size = 100)
{
    t::ScriptedEntry entry;
    entry.path = path;
    entry.size = size;
    return entry;
}

// Sessions are local to each test and so are normally closed before TearDown unbinds the plug-in.
// The prompt log is cleared for every test, as the turns are counted from it.
class ArchiveSessionTest : public ::testing::Test {
protected:
    void SetUp() override { g_prompts = PromptLog{}; }
    void TearDown() override { lorva::UnloadArchivePlugin(); }

    // Returns the session, which is null whenever the open produced none. `expected` is the result
    // code the open has to give.
    std::shared_ptr<ArchiveSession> Open(const t::ScriptedArchive& script, HWND owner = nullptr,
                                         int expected = 0)
    {
        EXPECT_TRUE(t::Bind(script));
        std::shared_ptr<ArchiveSession> session;
        EXPECT_EQ(lorva::arch::OpenArchiveSession(kPath, owner, StandInPrompt, session), expected);
        return session;
    }

    static std::vector<std::wstring> Names(const ArchiveSession& session)
    {
        std::vector<std::wstring> names;
        for (const auto& entry : session.Entries()) {
            names.push_back(entry.name);
        }
        return names;
    }
};

// Runs of digits compare as numbers, so 2 comes before 10, and letter case does not push "IMG1"
// out of place.
TEST_F(ArchiveSessionTest, ListsPictureEntriesInNaturalOrder)
{
    t::ScriptedArchive script;
    script.entries = {Entry(L"img10.png"), Entry(L"img2.png"), Entry(L"IMG1.png")};
    auto session = Open(script);
    ASSERT_TRUE(session);
    EXPECT_EQ(Names(*session), (std::vector<std::wstring>{L"IMG1.png", L"img2.png", L"img10.png"}));
    // Positions follow the sorted list; the archive's own indices are kept.
    EXPECT_EQ(session->Entries()[0].index, 2u);
    // The reverse lookup: "IMG1.png" is third in the archive but first in the list, and
    // "img10.png" goes from index 0 to position 2.
    EXPECT_EQ(session->PositionOfIndex(2), 0);
    EXPECT_EQ(session->PositionOfIndex(0), 2);
    // A list key is the archive's path, the character 0x1F and the entry's name. Windows allows no
    // such control character in file names, so the join cannot be mistaken for part of a path.
    EXPECT_EQ(session->Entries()[0].displayPath, kPath + L'\x1F' + L"IMG1.png");
}

// An entry is listed if it can be read, is no directory, has a picture extension and is not known
// to be empty. A failing index is skipped and the listing goes on after it.
TEST_F(ArchiveSessionTest, LeavesOutDirectoriesEmptyEntriesOtherTypesAndUnreadableIndices)
{
    t::ScriptedArchive script;
    t::ScriptedEntry folder = Entry(L"pictures.jpg");
    // The name looks like a picture, so only this flag can keep the entry out.
    folder.directory = true;
    t::ScriptedEntry unknown = Entry(L"stream.png", 0);
    // A listed size of 0 means nothing when the size is unknown, so this entry stays, unlike
    // "empty.png".
    unknown.sizeKnown = false;
    unknown.bytes = 50;
    t::ScriptedEntry unreadable = Entry(L"hidden.png");
    unreadable.infoFails = true;
    script.entries = {folder,           Entry(L"empty.png", 0), Entry(L"notes.txt"), Entry(L"raw.cr2"),
                      Entry(L"noext"), unknown,                  unreadable,          Entry(L"sub/keep.JPG")};
    auto session = Open(script);
    ASSERT_TRUE(session);
    EXPECT_EQ(Names(*session), (std::vector<std::wstring>{L"stream.png", L"sub/keep.JPG"}));
    EXPECT_FALSE(session->Entries()[0].sizeKnown);
}

// Archives may hold names that differ only in letter case, so keys are compared exactly. Ignoring
// case would make both keys find the same entry and leave the other out of reach.
TEST_F(ArchiveSessionTest, ListKeysMapBackExactlySoLetterCaseKeepsEntriesApart)
{
    t::ScriptedArchive script;
    script.entries = {Entry(L"a.png", 10), Entry(L"A.png", 20)};
    auto session = Open(script);
    ASSERT_TRUE(session);
    ASSERT_EQ(session->Entries().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(session->FindEntryByName(session->Entries()[i].displayPath), static_cast<int>(i));
    }
    EXPECT_NE(session->Entries()[0].name, session->Entries()[1].name);
    EXPECT_EQ(session->FindEntryByName(kPath + L'\x1F' + L"B.png"), -1);
    // The bare entry name is not a key; the archive path and separator are required.
    EXPECT_EQ(session->FindEntryByName(L"a.png"), -1);
}

// The viewer's file list can be filled from a session. Paths are the full keys, while the display
// names are only the part inside the archive.
TEST_F(ArchiveSessionTest, FolderListTakesTheSessionsKeysAndNames)
{
    t::ScriptedArchive script;
    script.entries = {Entry(L"b/two.png"), Entry(L"one.png")};
    auto session = Open(script);
    ASSERT_TRUE(session);
    lorva::FolderFileList list;
    list.SetFromArchive(session);
    ASSERT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.paths[0], kPath + L'\x1F' + L"b/two.png");
    EXPECT_EQ(list.current, 0u);
    EXPECT_EQ(list.ContainerPath(), kPath);
    EXPECT_EQ(list.DisplayName(0), L"b/two.png");
    // A position past the end gives an empty name.
    EXPECT_EQ(list.DisplayName(2), L"");
    // A null session is allowed and empties the list, including its container path.
    list.SetFromArchive(nullptr);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.ContainerPath(), L"");
}

// Failures of the plug-in are returned unchanged. An open that reports 0 without a handle also
// returns 0 but yields no session, so callers must check the pointer and not just the result.
TEST_F(ArchiveSessionTest, OpenResults)
{
    struct Case {
        const char* what;
        int32_t openResult;
        bool noHandle;
        int expected;
        bool session;
    } cases[] = {
        {"success", 0, false, 0, true},
        {"unsupported passes through", 3, false, 3, false},
        {"damaged passes through", 4, false, 4, false},
        {"no handle", 0, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t::ScriptedArchive script;
        script.entries = {Entry(L"a.png")};
        script.openResult = c.openResult;
        script.openGivesNoHandle = c.noHandle;
        auto session = Open(script, nullptr, c.expected);
        EXPECT_EQ(session != nullptr, c.session);
        // None of these results leads to another attempt; repeats are kept for password failures.
        EXPECT_EQ(t::Script().openCalls, 1);
    }
    // An archive without pictures is still a session, with no entries.
    t::ScriptedArchive empty;
    empty.entries = {Entry(L"notes.txt")};
    auto session = Open(empty);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->Entries().empty());
}

// Result 5 is returned both without a plug-in and for an empty path, in each case before the
// plug-in's open function is called.
TEST_F(ArchiveSessionTest, WithoutThePluginNothingIsCalled)
{
    lorva::UnloadArchivePlugin();
    // A session is put in first to show that the open clears the caller's pointer even when it
    // fails at once.
    std::shared_ptr<ArchiveSession> session = std::make_shared<ArchiveSession>(kPath, nullptr, ArchiveInfo{}, nullptr);
    EXPECT_EQ(lorva::arch::OpenArchiveSession(kPath, kOwner, StandInPrompt, session), 5);
    EXPECT_FALSE(session);  // reset first

    t::ScriptedArchive script;
    ASSERT_TRUE(t::Bind(script));
    EXPECT_EQ(lorva::arch::OpenArchiveSession(L"", kOwner, StandInPrompt, session), 5);
    EXPECT_EQ(t::Script().openCalls, 0);
}

// Ownership is shared, so the archive handle is closed when the last reference goes, not when the
// first holder lets go.
TEST_F(ArchiveSessionTest, ClosingTheSessionClosesTheHandleOnce)
{
    t::ScriptedArchive script;
    script.entries = {Entry(L"a.png")};
    auto session = Open(script);
    ASSERT_TRUE(session);
    auto second = session;
    session.reset();
    EXPECT_EQ(t::Script().closeCalls, 0);
    second.reset();
    EXPECT_EQ(t::Script().closeCalls, 1);
}

// With nobody to ask, trying again could not change the outcome, so the open gives up with 6 after
// a single attempt.
TEST_F(ArchiveSessionTest, EncryptedHeadersWithoutAnOwnerFailAfterOneAttempt)
{
    t::ScriptedArchive script;
    script.entries = {Entry(L"a.png")};
    script.headersEncrypted = true;
    auto session = Open(script, nullptr, 6);
    EXPECT_FALSE(session);
    EXPECT_EQ(t::Script().openCalls, 1);
    EXPECT_TRUE(g_prompts.lines.empty());
}

// An archive with encrypted headers is opened up to three times with one prompt each. Cancelling
// uses up an attempt like a wrong password does, and a right answer ends the loop early.
TEST_F(ArchiveSessionTest, EncryptedHeadersWithAnOwnerPromptThreeTimesWithTheRetryText)
{
    struct Case {
        const char* what;
        std::vector<std::wstring> answers;
        int expected;
        size_t prompts;
    } cases[] = {
        {"three wrong", {L"one", L"two", L"three"}, 6, 3},
        {"three cancels", {L"", L"", L""}, 6, 3},
        {"right at the second", {L"wrong", L"secret"}, 0, 2},
        {"right at once", {L"secret"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Also sets the turn back to 0, so each case starts with its first answer.
        g_prompts = PromptLog{};
        g_prompts.answers = c.answers;
        t::ScriptedArchive script;
        script.entries = {Entry(L"a.png")};
        script.headersEncrypted = true;
        auto session = Open(script, kOwner, c.expected);
        EXPECT_EQ(session != nullptr, c.expected == 0);
        ASSERT_EQ(g_prompts.lines.size(), c.prompts);
        EXPECT_EQ(t::Script().openCalls, static_cast<int>(c.prompts));
        for (size_t i = 0; i < c.prompts; ++i) {
            EXPECT_EQ(g_prompts.titles[i], L"Archive Password");
            EXPECT_EQ(g_prompts.owners[i], kOwner);
            // The retry text depends on the attempt alone: it appears from the second prompt on,
            // even when the earlier one was cancelled.
            EXPECT_EQ(g_prompts.lines[i], i == 0 ? L"Enter password for set.zip:"
                                                 : L"Incorrect password. Enter password for set.zip:");
        }
    }
}

// Here the headers are readable and only the entry is locked, so opening asks nothing and the
// prompts come with the extraction. Both an owner and permission to prompt are needed; without
// either there is one attempt.
TEST_F(ArchiveSessionTest, ExtractionPromptsFollowTheSameRules)
{
    t::ScriptedArchive script;
    t::ScriptedEntry locked = Entry(L"a.png", 1000);
    locked.encrypted = true;
    script.entries = {locked};

    auto session = Open(script);
    ASSERT_TRUE(session);
    lorva::arch::EntryBytes bytes;
    int status = -1;
    // No owner: one attempt, no prompt.
    EXPECT_FALSE(session->ExtractToMemory(0, bytes, 0, true, nullptr, &status));
    EXPECT_EQ(status, 6);
    EXPECT_EQ(t::Script().extracted.size(), 1u);
    EXPECT_TRUE(g_prompts.lines.empty());
    // Prompting not allowed: one attempt, no prompt, even with an owner.
    EXPECT_FALSE(session->ExtractToMemory(0, bytes, 0, false, kOwner, &status));
    EXPECT_EQ(t::Script().extracted.size(), 2u);
    EXPECT_TRUE(g_prompts.lines.empty());

    // Owner: three prompts, the last two with the retry text.
    g_prompts.answers = {L"x", L"y", L"z"};
    EXPECT_FALSE(session->ExtractToMemory(0, bytes, 0, true, kOwner, &status));
    EXPECT_EQ(status, 6);
    ASSERT_EQ(g_prompts.lines.size(), 3u);
    EXPECT_EQ(g_prompts.lines[0], L"Enter password for set.zip:");
    EXPECT_EQ(g_prompts.lines[1], L"Incorrect password. Enter password for set.zip:");
    EXPECT_EQ(g_prompts.lines[2], L"Incorrect password. Enter password for set.zip:");

    // The right one: extracted and cached, so the next request asks nobody.
    g_prompts = PromptLog{};
    // Only one answer is given, so a second prompt would count as a cancel and the repeated
    // request below would fail if it missed the cache.
    g_prompts.answers = {L"secret"};
    ASSERT_TRUE(session->ExtractToMemory(0, bytes, 0, true, kOwner, &status));
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 1000u);
    EXPECT_TRUE(session->ExtractToMemory(0, bytes, 0, true, kOwner, &status));
    EXPECT_EQ(g_prompts.lines.size(), 1u);
}

// Calls the password callback directly, first with an overlong answer and then with each condition
// that makes it refuse.
TEST_F(ArchiveSessionTest, APasswordIsCutToTheBuffer)
{
    g_prompts.answers = {std::wstring(600, L'p')};
    ArchiveSession::PasswordPromptCtx ctx;
    ctx.canPrompt = true;
    ctx.prompt = StandInPrompt;
    ctx.fileName = L"x.7z";
    // Filled with a visible character so that a missing terminator would show up in the
    // comparison.
    std::vector<wchar_t> buffer(512, L'#');
    ASSERT_EQ(lorva::arch::ArchivePasswordCallback(&ctx, buffer.data(), 512), 1);
    // 600 characters are cut to 511, which leaves the last of the 512 places for the terminator.
    EXPECT_EQ(std::wstring(buffer.data()), std::wstring(511, L'p'));
    // Refusals: no context, no buffer, no room, no prompting, no dialog, cancelled.
    EXPECT_EQ(lorva::arch::ArchivePasswordCallback(nullptr, buffer.data(), 512), 0);
    EXPECT_EQ(lorva::arch::ArchivePasswordCallback(&ctx, nullptr, 512), 0);
    EXPECT_EQ(lorva::arch::ArchivePasswordCallback(&ctx, buffer.data(), 0), 0);
    ctx.canPrompt = false;
    EXPECT_EQ(lorva::arch::ArchivePasswordCallback(&ctx, buffer.data(), 512), 0);
    ctx.canPrompt = true;
    ctx.prompt = nullptr;
    EXPECT_EQ(lorva::arch::ArchivePasswordCallback(&ctx, buffer.data(), 512), 0);
    ctx.prompt = StandInPrompt;
    EXPECT_EQ(lorva::arch::ArchivePasswordCallback(&ctx, buffer.data(), 512), 0);  // no answer left: cancel
    // Two prompts in total: the accepted one and the final cancel. The refusals between them
    // happened before any dialog was shown.
    EXPECT_EQ(g_prompts.lines.size(), 2u);
}

}  // namespace
