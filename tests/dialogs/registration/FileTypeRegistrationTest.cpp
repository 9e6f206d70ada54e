/*
 * Compares the program's file type registration with a table typed by hand: which values are
 * written, in which order, and under which root. The writes pass through a recorder that forwards
 * them to the registry helper, notes whether each one changed anything and can make a chosen one
 * fail. Each result is then checked twice, as the list of calls and as what the registry really
 * holds. The shell notice is either counted by the recorder or sent for real and seen by a
 * watcher. Every test starts from and leaves behind a cleared registration, since all of them
 * share the same keys.
 */
#include "dialogs/registration/FileTypeRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RegistrationFixtures.h"
#include "framework/settings/Registry.h"
#include "support/TestRegistry.h"

namespace t = lorva::test;

namespace {

// Spaces and letters outside ASCII, as in a real installation folder.
const std::wstring kExe = L"C:\\Program Files\\L\u00F6rva \u00D1\\Lorva.exe";

// Typed here rather than taken from the program, so that a type lost or added there is noticed.
// The order counts: it fixes the row numbers the tests below rely on.
constexpr const wchar_t* kPictureTypes[] = {
    L".jpg", L".jpeg", L".png", L".apng", L".gif", L".bmp", L".tif", L".tiff", L".jfif", L".jpe", L".ico",
    L".emf", L".wmf", L".qoi", L".webp", L".tga", L".psd", L".hdr", L".ppm", L".pgm", L".pnm", L".exr",
    L".j2k", L".jp2", L".dds", L".heic", L".heif", L".avif", L".jxl", L".jxr", L".wdp", L".hdp", L".svg",
};
// The rows before the per-type ones: 7 for the ProgID, 3 for the application and 3 for the
// capabilities.
constexpr size_t kFixedRows = 13;
// 13 fixed rows, three for each of the 33 types and the closing one: 13 + 99 + 1 = 113.
constexpr size_t kWrites = kFixedRows + 3 * std::size(kPictureTypes) + 1;

// An empty name stands for the default value of the key; the recorder maps a null name to the same
// form, so both sides compare equal.
t::RegEntry Sz(const std::wstring& key, const std::wstring& name, const std::wstring& text)
{
    return {key, name, t::StringRegValue(text)};
}

// The registration, in the order it must be written, typed from what the program promises.
std::vector<t::RegEntry> ExpectedWrites(const std::wstring& exe)
{
    // The path is quoted because it may contain blanks: unquoted, kExe could be cut after
    // \"C:\\Program\". The 0 after the comma is the icon index.
    const std::wstring icon = L"\"" + exe + L"\",0";
    const std::wstring command = L"\"" + exe + L"\" \"%1\"";
    const std::wstring prog = L"Software\\Classes\\Lorva.Image";
    const std::wstring app = L"Software\\Classes\\Applications\\Lorva.exe";
    const std::wstring cap = L"Software\\Lorva\\Capabilities";
    std::vector<t::RegEntry> rows = {
        Sz(prog, L"", L"Lorva Image"),
        Sz(prog + L"\\DefaultIcon", L"", icon),
        Sz(prog + L"\\shell", L"", L"open"),
        Sz(prog + L"\\shell\\open\\command", L"", command),
        Sz(prog + L"\\Application", L"ApplicationName", L"Lorva"),
        Sz(prog + L"\\Application", L"ApplicationDescription", L"Lorva image viewer"),
        Sz(prog + L"\\Application", L"ApplicationIcon", icon),
        Sz(app, L"FriendlyAppName", L"Lorva"),
        Sz(app + L"\\DefaultIcon", L"", icon),
        Sz(app + L"\\shell\\open\\command", L"", command),
        Sz(cap, L"ApplicationName", L"Lorva"),
        Sz(cap, L"ApplicationDescription", L"Lorva image viewer"),
        Sz(cap, L"ApplicationIcon", icon),
    };
    // Type number n, counted from 0, takes rows 14 + 3n to 16 + 3n. For .jpeg (n = 1) these are
    // rows 17, 18 and 19.
    for (const wchar_t* extension : kPictureTypes) {
        rows.push_back(Sz(app + L"\\SupportedTypes", extension, L""));
        rows.push_back(Sz(cap + L"\\FileAssociations", extension, L"Lorva.Image"));
        // The value carries no data: its name alone links the type to the ProgID, and the type's
        // existing default app is left as it is.
        rows.push_back({std::wstring(L"Software\\Classes\\") + extension + L"\\OpenWithProgids", L"Lorva.Image",
                        t::RegValue{REG_NONE, {}}});
    }
    // Written last, so that the program is announced only once the capabilities this value points
    // to are complete.
    rows.push_back(Sz(L"Software\\RegisteredApplications", L"Lorva", cap));
    return rows;
}

// Reading the registry back does not give the order of writing, so both sides are sorted before
// they are compared. Order itself is checked on the recorded calls.
std::vector<t::RegEntry> Sorted(std::vector<t::RegEntry> entries)
{
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Everything of the program's registration that is under HKEY_CURRENT_USER now.
std::vector<t::RegEntry> RegisteredNow()
{
    std::vector<t::RegEntry> all;
    auto add = [&](const std::vector<t::RegEntry>& part) { all.insert(all.end(), part.begin(), part.end()); };
    add(t::ReadKeyTree(HKEY_CURRENT_USER, L"Software\\Classes\\Lorva.Image"));
    add(t::ReadKeyTree(HKEY_CURRENT_USER, L"Software\\Classes\\Applications\\Lorva.exe"));
    add(t::ReadKeyTree(HKEY_CURRENT_USER, L"Software\\Lorva"));
    // Reads the whole tree of each type and not just the expected value, so a stray value written
    // beside it would show up as well.
    for (const wchar_t* extension : kPictureTypes) {
        add(t::ReadKeyTree(HKEY_CURRENT_USER, std::wstring(L"Software\\Classes\\") + extension));
    }
    // This key is shared with other programs, so only the program's own value is picked out of it.
    if (auto value = t::ReadValueAt(HKEY_CURRENT_USER, L"Software\\RegisteredApplications", L"Lorva")) {
        all.push_back({L"Software\\RegisteredApplications", L"Lorva", *value});
    }
    return Sorted(all);
}

// One call of the registration's writer as it arrived.
struct WriteCall {
    HKEY root = nullptr;
    t::RegEntry entry;
    // True when this very call altered the registry; stays false for a write that found the same
    // value and for one made to fail.
    bool changedAfter = false;
};

// Passes the writes on to the registry helper, records them, and fails the call numbered failAt (from 1).
class RecordingCalls {
public:
    // Calls are numbered from 1, so the default failAt of 0 matches none and nothing fails.
    explicit RecordingCalls(size_t failAt = 0, LONG failure = ERROR_ACCESS_DENIED) : failAt_(failAt), failure_(failure)
    {
    }

    lorva::RegistrationCalls Calls()
    {
        lorva::RegistrationCalls calls;
        // Both functions hold a pointer to this recorder, which therefore has to outlive the
        // returned calls and must not be moved meanwhile.
        calls.setValue = [this](HKEY root, const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data,
                                DWORD size, bool* changed) {
            WriteCall call;
            call.root = root;
            call.entry.keyPath = subKey;
            call.entry.name = name != nullptr ? name : L"";
            call.entry.value.type = type;
            const BYTE* bytes = static_cast<const BYTE*>(data);
            // The bytes are copied, so the record does not depend on the caller's buffer. A size
            // of 0, as in the REG_NONE rows, gives an empty list.
            call.entry.value.data.assign(bytes, bytes + size);
            // Changes of this call alone: the flag collects those of the whole series.
            bool changedHere = false;
            // The current call is not in writes yet, so its number is the size plus 1: with failAt
            // 2, the second call finds one entry and fails. A failing call never reaches the
            // registry.
            const LONG result = writes.size() + 1 == failAt_
                                    ? failure_
                                    : lorva::RegSetValueIfChanged(root, subKey, name, type, data, size, &changedHere);
            call.changedAfter = changedHere;
            *changed = *changed || changedHere;
            // Failed calls are recorded too, so after a stop the size of writes equals failAt.
            writes.push_back(call);
            return result;
        };
        calls.notifyAssociationsChanged = [this] { ++notices; };
        return calls;
    }

    std::vector<t::RegEntry> Entries() const
    {
        std::vector<t::RegEntry> entries;
        for (const WriteCall& call : writes) {
            entries.push_back(call.entry);
        }
        return entries;
    }
    size_t ChangedCount() const
    {
        return static_cast<size_t>(
            std::count_if(writes.begin(), writes.end(), [](const WriteCall& call) { return call.changedAfter; }));
    }

    std::vector<WriteCall> writes;
    int notices = 0;

private:
    size_t failAt_;
    LONG failure_;
};

class FileTypeRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override { t::ClearRegistration(); }
    void TearDown() override { t::ClearRegistration(); }
};

TEST_F(FileTypeRegistrationTest, WritesExactlyTheTableUnderTheCurrentUserInOrderAndNotifiesOnce)
{
    t::AssociationChangeWatcher shell;
    ASSERT_TRUE(shell.Watching());

    RecordingCalls recorder;
    lorva::RegistrationCalls calls = recorder.Calls();
    // Replaces the recorder's counter by the real notice, which is what the watcher can see;
    // recorder.notices stays 0 in this test.
    calls.notifyAssociationsChanged = lorva::SystemRegistrationCalls().notifyAssociationsChanged;
    ASSERT_EQ(lorva::RegisterProgIdAndCapabilities(kExe, calls), S_OK);

    const std::vector<t::RegEntry> expected = ExpectedWrites(kExe);
    // Guards the typed table against its own constants before it is used as the measure.
    ASSERT_EQ(expected.size(), kWrites);
    EXPECT_EQ(recorder.Entries(), expected);
    EXPECT_TRUE(std::all_of(recorder.writes.begin(), recorder.writes.end(),
                            [](const WriteCall& call) { return call.root == HKEY_CURRENT_USER; }));
    // Catches what the recorder cannot: values written past the given calls, or calls reported as
    // successful that left something else in the registry.
    EXPECT_EQ(RegisteredNow(), Sorted(expected));
    EXPECT_EQ(shell.Count(), 1);

    // Nothing for all users: no ProgID, application or capabilities there, no open-with entry, and under
    // Wine HKEY_CLASSES_ROOT is this same HKEY_LOCAL_MACHINE\Software\Classes.
    EXPECT_TRUE(t::ReadKeyTree(HKEY_LOCAL_MACHINE, L"Software\\Classes\\Lorva.Image").empty());
    EXPECT_TRUE(t::ReadKeyTree(HKEY_LOCAL_MACHINE, L"Software\\Classes\\Applications\\Lorva.exe").empty());
    EXPECT_TRUE(t::ReadKeyTree(HKEY_LOCAL_MACHINE, L"Software\\Lorva").empty());
    EXPECT_FALSE(t::ReadValueAt(HKEY_LOCAL_MACHINE, L"Software\\RegisteredApplications", L"Lorva").has_value());
    for (const wchar_t* extension : kPictureTypes) {
        EXPECT_FALSE(t::ReadValueAt(HKEY_LOCAL_MACHINE,
                                    std::wstring(L"Software\\Classes\\") + extension + L"\\OpenWithProgids",
                                    L"Lorva.Image")
                         .has_value())
            << extension;
    }
}

// Runs the form without a calls argument, so that the default calls are covered and not only the
// recorder's.
TEST_F(FileTypeRegistrationTest, TheSystemCallsWriteTheSameRegistration)
{
    ASSERT_EQ(lorva::RegisterProgIdAndCapabilities(kExe), S_OK);
    EXPECT_EQ(RegisteredNow(), Sorted(ExpectedWrites(kExe)));
}

TEST_F(FileTypeRegistrationTest, ASecondRegistrationWritesNothingAndDoesNotNotify)
{
    ASSERT_EQ(lorva::RegisterProgIdAndCapabilities(kExe), S_OK);

    t::AssociationChangeWatcher shell;
    ASSERT_TRUE(shell.Watching());
    // Set up after the first registration, whose writes would otherwise be reported as those of
    // the second.
    t::RegistryWriteWatch classes(HKEY_CURRENT_USER, L"Software\\Classes");
    t::RegistryWriteWatch program(HKEY_CURRENT_USER, L"Software\\Lorva");
    t::RegistryWriteWatch registered(HKEY_CURRENT_USER, L"Software\\RegisteredApplications");
    ASSERT_TRUE(classes.Watching() && program.Watching() && registered.Watching());

    RecordingCalls recorder;
    lorva::RegistrationCalls calls = recorder.Calls();
    calls.notifyAssociationsChanged = lorva::SystemRegistrationCalls().notifyAssociationsChanged;
    ASSERT_EQ(lorva::RegisterProgIdAndCapabilities(kExe, calls), S_OK);

    // All 113 values are still offered to the writer; it is the helper that compares each with the
    // registry and skips equal ones. Hence many calls, but no change, no write and no notice.
    EXPECT_EQ(recorder.writes.size(), kWrites);
    EXPECT_EQ(recorder.ChangedCount(), 0u);
    EXPECT_FALSE(classes.SawWrite());
    EXPECT_FALSE(program.SawWrite());
    EXPECT_FALSE(registered.SawWrite());
    EXPECT_EQ(shell.Count(), 0);
    EXPECT_EQ(RegisteredNow(), Sorted(ExpectedWrites(kExe)));
}

TEST_F(FileTypeRegistrationTest, ValuesDeletedOrAlteredSinceAreWrittenAgainAndNothingElse)
{
    ASSERT_EQ(lorva::RegisterProgIdAndCapabilities(kExe), S_OK);
    const std::wstring prog = L"Software\\Classes\\Lorva.Image";
    const std::wstring app = L"Software\\Classes\\Applications\\Lorva.exe";

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\.png\\OpenWithProgids", 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    // Only the value goes; its key stays, so the repair must look at values and not at the
    // presence of keys.
    RegDeleteValueW(key, L"Lorva.Image");
    RegCloseKey(key);
    // Another command; the same text as another type; the same first bytes but longer; a text where
    // an empty one belongs.
    t::WriteValueAt(HKEY_CURRENT_USER, prog + L"\\shell\\open\\command", nullptr,
                    t::StringRegValue(L"\"C:\\Other\\Viewer.exe\" \"%1\""));
    t::RegValue expandable = t::StringRegValue(L"Lorva");
    // The text stays equal and just the type differs, which a comparison of the data alone would
    // miss.
    expandable.type = REG_EXPAND_SZ;
    t::WriteValueAt(HKEY_CURRENT_USER, app, L"FriendlyAppName", expandable);
    t::RegValue longer = t::StringRegValue(L"Lorva image viewer");
    // Adds an x and a null as two 16-bit characters, low byte first. The old data remains as the
    // beginning, so a comparison limited to the expected length would wrongly find it equal.
    longer.data.insert(longer.data.end(), {L'x', 0, 0, 0});
    t::WriteValueAt(HKEY_CURRENT_USER, L"Software\\Lorva\\Capabilities", L"ApplicationDescription", longer);
    t::WriteValueAt(HKEY_CURRENT_USER, app + L"\\SupportedTypes", L".svg", t::StringRegValue(L"x"));

    // Created after the damage was done, so it counts the repair alone.
    t::AssociationChangeWatcher shell;
    RecordingCalls recorder;
    lorva::RegistrationCalls calls = recorder.Calls();
    calls.notifyAssociationsChanged = lorva::SystemRegistrationCalls().notifyAssociationsChanged;
    ASSERT_EQ(lorva::RegisterProgIdAndCapabilities(kExe, calls), S_OK);

    std::vector<std::wstring> rewritten;
    for (const WriteCall& call : recorder.writes) {
        if (call.changedAfter) {
            rewritten.push_back(call.entry.keyPath + L"|" + call.entry.name);
        }
    }
    // The altered values in table order, not in the order they were damaged: rows 4, 8, 12, 22 and
    // 110. For .png (n = 2) the open-with row is 16 + 6 = 22.
    EXPECT_EQ(rewritten, (std::vector<std::wstring>{
                             prog + L"\\shell\\open\\command|",
                             app + L"|FriendlyAppName",
                             L"Software\\Lorva\\Capabilities|ApplicationDescription",
                             L"Software\\Classes\\.png\\OpenWithProgids|Lorva.Image",
                             app + L"\\SupportedTypes|.svg",
                         }));
    EXPECT_EQ(RegisteredNow(), Sorted(ExpectedWrites(kExe)));
    // Five changed values still lead to a single notice, sent after the series.
    EXPECT_EQ(shell.Count(), 1);
}

TEST_F(FileTypeRegistrationTest, AnotherProgramPathRewritesTheIconsAndCommandsOnly)
{
    ASSERT_EQ(lorva::RegisterProgIdAndCapabilities(kExe), S_OK);
    const std::wstring moved = L"D:\\Apps\\Lorva.exe";
    RecordingCalls recorder;
    // Nothing is cleared in between, so this is a move of the program: values holding the path are
    // overwritten, and no trace of the old path may remain.
    ASSERT_EQ(lorva::RegisterProgIdAndCapabilities(moved, recorder.Calls()), S_OK);
    // Rows 2, 4, 7, 9, 10 and 13: the icon and the command of the ProgID, the application and the
    // capabilities.
    EXPECT_EQ(recorder.ChangedCount(), 6u);
    EXPECT_EQ(recorder.notices, 1);
    EXPECT_EQ(RegisteredNow(), Sorted(ExpectedWrites(moved)));
}

TEST_F(FileTypeRegistrationTest, AWriteFailingAtAnyStepStopsTheRestAndKeepsWhatWasWritten)
{
    const std::vector<t::RegEntry> expected = ExpectedWrites(kExe);
    // Picks the first and last fixed rows, all three rows of the first type, the start of the
    // second, one from the middle (60 is .tga's file association) and the last two rows of all.
    for (size_t failAt : {size_t{1}, size_t{2}, size_t{7}, size_t{13}, size_t{14}, size_t{15}, size_t{16},
                          size_t{17}, size_t{60}, kWrites - 1, kWrites}) {
        SCOPED_TRACE(failAt);
        // Needed in each round: values left by the previous one would appear in RegisteredNow and
        // spoil the comparison.
        t::ClearRegistration();
        RecordingCalls recorder(failAt);
        EXPECT_EQ(lorva::RegisterProgIdAndCapabilities(kExe, recorder.Calls()), static_cast<HRESULT>(0x80070005));
        EXPECT_EQ(recorder.writes.size(), failAt);
        // No notice even when, as with failAt 113, all but the last value were written.
        EXPECT_EQ(recorder.notices, 0);
        // The rows before the failing one: none for failAt 1, rows 1 to 6 for failAt 7. There is
        // no rollback, so exactly these must remain.
        const std::vector<t::RegEntry> before(expected.begin(), expected.begin() + static_cast<ptrdiff_t>(failAt - 1));
        EXPECT_EQ(RegisteredNow(), Sorted(before));
    }
}

TEST_F(FileTypeRegistrationTest, ARealRegistryFailureEndsTheWriting)
{
    // Windows refuses a lasting key below a volatile one, so the ProgID key made volatile takes its own
    // name but not its DefaultIcon key (step 2).
    HKEY key = nullptr;
    // Unlike the recorder's made-up failure, this error comes from the registry itself and shows
    // that its code reaches the caller.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes\\Lorva.Image", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Closing the handle does not remove the key; a volatile key lasts until its hive is unloaded
    // or it is deleted.
    RegCloseKey(key);

    t::AssociationChangeWatcher shell;
    EXPECT_EQ(lorva::RegisterProgIdAndCapabilities(kExe), HRESULT_FROM_WIN32(ERROR_CHILD_MUST_BE_VOLATILE));
    // Just row 1, the default value of the ProgID key, which needs no new key below the volatile
    // one.
    EXPECT_EQ(RegisteredNow(), std::vector<t::RegEntry>{ExpectedWrites(kExe).front()});
    EXPECT_EQ(shell.Count(), 0);
}

TEST_F(FileTypeRegistrationTest, UnusableProgramPathsAreRefusedBeforeAnyWrite)
{
    // The paths fall into three groups: empty or relative, containing a quote, and containing a
    // null. The last has 23 characters, 18 of them before the null, and would be cut to a valid
    // looking path if read as a plain C string.
    const std::wstring paths[] = {
        L"",
        L"Lorva.exe",
        L"bin\\Lorva.exe",
        L"..\\Lorva.exe",
        L"C:\\Pro\"gram\\Lorva.exe",
        L"\"C:\\Lorva\\Lorva.exe\"",
        L"C:\\Lorva\\Lorva.exe\" --evil \"",
        std::wstring(L"C:\\Lorva\\Lorva.exe\0.txt", 23),
    };
    for (const std::wstring& path : paths) {
        SCOPED_TRACE(testing::PrintToString(path));
        RecordingCalls recorder;
        // Check and registration are asked separately, so the two cannot drift apart on what
        // counts as usable.
        EXPECT_FALSE(lorva::IsRegistrableProgramPath(path));
        EXPECT_EQ(lorva::RegisterProgIdAndCapabilities(path, recorder.Calls()), E_INVALIDARG);
        EXPECT_TRUE(recorder.writes.empty());
        EXPECT_EQ(recorder.notices, 0);
    }
    // Looks at the registry itself, in case something was written without going through the
    // recorder.
    EXPECT_TRUE(RegisteredNow().empty());
    EXPECT_TRUE(lorva::IsRegistrableProgramPath(L"C:\\Lorva\\Lorva.exe"));
    // A network path counts as absolute too, although it has no drive letter.
    EXPECT_TRUE(lorva::IsRegistrableProgramPath(L"\\\\server\\apps\\Lorva.exe"));
}

}  // namespace
