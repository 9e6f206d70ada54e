// The canvas's own language catalogue: the first-use default by the UI language, loading a file with
// the fallbacks of the program's catalogue, the composed texts, and its independence from the program's
// catalogue.
#include <gtest/gtest.h>

#include "framework/text/LocalizedStrings.h"
#include "framework/text/TextTestSupport.h"
#include "screentools/annotation/AnnotationText.h"

using annotation::AnnotationTexts;

namespace {

// Writes three deliberately incomplete language files into a scratch folder and follows a text
// through the fallbacks: the chosen file, then en.ini, then the built-in table. An AnnotationTexts
// object gets the folder and a function that reports the UI language, and loads nothing until a
// text is asked for or Load is called. The fixture tests steer that function through g_language,
// so they set it before the first text is read. The service tests at the end use the object shared
// by the whole process and compare it with the program's own language setting.
constexpr size_t kSelect = 445;
constexpr size_t kRectangle = 446;
constexpr size_t kNumberPlain = 566;

// The language source is a plain function without a context argument, so its answer has to come
// from a global.
LANGID g_language = 0;
LANGID TestLanguage() { return g_language; }

class AnnotationTextTest : public ::testing::Test {
protected:
    // Runs before each fixture test, so each one gets its own set of files. Each file leaves out
    // some key on purpose: en.ini has no select, and the other two have no rectangle.
    void SetUp() override
    {
        folder_.MakeFolder(L"languages");
        // The suffix (file) marks a text that was really read from en.ini, which tells it apart
        // from one out of the built-in table.
        folder_.WriteIni(L"languages\\en.ini",
                         L"[language]\r\nschema_version=2\r\nlocale=en\r\ndisplay_name=English\r\n"
                         L"[annotation]\r\nrectangle=Rectangle (file)\r\n");
        folder_.WriteIni(L"languages\\zh-CN.ini",
                         L"[language]\r\nschema_version=2\r\nlocale=zh-CN\r\ndisplay_name=\u4E2D\u6587\r\n"
                         L"[annotation]\r\nselect=\u9009\u62E9\r\n");
        folder_.WriteIni(L"languages\\de-DE.ini",
                         L"[language]\r\nschema_version=2\r\nlocale=de-DE\r\ndisplay_name=Deutsch\r\n"
                         L"[annotation]\r\nselect=Auswahl\r\nnumber_plain=Nur Zahl\r\n");
    }

    lorva::test::ScratchFolder folder_;
};

}  // namespace

TEST(AnnotationTextDefaultTest, ChineseOfAnySublanguageElseEnglish)
{
    // A language id is the sublanguage shifted left by 10 bits plus the primary language. English
    // with 4 as its sublanguage is 0x1009: the 4 that means Chinese sits in the wrong half, and
    // the low ten bits are still 9, English.
    const struct {
        LANGID language;
        const wchar_t* file;
    } cases[] = {
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), L"zh-CN.ini"},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL), L"zh-CN.ini"},
        {MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_HONGKONG), L"zh-CN.ini"},
        {MAKELANGID(LANG_CHINESE, SUBLANG_NEUTRAL), L"zh-CN.ini"},
        {MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), L"en.ini"},
        {MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT), L"en.ini"},
        {MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), L"en.ini"},
        {0x8404, L"zh-CN.ini"},  // only the low 10 bits are the primary language
        {MAKELANGID(LANG_ENGLISH, LANG_CHINESE), L"en.ini"},
        {0, L"en.ini"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(annotation::DefaultAnnotationLanguageFile(c.language), c.file) << std::hex << c.language;
    }
}

TEST_F(AnnotationTextTest, FirstUseLoadsTheDefaultOfTheUiLanguage)
{
    g_language = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_TRADITIONAL);
    AnnotationTexts chinese(folder_.Path(), TestLanguage);
    // Constructing the object reads no file; the first Text call does, which the second check of
    // Loaded() confirms.
    EXPECT_FALSE(chinese.Loaded());
    EXPECT_EQ(chinese.Text(kSelect), L"\u9009\u62E9");
    EXPECT_TRUE(chinese.Loaded());
    EXPECT_EQ(chinese.Catalog().Current().file, L"zh-CN.ini");
    // What the file lacks comes from en.ini, then from the built-in table.
    EXPECT_EQ(chinese.Text(kRectangle), L"Rectangle (file)");
    // Neither zh-CN.ini nor en.ini has this key, so the search reaches its last step, the built-in
    // table.
    EXPECT_EQ(chinese.Text(kNumberPlain), L"Plain number");

    g_language = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK);
    AnnotationTexts english(folder_.Path(), TestLanguage);
    // en.ini is the chosen file but has no select key, so this text comes from the built-in table.
    EXPECT_EQ(english.Text(kSelect), L"Select");
    EXPECT_EQ(english.Catalog().Current().file, L"en.ini");
    // A later change of the UI language is not followed: the default is loaded once.
    g_language = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
    EXPECT_EQ(english.Text(kSelect), L"Select");
}

TEST_F(AnnotationTextTest, ALoadedLanguageReplacesTheDefault)
{
    g_language = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
    AnnotationTexts texts(folder_.Path(), TestLanguage);
    // Loading before any text is read must also keep the first-use default from running; otherwise
    // the Chinese UI language would switch the object to zh-CN.ini at the next line.
    texts.Load(L"de-DE.ini");
    EXPECT_EQ(texts.Text(kSelect), L"Auswahl");
    // The fallback of a loaded language is en.ini, whatever the UI language is.
    EXPECT_EQ(texts.Text(kRectangle), L"Rectangle (file)");
    // The two halves come from different sources: number_plain is in de-DE.ini, while no file here
    // defines the first, so it is built in.
    EXPECT_EQ(annotation::ComposeStyleText(texts.Text(451), texts.Text(kNumberPlain)), L"Number \u2014 Nur Zahl");
    // An id without a text gives an empty string and no error.
    EXPECT_EQ(texts.Text(578), L"");
    // The program's own catalogue on the same folder is untouched by it.
    lorva::LanguageCatalog program(folder_.Path());
    EXPECT_EQ(program.ResolveLocalizedString(kSelect), L"Select");
}

TEST(AnnotationTextServiceTest, InvalidNamesChangeNothingAndNullMeansEnglish)
{
    annotation::AnnotationTexts& texts = annotation::ProcessAnnotationTexts();
    // Saved before any change, so that the last check can show that the canvas's calls left the
    // program's language alone.
    const std::wstring programLanguage = lorva::GetCurrentLanguageFile();
    annotation::SetAnnotationTextLanguage(L"zh-CN.ini");
    // The file is read back and not assumed, so the loop below holds whichever file the call above
    // ended up with.
    const std::wstring chosen = texts.Catalog().Current().file;
    // Covers an empty name, a wrong extension, a step to the parent folder, a name that is no
    // language code, and a slash inside the name.
    for (const wchar_t* invalid : {L"", L"de-DE.txt", L"..\\en.ini", L"a.ini", L"de/DE.ini"}) {
        annotation::SetAnnotationTextLanguage(invalid);
        EXPECT_EQ(texts.Catalog().Current().file, chosen) << invalid;
    }
    // Null is a request for English and not an invalid name, so it must change the file where the
    // names above did not.
    annotation::SetAnnotationTextLanguage(nullptr);
    EXPECT_TRUE(texts.Loaded());
    EXPECT_EQ(texts.Catalog().Current().file, L"en.ini");
    EXPECT_EQ(lorva::GetCurrentLanguageFile(), programLanguage);
}

TEST(AnnotationTextServiceTest, StyleTextsJoinWithAnEmDash)
{
    EXPECT_EQ(annotation::ComposeStyleText(L"Number", L"Filled circle"), L"Number \u2014 Filled circle");
    // The overload for ids must give the same result as looking up both texts and joining them, in
    // whatever language is current.
    EXPECT_EQ(annotation::ComposeStyleText(476, 446), annotation::AnnotationText(476) + L" \u2014 " +
                                                         annotation::AnnotationText(446));
}
