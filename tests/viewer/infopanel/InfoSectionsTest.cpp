// The information text read back into the panel's cards: section lines, the first colon that is not
// part of a path, full-width colons, the path row that joins the file card, dropped empty sections; the
// texts copying takes; the frame rows refreshed in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "viewer/infopanel/InfoSections.h"
#include "viewer/infopanel/InfoText.h"

namespace {

using lorva::InfoRow;
using lorva::InfoSection;

std::wstring Describe(const std::vector<InfoSection>& sections)
{
    std::wstring out;
    for (const InfoSection& section : sections) {
        out += L"<" + section.title + L">";
        for (const InfoRow& row : section.rows) {
            out += L"{" + row.label + L"|" + row.value + L"}";
        }
    }
    return out;
}

}  // namespace

TEST(InfoSectionsTest, LinesBecomeCardsOfRows)
{
    const struct {
        const wchar_t* text;
        const wchar_t* cards;
    } cases[] = {
        {L"", L""},
        {L"\r\n \t\r\n", L""},
        {L"File Name:a.png\r\nFile Type:png image\r\n",
         L"<File Information>{File Name|a.png}{File Type|png image}"},
        // Lines end at "\n" alone too; blanks around label and value go.
        {L"  Image Size :  4 x 3  \nFile Size:1 bytes", L"<File Information>{Image Size|4 x 3}{File Size|1 bytes}"},
        // A drive or a scheme is not the split; the first other colon is.
        {L"Path: C:\\pics\\a.png\r\n", L"<File Information>{Path|C:\\pics\\a.png}"},
        {L"C:\\pics\\a.png\r\n", L"<File Information>{|C:\\pics\\a.png}"},
        {L"Source: file://host/x: y\r\n", L"<File Information>{Source|file://host/x: y}"},
        {L"Shooting date: 2021:03:04 05:06:07\r\n", L"<File Information>{Shooting date|2021:03:04 05:06:07}"},
        // A full-width colon splits as well.
        {L"\x30D5\x30A1\x30A4\x30EB\x540D\xFF1A" L"a.png\r\n", L"<File Information>{\x30D5\x30A1\x30A4\x30EB\x540D|a.png}"},
        // Without a colon: a value without label.
        {L"just text\r\n", L"<File Information>{|just text}"},
        // Sections; empty ones are dropped, also the first; "[]" is no section line.
        {L"[Empty]\r\n[Archive]\r\nArchive File: a.zip\r\n[]\r\n",
         L"<Archive>{Archive File|a.zip}{|[]}"},
        {L"A:1\r\n\r\n[Animation]\r\nFrame Count: 8\r\n\r\n[Shooting parameters]\r\nMake: Acme\r\n",
         L"<File Information>{A|1}<Animation>{Frame Count|8}<Shooting parameters>{Make|Acme}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Describe(lorva::BuildInfoSections(c.text)), c.cards) << c.text;
    }
}

TEST(InfoSectionsTest, ThePathRowJoinsTheFileCard)
{
    const std::wstring text = L"File Name:a.gif\r\n\r\n[Animation]\r\nFrame Count: 2\r\n"
                              L"\r\n[Shooting parameters]\r\nMake: Acme\r\n\r\nPath: C:\\p\\a.gif\r\n";
    EXPECT_EQ(Describe(lorva::BuildInfoSections(text)),
              L"<File Information>{File Name|a.gif}{Path|C:\\p\\a.gif}<Animation>{Frame Count|2}"
              L"<Shooting parameters>{Make|Acme}");
    // In Chinese as well; any other label stays where it is.
    EXPECT_EQ(Describe(lorva::BuildInfoSections(L"N:1\r\n[S]\r\n\x8DEF\x5F84: D:\\x\r\nOther: 2\r\n")),
              L"<File Information>{N|1}{\x8DEF\x5F84|D:\\x}<S>{Other|2}");
    // The only rows being the path: the file card holds it.
    EXPECT_EQ(Describe(lorva::BuildInfoSections(L"[Archive]\r\nPath: a\r\n")), L"<File Information>{Path|a}");
}

TEST(InfoSectionsTest, CopiedTexts)
{
    const std::vector<InfoSection> sections = lorva::BuildInfoSections(
        L"File Name:a.png\r\njust text\r\n\r\n[Shooting parameters]\r\nMake: Acme\r\n\r\nPath: C:\\p\\a.png\r\n");
    EXPECT_EQ(lorva::RowCopyText(sections[0].rows[0]), L"File Name: a.png");
    EXPECT_EQ(lorva::RowCopyText(sections[0].rows[1]), L"just text");
    EXPECT_EQ(lorva::FullCopyText(sections, L"ignored"),
              L"[File Information]\r\nFile Name: a.png\r\njust text\r\nPath: C:\\p\\a.png\r\n"
              L"\r\n[Shooting parameters]\r\nMake: Acme\r\n");
    // Without cards the text itself.
    EXPECT_EQ(lorva::FullCopyText({}, L"  \r\n"), L"  \r\n");
}

TEST(InfoSectionsTest, FrameRowsFollowTheStatus)
{
    lorva::FileInformationInputs inputs;
    inputs.path = L"C:\\p\\spin.gif";
    inputs.status.multiFrame = true;
    inputs.status.animating = true;
    inputs.status.frameIndex = 0;
    inputs.status.frameCount = 8;
    inputs.status.delayMs = 40;
    std::vector<InfoSection> sections = lorva::BuildInfoSections(lorva::BuildFileInformation(inputs, std::nullopt, nullptr));
    const std::wstring before = Describe(sections);
    ASSERT_NE(before.find(L"{Current Frame|1 / 8}"), std::wstring::npos) << before;

    lorva::AnimationStatus status = inputs.status;
    EXPECT_FALSE(lorva::UpdateFrameRows(sections, status));  // nothing differs
    status.frameIndex = 4;
    status.delayMs = 70;
    EXPECT_TRUE(lorva::UpdateFrameRows(sections, status));
    std::wstring after = Describe(sections);
    EXPECT_NE(after.find(L"{Current Frame|5 / 8}"), std::wstring::npos) << after;
    EXPECT_NE(after.find(L"{Frame Delay|70 ms (14.3 fps)}"), std::wstring::npos) << after;
    EXPECT_NE(after.find(L"{Frame Count|8}"), std::wstring::npos) << after;
    // The file card is not touched.
    EXPECT_EQ(after.substr(0, after.find(L"<Animation>")), before.substr(0, before.find(L"<Animation>")));

    // Paused: the delay row stays as it was.
    status.animating = false;
    status.frameIndex = 5;
    status.delayMs = 100;
    EXPECT_TRUE(lorva::UpdateFrameRows(sections, status));
    after = Describe(sections);
    EXPECT_NE(after.find(L"{Current Frame|6 / 8}"), std::wstring::npos) << after;
    EXPECT_NE(after.find(L"{Frame Delay|70 ms (14.3 fps)}"), std::wstring::npos) << after;

    // A still's status changes nothing.
    EXPECT_FALSE(lorva::UpdateFrameRows(sections, lorva::AnimationStatus{}));

    // Only the first frame section is searched; a "Frame Count" row elsewhere is left alone.
    std::vector<InfoSection> other = lorva::BuildInfoSections(
        L"[Shooting parameters]\r\nFrame Count: 3\r\n[Multi-frame]\r\nFrame Count: 3\r\nCurrent Frame: 1 / 3\r\n");
    lorva::AnimationStatus pages;
    pages.multiFrame = true;
    pages.frameIndex = 2;
    pages.frameCount = 4;
    EXPECT_TRUE(lorva::UpdateFrameRows(other, pages));
    EXPECT_EQ(Describe(other),
              L"<Shooting parameters>{Frame Count|3}<Multi-frame>{Frame Count|4}{Current Frame|3 / 4}");
}
