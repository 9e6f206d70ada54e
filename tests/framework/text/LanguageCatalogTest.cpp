// The catalog over real language files made here: the fallback chain, the header checks, the older
// layout, long values, the placeholder check with its trace line, reloads and the language list.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "framework/text/BuiltinStrings.h"
#include "framework/text/IniText.h"
#include "framework/text/LanguageCatalog.h"
#include "framework/text/LocalizedStrings.h"
#include "tests/framework/text/TextTestSupport.h"

namespace lorva {
namespace {

// These ids are row positions in the built-in string table, so a change in the order of its rows
// must be carried over here.
constexpr size_t kYes = 2;            // common.yes
constexpr size_t kNo = 3;             // common.no
constexpr size_t kLanguageTip = 4;    // common.language_tip
constexpr size_t kIntro = 7;          // common.intro
constexpr size_t kLight = 39;         // color_theme.light, legacy "ColorTheme"/"1" piece 1
constexpr size_t kCustom = 41;        // color_theme.custom, piece 3
constexpr size_t kMegapixels = 88;    // title.megapixels_suffix, may be empty
constexpr size_t kConfirmation = 145; // delete_dialog.confirmation, legacy "DlgDelete"/"t" piece 2
constexpr size_t kErrorCode = 240;    // viewer.error_0x_08x: "Error: 0x%08X"
constexpr size_t kCopied = 247;       // viewer.copied, legacy "UI"/"Copied!"
constexpr size_t kWidth = 498;        // annotation.width_d: "Width: %d"

// Takes the expected text from the table itself, so a test of the last fallback step need not
// repeat the English wording.
std::wstring Builtin(size_t id)
{
    return WideFromUtf8(GetBuiltinStringRow(id)->english);
}

// Collects what the process writes to the debugger while it lives.
class DebugTraceRecorder {
public:
    // OutputDebugString raises an exception that carries the text, so a vectored handler can read
    // it without a debugger. The pointer is set before the handler is registered, because the
    // static handler reaches the recorder only through it. There is one such pointer, so only one
    // recorder may live at a time.
    DebugTraceRecorder()
    {
        active_ = this;
        handler_ = AddVectoredExceptionHandler(1, &DebugTraceRecorder::Handler);
    }
    // Takes the handler out first, so that it is no longer registered when the pointer is cleared
    // and the object goes away.
    ~DebugTraceRecorder()
    {
        RemoveVectoredExceptionHandler(handler_);
        active_ = nullptr;
    }
    const std::wstring& Text() const { return text_; }

private:
    static LONG CALLBACK Handler(EXCEPTION_POINTERS* info)
    {
        const EXCEPTION_RECORD* record = info->ExceptionRecord;
        // The text pointer is the second parameter of both debug-print exceptions, so a record
        // with fewer than two has nothing to read here. Unrelated exceptions also come through
        // this handler and match neither code below.
        if (active_ == nullptr || record->NumberParameters < 2) {
            return EXCEPTION_CONTINUE_SEARCH;
        }
        // Windows can raise the wide form first and then the narrow form for the same text. Once a
        // wide record has been seen, narrow ones are skipped, otherwise one trace line would be
        // recorded twice.
        if (record->ExceptionCode == DBG_PRINTEXCEPTION_WIDE_C) {
            active_->wide_ = true;
            active_->text_ += reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]);
        } else if (record->ExceptionCode == DBG_PRINTEXCEPTION_C && !active_->wide_) {
            const char* narrow = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
            active_->text_ += WideFromUtf8(narrow);
        }
        // The recorder only listens. Passing the exception on lets the normal handling of debug
        // output, and of every other exception, take its course.
        return EXCEPTION_CONTINUE_SEARCH;
    }

    static inline DebugTraceRecorder* active_ = nullptr;
    PVOID handler_ = nullptr;
    std::wstring text_;
    bool wide_ = false;
};

// The "(file)" mark tells these texts from the built-in ones, so a test can see which step of the
// fallback chain answered. Texts left out here, such as common.language_tip and
// annotation.width_d, have to come from the built-in table when the chosen file gives none.
const wchar_t kEnglishIni[] =
    L"[language]\r\nschema_version=2\r\nlocale=en\r\ndisplay_name=English\r\n"
    L"[common]\r\nyes=Yes (file)\r\nno=No (file)\r\n"
    L"[viewer]\r\nerror_0x_08x=Error (file): 0x%08X\r\n";

// Each entry serves one test: "yes" varies for the reload, "intro" is long and holds an escaped
// line break, the suffix is empty on purpose, and the last two carry placeholders that differ from
// the English ones. There is no "no" entry, so that text must come from the English file.
std::wstring GermanIni(const wchar_t* yes)
{
    return std::wstring(L"[language]\r\nschema_version=2\r\nlocale=de-DE\r\ndisplay_name=Deutsch\r\n") +
           L"[common]\r\nyes=" + yes + L"\r\nintro=" + std::wstring(300, L'x') + L"\\n" + std::wstring(20, L'y') +
           L"\r\n[title]\r\nmegapixels_suffix=\r\n"
           L"[viewer]\r\nerror_0x_08x=Fehler: %d\r\n"
           L"[annotation]\r\nwidth_d=Breite: %Id\r\n";
}

// The older layout has no [language] section and packs several texts into one value, parted by
// '|'. Pieces count from 0: in the ColorTheme value, piece 1 is the light theme and piece 3 the
// custom one. The DlgDelete value has no '|', so its piece 2 does not exist.
const wchar_t kLegacyChinese[] =
    L"[app]\r\nlanguage=\u7B80\u4F53\u4E2D\u6587\r\n"
    L"[ColorTheme]\r\n1=\u8DDF\u968F\u7CFB\u7EDF|\u6D45\u8272|\u6DF1\u8272|\u81EA\u5B9A\u4E49\r\n"
    L"[DlgDelete]\r\nt=\u5220\u9664\u6587\u4EF6\r\n"
    L"[UI]\r\nCopied!=\u5DF2\u590D\u5236!\r\n";

class LanguageCatalogTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so a test may overwrite these files without
    // affecting the others. German and English lie in the newer folder, Chinese only in the older
    // one.
    void SetUp() override
    {
        folder_.MakeFolder(L"languages");
        folder_.MakeFolder(L"language\\wendaro");
        folder_.WriteIni(L"languages\\en.ini", kEnglishIni);
        folder_.WriteIni(L"languages\\de-DE.ini", GermanIni(L"Ja"));
        folder_.WriteIni(L"language\\wendaro\\cn_simp.ini", kLegacyChinese);
    }

    test::ScratchFolder folder_;
};

// The files are already on disk, yet a new catalog answers "Yes" and not "Yes (file)":
// constructing it loads none of them, and the empty path says the same.
TEST_F(LanguageCatalogTest, NewCatalogGivesTheBuiltinTexts)
{
    LanguageCatalog catalog(folder_.Path());
    EXPECT_EQ(catalog.Current().file, L"en.ini");
    EXPECT_EQ(catalog.Current().displayName, L"English");
    EXPECT_TRUE(catalog.Current().path.empty());
    EXPECT_EQ(catalog.ResolveLocalizedString(kYes), L"Yes");
    EXPECT_EQ(catalog.ResolveLocalizedString(kBuiltinStringCount), L"");
    // The largest size_t value. An id past the end gives an empty text, and the range check must
    // hold without adding to the id, which would wrap around to 0.
    EXPECT_EQ(catalog.ResolveLocalizedString(static_cast<size_t>(-1)), L"");
}

TEST_F(LanguageCatalogTest, ChosenFileThenEnglishFileThenBuiltin)
{
    LanguageCatalog catalog(folder_.Path());
    // The name is asked for in lower case and reported as de-DE.ini, so callers can compare the
    // current file name with a listed one.
    ASSERT_TRUE(catalog.LoadLanguageFile(L"de-de.ini"));
    EXPECT_EQ(catalog.Current().file, L"de-DE.ini");
    EXPECT_EQ(catalog.Current().displayName, L"Deutsch");
    EXPECT_EQ(catalog.English().file, L"en.ini");
    EXPECT_EQ(catalog.ResolveLocalizedString(kYes), L"Ja");
    // One text for each further step of the chain: "no" is missing from the German file but
    // present in the English one, and the language tip is in neither, which leaves the built-in
    // text.
    EXPECT_EQ(catalog.ResolveLocalizedString(kNo), L"No (file)");
    EXPECT_EQ(catalog.ResolveLocalizedString(kLanguageTip), Builtin(kLanguageTip));
    // An allowed empty translation is a text of its own.
    EXPECT_EQ(catalog.ResolveLocalizedString(kMegapixels), L"");
}

TEST_F(LanguageCatalogTest, WrongPlaceholdersFallBackWithTheTraceLine)
{
    LanguageCatalog catalog(folder_.Path());
    ASSERT_TRUE(catalog.LoadLanguageFile(L"de-DE.ini"));
    // Created after the load, so the recorder holds only what resolving the texts writes.
    DebugTraceRecorder trace;
    // "%d" for "%08X": the English file's text is used, quietly.
    EXPECT_EQ(catalog.ResolveLocalizedString(kErrorCode), L"Error (file): 0x%08X");
    // Still empty: a rejected translation is not traced as long as the English file can supply the
    // text. Only the fall to the built-in text writes a line.
    EXPECT_EQ(trace.Text(), L"");
    // "%Id" for "%d", and no English file text: the built-in text, with the trace.
    EXPECT_EQ(catalog.ResolveLocalizedString(kWidth), L"Width: %d");
    EXPECT_EQ(trace.Text(), L"Lorva language fallback: annotation.width_d\n");
    // Resolved once: no second trace.
    catalog.ResolveLocalizedString(kWidth);
    // The recorder appends, so a second trace would show up here as the same line twice. The
    // resolved text is kept, and the placeholder check does not run again.
    EXPECT_EQ(trace.Text(), L"Lorva language fallback: annotation.width_d\n");
}

TEST_F(LanguageCatalogTest, ValueLongerThan255CharactersIsReadWhole)
{
    LanguageCatalog catalog(folder_.Path());
    ASSERT_TRUE(catalog.LoadLanguageFile(L"de-DE.ini"));
    // In the file the value takes 322 characters: 300, the two of the escape, and 20. Unescaped it
    // has 321. A reader with a fixed buffer of 256 would cut it inside the first run of letters.
    EXPECT_EQ(catalog.ResolveLocalizedString(kIntro), std::wstring(300, L'x') + L"\n" + std::wstring(20, L'y'));

    std::wstring value;
    // A value that is too long is reported as a failure and not handed back cut short. 70000
    // characters are refused and 40000 are read in full, so a change of the limit has to stay
    // between the two for this test to hold.
    folder_.WriteIni(L"long.ini", L"[s]\r\nk=" + std::wstring(70000, L'z') + L"\r\n");
    EXPECT_FALSE(IniReadString(folder_.Path() + L"long.ini", L"s", L"k", value));
    folder_.WriteIni(L"long.ini", L"[s]\r\nk=" + std::wstring(40000, L'z') + L"\r\n");
    ASSERT_TRUE(IniReadString(folder_.Path() + L"long.ini", L"s", L"k", value));
    EXPECT_EQ(value.size(), 40000u);
    EXPECT_FALSE(IniReadString(folder_.Path() + L"long.ini", L"s", L"missing", value));
}

TEST_F(LanguageCatalogTest, LocaleThatDoesNotNameTheFileIsRejected)
{
    // Everything in this header is valid except that the locale names another file, so the
    // mismatch alone must cause the refusal.
    folder_.WriteIni(L"languages\\it-IT.ini",
                     L"[language]\r\nschema_version=2\r\nlocale=fr-FR\r\ndisplay_name=Fran\u00E7ais\r\n"
                     L"[common]\r\nyes=Oui\r\n");
    LanguageCatalog catalog(folder_.Path());
    // False means that the chosen file is not in use, not that the catalog is unusable: it goes on
    // with the English file, and "Oui" must not appear.
    EXPECT_FALSE(catalog.LoadLanguageFile(L"it-IT.ini"));
    // The English file stands in for the chosen one.
    EXPECT_EQ(catalog.Current().file, L"en.ini");
    EXPECT_EQ(catalog.ResolveLocalizedString(kYes), L"Yes (file)");
}

TEST_F(LanguageCatalogTest, HeaderChecks)
{
    // Each row differs from the valid first one in a single respect: another schema version, no
    // locale, an empty display name, and a locale that differs only in letter case, which is
    // accepted. The last row is the older layout, which is refused in the newer folder.
    const std::pair<const wchar_t*, bool> kHeaders[] = {
        {L"[language]\r\nschema_version=2\r\nlocale=de-DE\r\ndisplay_name=Deutsch\r\n", true},
        {L"[language]\r\nschema_version=3\r\nlocale=de-DE\r\ndisplay_name=Deutsch\r\n", false},
        {L"[language]\r\nschema_version=2\r\ndisplay_name=Deutsch\r\n", false},
        {L"[language]\r\nschema_version=2\r\nlocale=de-DE\r\ndisplay_name=\r\n", false},
        {L"[language]\r\nschema_version=2\r\nlocale=de-de\r\ndisplay_name=Deutsch\r\n", true},
        {L"[app]\r\nlanguage=Deutsch\r\n", false},
    };
    for (const auto& [header, accepted] : kHeaders) {
        folder_.WriteIni(L"languages\\de-DE.ini", header);
        // Declared inside the loop, so that fields filled by an accepted header cannot carry over
        // into the next row.
        LanguageSource source;
        EXPECT_EQ(LoadLanguageIni(folder_.Path(), L"de-DE.ini", source), accepted) << header;
    }
    LanguageSource untouched;
    // A marker value. A missing file and a folder in place of a file must both fail without
    // writing to the output, so a caller can keep what it had.
    untouched.file = L"keep";
    EXPECT_FALSE(ReadLanguageFileHeader(folder_.Path() + L"languages\\none.ini", L"none.ini", true, untouched));
    EXPECT_FALSE(ReadLanguageFileHeader(folder_.Path() + L"languages", L"languages", true, untouched));
    EXPECT_EQ(untouched.file, L"keep");
}

TEST_F(LanguageCatalogTest, FileWithoutSchemaIsReadOnlyFromTheOlderFolder)
{
    const wchar_t kOld[] = L"[app]\r\nlanguage=Deutsch (alt)\r\n[ColorTheme]\r\n1=System|Hell|Dunkel|Eigene\r\n";
    {
        // Replaces the German file from SetUp with one in the older layout, in the folder where
        // that layout is not allowed. "Hell" must not be found, and since the English file has no
        // theme texts either, the built-in one is left.
        folder_.WriteIni(L"languages\\de-DE.ini", kOld);
        LanguageCatalog catalog(folder_.Path());
        EXPECT_FALSE(catalog.LoadLanguageFile(L"de-DE.ini"));
        EXPECT_EQ(catalog.ResolveLocalizedString(kLight), Builtin(kLight));
    }
    // A second root with no newer folder at all, so the same content can only have been read from
    // the older one.
    test::ScratchFolder other;
    other.MakeFolder(L"language\\wendaro");
    other.WriteIni(L"language\\wendaro\\de-DE.ini", kOld);
    LanguageCatalog catalog(other.Path());
    ASSERT_TRUE(catalog.LoadLanguageFile(L"de-DE.ini"));
    EXPECT_TRUE(catalog.Current().legacy);
    EXPECT_EQ(catalog.Current().displayName, L"Deutsch (alt)");
    // Piece 1 of System|Hell|Dunkel|Eigene, counted from 0.
    EXPECT_EQ(catalog.ResolveLocalizedString(kLight), L"Hell");
}

TEST_F(LanguageCatalogTest, OlderLayoutPiecesAndKeys)
{
    // The newer name and the older one, in either letter case, lead to the same cn_simp.ini and
    // are reported as zh-CN.ini. Each name gets a new catalog, so no text resolved for the
    // previous name can hide a failure.
    for (const wchar_t* name : {L"zh-CN.ini", L"cn_simp.ini", L"CN_SIMP.INI"}) {
        LanguageCatalog catalog(folder_.Path());
        ASSERT_TRUE(catalog.LoadLanguageFile(name)) << name;
        EXPECT_EQ(catalog.Current().file, L"zh-CN.ini");
        EXPECT_TRUE(catalog.Current().legacy);
        EXPECT_EQ(catalog.Current().displayName, L"\u7B80\u4F53\u4E2D\u6587");
        EXPECT_EQ(catalog.ResolveLocalizedString(kLight), L"\u6D45\u8272");
        EXPECT_EQ(catalog.ResolveLocalizedString(kCustom), L"\u81EA\u5B9A\u4E49");
        EXPECT_EQ(catalog.ResolveLocalizedString(kCopied), L"\u5DF2\u590D\u5236!");
        // Only one piece where the third is wanted: the English file, then the built-in text.
        EXPECT_EQ(catalog.ResolveLocalizedString(kConfirmation), Builtin(kConfirmation));
        // The older file has no text for this id, so the chain goes on to the English file just as
        // it does for a newer file.
        EXPECT_EQ(catalog.ResolveLocalizedString(kYes), L"Yes (file)");
    }
}

TEST_F(LanguageCatalogTest, ReloadResetsTheResolvedTexts)
{
    LanguageCatalog catalog(folder_.Path());
    ASSERT_TRUE(catalog.LoadLanguageFile(L"de-DE.ini"));
    // Held as a reference on purpose. Callers may keep it across a reload, so the catalog must
    // refill its stored strings in place; moving or rebuilding that storage would leave this
    // reference dangling.
    const std::wstring& yes = catalog.ResolveLocalizedString(kYes);
    EXPECT_EQ(yes, L"Ja");
    folder_.WriteIni(L"languages\\de-DE.ini", GermanIni(L"Jawohl"));
    // The file on disk has changed, but the resolved text stays until the next load.
    EXPECT_EQ(catalog.ResolveLocalizedString(kYes), L"Ja");
    ASSERT_TRUE(catalog.LoadLanguageFile(L"de-DE.ini"));
    EXPECT_EQ(catalog.ResolveLocalizedString(kYes), L"Jawohl");
    // The reference handed out earlier shows the new text.
    EXPECT_EQ(yes, L"Jawohl");
    // Choosing English itself succeeds, unlike the case where English merely stands in for a file
    // that was refused.
    EXPECT_TRUE(catalog.LoadLanguageFile(L"en.ini"));
    EXPECT_EQ(catalog.ResolveLocalizedString(kYes), L"Yes (file)");
    // A name with a path part is not accepted as a language file, and English is the current
    // language afterwards.
    EXPECT_FALSE(catalog.LoadLanguageFile(L"..\\de-DE.ini"));
    EXPECT_EQ(catalog.Current().file, L"en.ini");
}

TEST_F(LanguageCatalogTest, MissingEnglishFileLeavesEnglishAsTheCurrentName)
{
    // With neither folder present there is no English file to stand in. The load fails, but the
    // catalog still names English as current and serves the built-in texts.
    test::ScratchFolder empty;
    LanguageCatalog catalog(empty.Path());
    EXPECT_FALSE(catalog.LoadLanguageFile(L"de-DE.ini"));
    EXPECT_EQ(catalog.Current().file, L"en.ini");
    EXPECT_EQ(catalog.Current().displayName, L"English");
    EXPECT_EQ(catalog.ResolveLocalizedString(kYes), L"Yes");
}

TEST_F(LanguageCatalogTest, LanguageListIsDeduplicatedAndSorted)
{
    // The name on disk is all lower case, but the list is expected to show fr-FR.ini, the spelling
    // of its locale.
    folder_.WriteIni(L"languages\\fr-fr.ini",
                     L"[language]\r\nschema_version=2\r\nlocale=fr-FR\r\ndisplay_name=Fran\u00E7ais\r\n");
    // This locale does not match the file name, so the file is left out; otherwise the list would
    // gain an entry with the display name X.
    folder_.WriteIni(L"languages\\it-IT.ini", L"[language]\r\nschema_version=2\r\nlocale=fr-FR\r\ndisplay_name=X\r\n");
    folder_.WriteIni(L"languages\\notes.txt", L"not a language");
    // A folder whose name ends in .ini must not be taken for a language file.
    folder_.MakeFolder(L"languages\\folder.ini");
    // Both names also exist in the newer folder, whose entries win: the list shows "Deutsch" and
    // "English", not the older display names. EN.ini against en.ini shows that duplicates are
    // found without regard to letter case.
    folder_.WriteIni(L"language\\wendaro\\de-DE.ini", L"[app]\r\nlanguage=Deutsch (alt)\r\n");
    folder_.WriteIni(L"language\\wendaro\\EN.ini", L"[app]\r\nlanguage=English (old)\r\n");

    std::vector<LanguageInfo> list = ListLanguages(folder_.Path());
    std::vector<std::pair<std::wstring, std::wstring>> got;
    for (const LanguageInfo& info : list) {
        got.emplace_back(info.file, info.displayName);
    }
    // The Chinese entry comes from the cn_simp.ini written by SetUp, listed under its newer name.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {L"de-DE.ini", L"Deutsch"},
        {L"en.ini", L"English"},
        {L"fr-FR.ini", L"Fran\u00E7ais"},
        {L"zh-CN.ini", L"\u7B80\u4F53\u4E2D\u6587"},
    };
    EXPECT_EQ(got, expected);
}

// Uses the one catalog of the process instead of a scratch folder. It expects English to be
// current, so a test that loads another language into that catalog has to put English back.
TEST(LocalizedStrings, ProcessCatalogAndProgramFolder)
{
    std::wstring folder = GetProgramFolder();
    ASSERT_FALSE(folder.empty());
    // The folder ends in a separator, so a file name can be appended to it directly.
    EXPECT_TRUE(folder.back() == L'\\' || folder.back() == L'/');
    EXPECT_EQ(ProgramLanguageCatalog().Folder(), folder);
    EXPECT_EQ(GetLocalizedString(kBuiltinStringCount), L"");
    // An unknown id yields an empty text in its own place, so the results stay aligned with the
    // ids that were asked for.
    EXPECT_EQ(GetLocalizedStrings({kYes, kBuiltinStringCount, kNo}),
              (std::vector<std::wstring>{L"Yes", L"", L"No"}));
    EXPECT_EQ(GetCommandLabel(40003, 329), GetLocalizedString(191));
    EXPECT_EQ(GetCommandLabel(40005, 339), L"Next");
    EXPECT_EQ(GetCurrentLanguageFile(), L"en.ini");
}

}  // namespace
}  // namespace lorva
