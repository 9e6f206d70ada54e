// Opening, listing and extracting archives made by Debian's 7-Zip, tar and gzip, through the real
// 7z.dll placed beside a copy of the plug-in.
#include "archive/PluginScenario.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace lorva::test;

namespace {

// One scenario serves the whole suite: it is loaded before the first test and deleted after the
// last, so the tests share one plug-in instance. Deleting it in TearDownTestSuite unloads the DLL
// at a known moment instead of during static destruction.
class RealSevenZip : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scenario_ = new PluginScenario(L"real", Beside::RealSevenZip); }
    static void TearDownTestSuite()
    {
        delete scenario_;
        scenario_ = nullptr;
    }
    const ArchivePluginApi* Api() const { return scenario_->Api(); }

    static PluginScenario* scenario_;
};
PluginScenario* RealSevenZip::scenario_ = nullptr;

// What the host saw of one extraction.
struct Sink {
    std::map<uint32_t, std::string> bytes; // by index (ExtractEntries) or 0 (ExtractEntry)
    std::vector<uint32_t> begun;
    std::vector<std::pair<uint32_t, int32_t>> done;
    // Only Begin changes this. ExtractEntry takes no Begin callback, so its data stays under key
    // 0.
    uint32_t current = 0;
    int writes = 0;
    int polls = 0;
    int cancelAtPoll = -1; // cancel on this poll (0 = the first)
    int32_t skipIndex = -1;

    // Chunks are appended, so an entry may arrive in several calls; writes counts the calls, not
    // the bytes.
    static int32_t Write(void* user, const void* data, uint32_t size)
    {
        auto* self = static_cast<Sink*>(user);
        self->writes++;
        self->bytes[self->current].append(static_cast<const char*>(data), size);
        return 0;
    }
    static int32_t Cancel(void* user)
    {
        auto* self = static_cast<Sink*>(user);
        // The old count is compared before it goes up: with cancelAtPoll 0 the first poll finds 0
        // == 0 and returns 1. With the default -1 no poll matches.
        return self->polls++ == self->cancelAtPoll ? 1 : 0;
    }
    static int32_t Begin(void* user, uint32_t index, uint64_t)
    {
        auto* self = static_cast<Sink*>(user);
        self->begun.push_back(index);
        self->current = index;
        // Returning 1 asks the plug-in to skip this entry. The index is already in begun by then,
        // so begun also holds skipped entries.
        return static_cast<int32_t>(index) == self->skipIndex ? 1 : 0;
    }
    static void Done(void* user, uint32_t index, int32_t result)
    {
        static_cast<Sink*>(user)->done.emplace_back(index, result);
    }
};

struct Passwords {
    std::vector<std::wstring> answers; // given in turn; past the end the prompt is refused
    int asked = 0;

    // Returns 1 with the answer in the buffer, or 0 to refuse. asked goes up in both cases, so a
    // test without answers still reads 1 after one refused prompt.
    static int32_t Ask(void* user, wchar_t* buffer, int32_t capacity)
    {
        auto* self = static_cast<Passwords*>(user);
        const int turn = self->asked++;
        // These two checks pin what the plug-in hands to the callback: room for 512 characters and
        // a buffer that starts out empty.
        EXPECT_EQ(capacity, 512);
        EXPECT_EQ(buffer[0], 0);
        if (turn >= static_cast<int>(self->answers.size())) {
            return 0;
        }
        // _TRUNCATE cuts an answer that is too long instead of calling the invalid-parameter
        // handler, which would end the test program.
        wcsncpy_s(buffer, capacity, self->answers[turn].c_str(), _TRUNCATE);
        return 1;
    }
};

// Holds one open archive for the length of a scope. The outcome is kept in result rather than
// checked here, because some tests expect the open to fail. Since the destructor goes through the
// plug-in's table, the object must end before the scenario does.
struct Opened {
    const ArchivePluginApi* api = nullptr;
    ArchiveHandle* handle = nullptr;
    ArchiveInfo info = {};
    int32_t result = -1;

    Opened(const ArchivePluginApi* plugin, const std::wstring& name, Passwords* passwords = nullptr) : api(plugin)
    {
        // The size has to be set before the call: OpenArchive refuses a structure that claims 159
        // bytes, as the argument test shows.
        info.cbSize = sizeof(info);
        result = api->OpenArchive(FixturePath(name).c_str(), passwords != nullptr ? Passwords::Ask : nullptr,
                                  passwords, &handle, &info);
    }
    // This also runs after a failed open, when handle is null, so CloseArchive gets called with
    // null as well.
    ~Opened() { api->CloseArchive(handle); }

    // Reads the entries by position, from 0 to count - 1. If the count cannot be read, it stays 0
    // and the list comes back empty, with the failure recorded.
    std::vector<ArchiveEntryInfo> Entries() const
    {
        std::vector<ArchiveEntryInfo> entries;
        int32_t count = 0;
        EXPECT_EQ(api->GetEntryCount(handle, &count), 0);
        for (int32_t i = 0; i < count; ++i) {
            ArchiveEntryInfo entry = {};
            entry.cbSize = sizeof(entry);
            EXPECT_EQ(api->GetEntryInfo(handle, static_cast<uint32_t>(i), &entry), 0);
            entries.push_back(entry);
        }
        return entries;
    }
    // The index of the entry with this path, or -1.
    int IndexOf(const wchar_t* path) const
    {
        // Fetches the whole list anew on each call and returns the index the plug-in reports, not
        // the position in the list. Check for -1 before casting to uint32_t, where it would turn
        // into 4294967295.
        for (const ArchiveEntryInfo& entry : Entries()) {
            if (std::wstring(entry.path) == path) {
                return static_cast<int>(entry.index);
            }
        }
        return -1;
    }
};

const std::string kPic1 = "first picture bytes";

} // namespace

TEST_F(RealSevenZip, FilterListHasTheTwentyTwoTypesInOrder)
{
    ASSERT_NE(Api(), nullptr);
    EXPECT_STREQ(Api()->GetFilterList(),
                 L"*.zip;*.cbz;*.7z;*.cb7;*.rar;*.cbr;*.cab;*.tar;*.tar.gz;*.tgz;*.tar.bz2;*.tbz2;*.tbz;"
                 L"*.tar.xz;*.txz;*.tar.zst;*.tzst;*.tar.lzma;*.tlz;*.tar.7z;*.tar.zip;*.tar.rar");
    ArchiveBackendInfo info = {};
    info.cbSize = sizeof(info);
    EXPECT_EQ(Api()->GetBackendInfo(&info), 0);
    // The DLL in use must be the copy beside this scenario's plug-in, not a 7-Zip installed on the
    // machine.
    EXPECT_EQ(std::wstring(info.dllPath), FullPath(L"archive-scenarios\\real\\7z.dll"));
    // Only a non-empty version text is required, so replacing the test's 7z.dll does not break
    // this.
    EXPECT_NE(info.dllVersion[0], 0);
}

TEST_F(RealSevenZip, ListsAndExtractsEveryFormat)
{
    ASSERT_NE(Api(), nullptr);
    const struct {
        const wchar_t* file;
        const wchar_t* format;
        uint32_t nestedTar;
    } cases[] = {
        {L"plain.zip", L"zip", 0}, {L"comic.cbz", L"zip", 0},       {L"plain.7z", L"7z", 0},
        {L"plain.tar", L"tar", 0}, {L"plain.tar.gz", L"tar+gzip", 1}, {L"plain.tgz", L"tar+gzip", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file);
        Opened archive(Api(), c.file);
        ASSERT_EQ(archive.result, 0);
        // The literal 160 here and 2088 below pin the structure sizes that test and plug-in share;
        // a change of layout fails here even if both sides are rebuilt together.
        EXPECT_EQ(archive.info.cbSize, 160u);
        EXPECT_STREQ(archive.info.formatName, c.format);
        EXPECT_EQ(archive.info.nestedTar, c.nestedTar);
        EXPECT_EQ(archive.info.hasEncrypted, 0u);
        // The sizes of pic1, pic2, pic3, notes.txt and zeros.bin, 75035 bytes together. Folders
        // add nothing, and for a compressed tar the sum is that of the inner files, not of the tar
        // itself.
        EXPECT_EQ(archive.info.totalSize, 19u + 5000u + 5u + 11u + 70000u);
        const auto entries = archive.Entries();
        EXPECT_EQ(archive.info.itemCount, entries.size());
        std::map<std::wstring, uint32_t> flags;
        for (const ArchiveEntryInfo& entry : entries) {
            flags[entry.path] = entry.flags;
            EXPECT_EQ(entry.cbSize, 2088u);
        }
        for (const wchar_t* file : {L"a/pic1.png", L"a/pic2.png", L"b/pic3.png", L"notes.txt", L"zeros.bin"}) {
            // The presence check has to come first, because flags[file] would insert a missing
            // name with flags 0.
            ASSERT_EQ(flags.count(file), 1u) << file;
            // Masking both bits and comparing with one of them checks two things at once: the size
            // is known and the entry is not a folder.
            EXPECT_EQ(flags[file] & (ArchiveEntryDirectory | ArchiveEntrySizeKnown), ArchiveEntrySizeKnown);
        }
        ASSERT_EQ(flags.count(L"a"), 1u);
        EXPECT_NE(flags[L"a"] & ArchiveEntryDirectory, 0u);

        const int pic1 = archive.IndexOf(L"a/pic1.png");
        ArchiveEntryInfo entry = {};
        entry.cbSize = sizeof(entry);
        ASSERT_EQ(Api()->GetEntryInfo(archive.handle, static_cast<uint32_t>(pic1), &entry), 0);
        EXPECT_EQ(entry.size, kPic1.size());
        EXPECT_NE(entry.mtime, 0u);
        Sink sink;
        // A limit of 0 means no limit: all 19 bytes arrive.
        EXPECT_EQ(Api()->ExtractEntry(archive.handle, static_cast<uint32_t>(pic1), 0, Sink::Write, nullptr, &sink), 0);
        EXPECT_EQ(sink.bytes[0], kPic1);
    }
}

// Counterpart of the tar+gzip cases: the content is not a tar, so nothing is unwrapped and the
// format stays plain gzip.
TEST_F(RealSevenZip, AGzipOfOneNonTarFileIsOneEntry)
{
    Opened archive(Api(), L"notes.gz");
    ASSERT_EQ(archive.result, 0);
    EXPECT_STREQ(archive.info.formatName, L"gzip");
    EXPECT_EQ(archive.info.nestedTar, 0u);
    ASSERT_EQ(archive.Entries().size(), 1u);
    Sink sink;
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, 0, 0, Sink::Write, nullptr, &sink), 0);
    EXPECT_EQ(sink.bytes[0], "some notes\n");
}

// The name promises a tar but the content is text. The open still succeeds at the gzip level, and
// the supposed tar is listed as an ordinary entry that can be extracted.
TEST_F(RealSevenZip, AnInnerTarThatCannotBeOpenedLeavesTheOuterArchiveListed)
{
    Opened archive(Api(), L"broken.tar.gz");
    ASSERT_EQ(archive.result, 0);
    EXPECT_STREQ(archive.info.formatName, L"gzip");
    EXPECT_EQ(archive.info.nestedTar, 0u);
    const auto entries = archive.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_STREQ(entries[0].path, L"broken.tar");
    Sink sink;
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, 0, 0, Sink::Write, nullptr, &sink), 0);
    EXPECT_EQ(sink.bytes[0], "not a tar archive, only text\n");
}

TEST_F(RealSevenZip, ArgumentsAreCheckedFirst)
{
    // Starts as a non-null value so that the null check below proves the call itself clears the
    // handle, even when it refuses its arguments.
    ArchiveHandle* handle = reinterpret_cast<ArchiveHandle*>(1);
    ArchiveInfo info = {};
    info.cbSize = 159;
    // The path does not exist either, yet the answer is 1 and not 2: the structure size is checked
    // before the file is looked for.
    EXPECT_EQ(Api()->OpenArchive(L"Z:\\no\\such\\file.zip", nullptr, nullptr, &handle, &info), 1);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(Api()->OpenArchive(L"", nullptr, nullptr, &handle, nullptr), 1);
    EXPECT_EQ(Api()->OpenArchive(L"x.zip", nullptr, nullptr, nullptr, nullptr), 1);
    // The info pointer is null here and the answer is 2 for the missing file, so leaving out the
    // info is not an argument error.
    EXPECT_EQ(Api()->OpenArchive(FixturePath(L"missing.zip").c_str(), nullptr, nullptr, &handle, nullptr), 2);
    // A text file under an archive's name: no handler accepts it.
    WriteBytes(FullPath(L"archive-scenarios\\real\\fake.zip"), "this is not an archive at all");
    // The fake archive lies in the scenario's folder and so disappears with it when the suite
    // ends.
    EXPECT_EQ(Api()->OpenArchive(FullPath(L"archive-scenarios\\real\\fake.zip").c_str(), nullptr, nullptr, &handle,
                                 nullptr),
              3);
    EXPECT_EQ(handle, nullptr);

    Opened archive(Api(), L"plain.zip");
    ASSERT_EQ(archive.result, 0);
    const uint32_t count = static_cast<uint32_t>(archive.Entries().size());
    ArchiveEntryInfo entry = {};
    entry.cbSize = sizeof(entry);
    // Valid indices run from 0 to count - 1, so count itself is the first one refused; -1 becomes
    // the largest uint32_t and tests the far end.
    EXPECT_EQ(Api()->GetEntryInfo(archive.handle, count, &entry), 1);
    EXPECT_EQ(Api()->GetEntryInfo(archive.handle, static_cast<uint32_t>(-1), &entry), 1);
    // One byte less than the 2088 that is accepted.
    entry.cbSize = 2087;
    EXPECT_EQ(Api()->GetEntryInfo(archive.handle, 0, &entry), 1);
    int32_t n = 0;
    EXPECT_EQ(Api()->GetEntryCount(nullptr, &n), 1);
    Sink sink;
    // The write callback is required: without it the call is refused with 1. The cancel callback
    // may be null, as the successful extractions show.
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, 1, 0, nullptr, nullptr, &sink), 1);
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, count, 0, Sink::Write, nullptr, &sink), 1);
}

TEST_F(RealSevenZip, AesZipWrongPasswordIsAskedAgainThenTheRightOneExtracts)
{
    Passwords passwords;
    passwords.answers = {L"wrong", L"secret"};
    Opened archive(Api(), L"aes.zip", &passwords);
    ASSERT_EQ(archive.result, 0);
    EXPECT_EQ(archive.info.hasEncrypted, 1u);
    const int pic1 = archive.IndexOf(L"a/pic1.png");
    ASSERT_GE(pic1, 0);
    Sink first;
    // A wrong password gives 6 and is not kept, which is why the next extraction asks again. asked
    // is 1 after this call, so opening and listing the zip needed no password.
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, static_cast<uint32_t>(pic1), 0, Sink::Write, nullptr, &first), 6);
    EXPECT_EQ(passwords.asked, 1);
    Sink second;
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, static_cast<uint32_t>(pic1), 0, Sink::Write, nullptr, &second), 0);
    EXPECT_EQ(passwords.asked, 2);
    EXPECT_EQ(second.bytes[0], kPic1);
    // The right answer stays cached.
    Sink third;
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, static_cast<uint32_t>(pic1), 0, Sink::Write, nullptr, &third), 0);
    EXPECT_EQ(passwords.asked, 2);
}

// With encrypted headers even the listing needs the password, so the prompt already comes during
// OpenArchive. A refusal must end the open after that one question rather than bring up the prompt
// again.
TEST_F(RealSevenZip, EncryptedHeadersWithARefusedPromptGiveSixAfterOneQuestion)
{
    Passwords passwords; // refuses
    Opened archive(Api(), L"hidden.7z", &passwords);
    EXPECT_EQ(archive.result, 6);
    EXPECT_EQ(archive.handle, nullptr);
    EXPECT_EQ(passwords.asked, 1);

    Passwords right;
    right.answers = {L"secret"};
    Opened again(Api(), L"hidden.7z", &right);
    ASSERT_EQ(again.result, 0);
    EXPECT_GE(again.IndexOf(L"a/pic1.png"), 0);
}

TEST_F(RealSevenZip, ByteLimitOneBelowTheSizeWritesNothing)
{
    Opened archive(Api(), L"plain.zip");
    ASSERT_EQ(archive.result, 0);
    const int zeros = archive.IndexOf(L"zeros.bin");
    ASSERT_GE(zeros, 0);
    Sink below;
    // zeros.bin has 70000 bytes, so 69999 is the largest limit that must fail. The refusal comes
    // before the first write, so the host is not left with a partial file; a limit equal to the
    // size passes.
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, static_cast<uint32_t>(zeros), 69999, Sink::Write, nullptr, &below), 7);
    EXPECT_EQ(below.writes, 0);
    Sink exact;
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, static_cast<uint32_t>(zeros), 70000, Sink::Write, nullptr, &exact), 0);
    EXPECT_EQ(exact.bytes[0], std::string(70000, '\0'));
    // Several entries under one limit: the first one that crosses it stops the call with 7.
    const int32_t indices[] = {archive.IndexOf(L"a/pic1.png"), zeros};
    Sink many;
    EXPECT_EQ(Api()->ExtractEntries(archive.handle, indices, 2, 100, Sink::Begin, Sink::Write, Sink::Done, nullptr,
                                    &many),
              7);
    // The 19 bytes of pic1 fit under the limit of 100 and have been delivered in full; the 70000
    // of zeros.bin do not fit. A result of 7 therefore does not mean that nothing was written.
    EXPECT_EQ(many.bytes[static_cast<uint32_t>(indices[0])], kPic1);
}

TEST_F(RealSevenZip, CancelOnTheFirstPollStopsBeforeAnyWrite)
{
    Opened archive(Api(), L"plain.7z");
    ASSERT_EQ(archive.result, 0);
    const int pic2 = archive.IndexOf(L"a/pic2.png");
    Sink sink;
    sink.cancelAtPoll = 0;
    // Poll number 0 already cancels, and no write has happened by then, so the plug-in polls
    // before it delivers data. The result is 8, for one entry as well as for a list.
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, static_cast<uint32_t>(pic2), 0, Sink::Write, Sink::Cancel, &sink), 8);
    EXPECT_EQ(sink.writes, 0);
    const int32_t indices[] = {pic2};
    Sink many;
    many.cancelAtPoll = 0;
    EXPECT_EQ(Api()->ExtractEntries(archive.handle, indices, 1, 0, Sink::Begin, Sink::Write, Sink::Done, Sink::Cancel,
                                    &many),
              8);
    EXPECT_EQ(many.writes, 0);
}

TEST_F(RealSevenZip, RepeatedAndUnsortedIndicesExtractEachEntryOnceInOrder)
{
    Opened archive(Api(), L"plain.zip");
    ASSERT_EQ(archive.result, 0);
    const auto entries = archive.Entries();
    // The count and the two paths are pinned because the index lists below use the literal numbers
    // 2 and 5.
    ASSERT_EQ(entries.size(), 7u);
    ASSERT_STREQ(entries[2].path, L"a/pic2.png");
    ASSERT_STREQ(entries[5].path, L"notes.txt");
    const int32_t indices[] = {5, 2, 5};
    Sink sink;
    EXPECT_EQ(Api()->ExtractEntries(archive.handle, indices, 3, 0, Sink::Begin, Sink::Write, Sink::Done, nullptr, &sink),
              0);
    // The request {5, 2, 5} becomes 2, 5: ascending order, with the repeat dropped. A host must
    // match results by index, not by their place in its request.
    EXPECT_EQ(sink.begun, (std::vector<uint32_t>{2, 5}));
    ASSERT_EQ(sink.done.size(), 2u);
    EXPECT_EQ(sink.done[0], std::make_pair(2u, 0));
    EXPECT_EQ(sink.done[1], std::make_pair(5u, 0));
    EXPECT_EQ(sink.bytes[2].size(), 5000u);
    EXPECT_EQ(sink.bytes[5], "some notes\n");

    // A skipped entry gets no data and no done call; the others go on.
    Sink skipping;
    skipping.skipIndex = 2;
    EXPECT_EQ(Api()->ExtractEntries(archive.handle, indices, 3, 0, Sink::Begin, Sink::Write, Sink::Done, nullptr,
                                    &skipping),
              0);
    // Uses count because bytes[2] would create the entry it is looking for.
    EXPECT_EQ(skipping.bytes.count(2), 0u);
    ASSERT_EQ(skipping.done.size(), 1u);
    EXPECT_EQ(skipping.done[0].first, 5u);
}

TEST_F(RealSevenZip, DirectoryIndexIsRefused)
{
    Opened archive(Api(), L"plain.zip");
    ASSERT_EQ(archive.result, 0);
    ASSERT_NE(archive.Entries()[0].flags & ArchiveEntryDirectory, 0u);
    Sink sink;
    EXPECT_EQ(Api()->ExtractEntry(archive.handle, 0, 0, Sink::Write, nullptr, &sink), 1);
    const int32_t indices[] = {5, 0};
    // Index 5 is a valid file, but the folder at index 0 makes the whole call fail before the
    // first Begin, so the list is checked before anything is extracted. The sink is shared with
    // the call above, so the write count covers both.
    EXPECT_EQ(Api()->ExtractEntries(archive.handle, indices, 2, 0, Sink::Begin, Sink::Write, Sink::Done, nullptr, &sink),
              1);
    EXPECT_TRUE(sink.begun.empty());
    EXPECT_EQ(sink.writes, 0);
}
