// The names the file commands build and check: path parts, joining, and which names from outside can
// become exactly one file in one folder.
#include <gtest/gtest.h>

#include <string>

#include "viewer/files/FileNames.h"

namespace {

// Splitting happens just after the last separator, whether backslash or slash, and the folder
// keeps that separator. In each row folder plus name therefore gives the path back:
// "mixed\sep/x.jpg" splits into "mixed\sep/" and "x.jpg", and a path ending in a separator has an
// empty name.
TEST(FileNamesTest, PartsOfPaths)
{
    const struct {
        const wchar_t* path;
        const wchar_t* name;
        const wchar_t* folder;
    } cases[] = {
        {L"C:\\pics\\a.png", L"a.png", L"C:\\pics\\"},
        {L"C:\\a.png", L"a.png", L"C:\\"},
        {L"sub/dir/entry.png", L"entry.png", L"sub/dir/"},
        {L"mixed\\sep/x.jpg", L"x.jpg", L"mixed\\sep/"},
        {L"a.png", L"a.png", L""},
        {L"folder\\", L"", L"folder\\"},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lorva::FileNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(lorva::FolderPart(c.path), c.folder) << c.path;
    }
    // A backslash goes in only when the folder does not already end in a separator; a trailing
    // slash counts as one and is kept as it is.
    EXPECT_EQ(lorva::JoinPath(L"C:\\dest", L"a.png"), L"C:\\dest\\a.png");
    EXPECT_EQ(lorva::JoinPath(L"C:\\", L"a.png"), L"C:\\a.png");
    EXPECT_EQ(lorva::JoinPath(L"D:\\x/", L"a.png"), L"D:\\x/a.png");
    EXPECT_EQ(lorva::ReplaceFileName(L"C:\\pics\\a.png", L"B.png"), L"C:\\pics\\B.png");
    // With no folder part the result is the new name alone, with no separator in front.
    EXPECT_EQ(lorva::ReplaceFileName(L"a.png", L"b.png"), L"b.png");
}

// Device names are refused in any letter case and with any extension, judged by the part before
// the first dot without trailing spaces: "Nul.tar.gz" and "NUL .png" fail. That part must match
// whole, so "CONSOLE.png" and "COM10.png" pass. A trailing dot or space is refused because Win32
// normally strips it, making "a.png." name the same file as "a.png".
TEST(FileNamesTest, OnlyPlainNamesBecomeFiles)
{
    const struct {
        std::wstring name;
        bool plain;
    } cases[] = {
        {L"a.png", true},
        {L"photo 2024 (1).JPG", true},
        {L"\u00FCber.png", true},
        {L"a..png", true},
        {L".hidden.png", true},
        {L"CONSOLE.png", true},
        {L"COM10.png", true},
        {L"xNUL.png", true},
        {L"LPT.png", true},
        {L"", false},
        {L".", false},
        {L"..", false},
        {L"a:b.png", false},  // an alternate stream
        {L"C:x.png", false},
        {L"a/b.png", false},
        {L"..\\b.png", false},
        {L"a<b.png", false},
        {L"a>b.png", false},
        {L"a\"b.png", false},
        {L"a|b.png", false},
        {L"a?.png", false},
        {L"*.png", false},
        {std::wstring(L"a\x01.png"), false},
        {L"tab\t.png", false},
        {L"line\n.png", false},
        {L"del\x7F.png", false},
        {L"a.png.", false},
        {L"a.png ", false},
        {L"CON", false},
        {L"con.png", false},
        {L"Nul.tar.gz", false},
        {L"NUL .png", false},
        {L"PRN.jpg", false},
        {L"aux", false},
        {L"COM1.png", false},
        {L"com0.png", false},
        {L"LPT9.jpeg", false},
        {L"COM\u00B9.png", false},
        {L"lpt\u00B3.png", false},
        {L"CONIN$.png", false},
        {L"conout$", false},
    };
    for (const auto& c : cases) {
        // The length and quotes make an empty name, a trailing space or a control character
        // noticeable in a failure message.
        EXPECT_EQ(lorva::IsPlainFileName(c.name), c.plain) << static_cast<int>(c.name.size()) << " '"
                                                            << std::string(c.name.begin(), c.name.end()) << "'";
    }
}

}  // namespace
