// EXIF properties read through GDI+ from TIFF files written here (GDI+ lists the tags of a TIFF's first
// directory; it reads no EXIF of a JPEG under Wine): the exposure time 1/125 and its companions in the
// information text, the same from an archive entry's bytes, page counts, damaged files, the 64 MiB
// rules, and the panel's reader thread with its replaced requests.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "imaging/CurrentImage.h"
#include "support/TempFolder.h"
#include "support/TiffWriter.h"
#include "viewer/infopanel/ExifRead.h"
#include "viewer/infopanel/InfoText.h"

namespace t = lorva::test;

namespace {

constexpr UINT kReady = WM_APP + 0x48;

std::vector<t::TiffTag> CameraTags()
{
    return {
        t::TiffAscii(271, "Acme"),
        t::TiffAscii(272, "X1\r\n[Fake]"),
        t::TiffAscii(306, "2021:03:04 05:06:07"),
        t::TiffAscii(305, "Lorva tests"),
        t::TiffRational(33434, 1, 125),
        t::TiffRational(33437, 28, 10),
        t::TiffShort(34855, 200),
    };
}

class ExifReadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { lorva::CurrentImage::StartGdiplus(); }

    std::wstring WriteTiff(const std::wstring& name, const std::vector<t::TiffTag>& tags, int pages = 1)
    {
        const std::wstring path = folder_.PathOf(name);
        EXPECT_TRUE(t::WriteFileBytes(path, t::MakeTiff(8, 6, tags, pages)));
        return path;
    }

    t::TempFolder folder_;
};

// Waits for `message` to reach this thread's queue for `window`.
bool WaitForPosted(HWND window, UINT message, DWORD timeoutMs = 20000)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    MSG msg;
    while (GetTickCount64() < deadline) {
        if (PeekMessageW(&msg, window, message, message, PM_REMOVE)) {
            return true;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_POSTMESSAGE);
    }
    return false;
}

// Waits for the reader's notices until it has the result for `source`.
bool WaitForResult(lorva::ExifReader& reader, HWND window, const lorva::ExifSource& source,
                   std::optional<lorva::ExifProperties>* result)
{
    for (int i = 0; i < 10; ++i) {
        if (!WaitForPosted(window, kReady)) {
            return false;
        }
        if (reader.TakeResult(source, result)) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(ExifReadTest, ATiffsExposureTimeInTheText)
{
    const std::wstring path = WriteTiff(L"shot.tif", CameraTags());
    lorva::FileInformationInputs inputs;
    inputs.path = path;
    inputs.width = 8;
    inputs.height = 6;
    const std::wstring text = lorva::BuildFileInformation(inputs);
    const size_t exif = text.find(L"\r\n\r\n[Shooting parameters]\r\n");
    ASSERT_NE(exif, std::wstring::npos) << text;
    EXPECT_EQ(text.substr(exif),
              L"\r\n\r\n[Shooting parameters]\r\n"
              L"Shooting date: 2021:03:04 05:06:07\r\n"
              L"Make: Acme\r\n"
              L"Model: X1  [Fake]\r\n"
              L"Exposure time: 1/125\r\n"
              L"FNumber: 2.8\r\n"
              L"ISO speed: 200\r\n"
              L"X resolution: 72\r\n"
              L"Y resolution: 72\r\n"
              L"Software: Lorva tests\r\n"
              L"\r\nPath: " + path + L"\r\n");
}

TEST_F(ExifReadTest, AnArchiveEntrysBytesGiveTheSameRows)
{
    const std::vector<uint8_t> tiff = t::MakeTiff(8, 6, CameraTags());
    lorva::FileInformationInputs inputs;
    inputs.path = L"C:\\a.zip\x1Fshot.tif";
    inputs.archive.isArchiveEntry = true;
    inputs.archive.archivePath = L"C:\\a.zip";
    inputs.archive.internalPath = L"shot.tif";
    inputs.archive.bytes = std::make_shared<const std::vector<uint8_t>>(tiff);
    const lorva::ExifSource source = lorva::ChooseExifSource(inputs, std::nullopt);
    ASSERT_EQ(source.kind, lorva::ExifSource::Kind::Memory);
    const std::optional<lorva::ExifProperties> properties = lorva::ReadExifProperties(source);
    ASSERT_TRUE(properties.has_value());
    std::wstring value;
    ASSERT_TRUE(lorva::FormatExifValue(properties->Find(33434), lorva::ExifValueKind::Rational, value));
    EXPECT_EQ(value, L"1/125");
    EXPECT_NE(lorva::BuildFileInformation(inputs).find(L"Exposure time: 1/125\r\nFNumber: 2.8\r\nISO speed: 200\r\n"),
              std::wstring::npos);

    // An entry that cannot be read (damaged, or without bytes) shows its rows without EXIF.
    inputs.archive.bytes = std::make_shared<const std::vector<uint8_t>>(tiff.begin(), tiff.begin() + 20);
    EXPECT_EQ(lorva::BuildFileInformation(inputs).find(L"[Shooting parameters]"), std::wstring::npos);
    inputs.archive.bytes.reset();
    EXPECT_EQ(lorva::ChooseExifSource(inputs, std::nullopt).kind, lorva::ExifSource::Kind::None);
}

TEST_F(ExifReadTest, PagesOfATiffAreCounted)
{
    const std::wstring path = WriteTiff(L"pages.tif", {}, 3);
    lorva::ExifSource source;
    source.kind = lorva::ExifSource::Kind::File;
    source.path = path;
    const std::optional<lorva::ExifProperties> properties = lorva::ReadExifProperties(source);
    ASSERT_TRUE(properties.has_value());
    EXPECT_EQ(properties->frameCounts[1], 3u);
    // Shown as a still, the pages are a row; the viewer shows them as frames instead.
    lorva::FileInformationInputs inputs;
    inputs.path = path;
    EXPECT_NE(lorva::BuildFileInformation(inputs).find(L"[Shooting parameters]\r\nFrame Count: 3\r\n"),
              std::wstring::npos);
    inputs.status.multiFrame = true;
    inputs.status.frameCount = 3;
    const std::wstring text = lorva::BuildFileInformation(inputs);
    EXPECT_NE(text.find(L"[Multi-frame]\r\nFrame Count: 3\r\n"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"[Shooting parameters]\r\nFrame Count"), std::wstring::npos) << text;
}

TEST_F(ExifReadTest, DamagedAndMissingFilesReadNothing)
{
    std::vector<uint8_t> tiff = t::MakeTiff(8, 6, CameraTags());
    const struct {
        const wchar_t* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {L"empty.tif", {}},
        {L"header.tif", std::vector<uint8_t>(tiff.begin(), tiff.begin() + 8)},
        {L"garbage.jpg", std::vector<uint8_t>(4096, 0xA5)},
    };
    for (const auto& c : cases) {
        const std::wstring path = folder_.PathOf(c.name);
        ASSERT_TRUE(t::WriteFileBytes(path, c.bytes));
        lorva::ExifSource source;
        source.kind = lorva::ExifSource::Kind::File;
        source.path = path;
        EXPECT_FALSE(lorva::ReadExifProperties(source).has_value()) << c.name;
    }
    lorva::ExifSource missing;
    missing.kind = lorva::ExifSource::Kind::File;
    missing.path = folder_.PathOf(L"missing.tif");
    EXPECT_FALSE(lorva::ReadExifProperties(missing).has_value());
    // A directory whose values point past the end of the file: whatever GDI+ reads, nothing breaks.
    tiff.resize(tiff.size() - 4);
    const std::wstring cut = folder_.PathOf(L"cut.tif");
    ASSERT_TRUE(t::WriteFileBytes(cut, tiff));
    lorva::FileInformationInputs inputs;
    inputs.path = cut;
    EXPECT_NE(lorva::BuildFileInformation(inputs).find(L"Path: " + cut), std::wstring::npos);
}

TEST_F(ExifReadTest, SourcesByTheSizeRules)
{
    lorva::FileInformationInputs file;
    file.path = L"C:\\p\\a.jpg";
    const uint64_t limit = lorva::kExifByteLimit;
    EXPECT_EQ(lorva::ChooseExifSource(file, lorva::FileStamp{limit, 5}).kind, lorva::ExifSource::Kind::File);
    EXPECT_EQ(lorva::ChooseExifSource(file, lorva::FileStamp{limit + 1, 5}).kind, lorva::ExifSource::Kind::None);
    // The stamp could not be read: the file is tried.
    EXPECT_EQ(lorva::ChooseExifSource(file, std::nullopt).kind, lorva::ExifSource::Kind::File);
    file.path.clear();
    EXPECT_EQ(lorva::ChooseExifSource(file, std::nullopt).kind, lorva::ExifSource::Kind::None);

    lorva::FileInformationInputs entry;
    entry.archive.isArchiveEntry = true;
    entry.archive.bytes = std::make_shared<const std::vector<uint8_t>>();
    EXPECT_EQ(lorva::ChooseExifSource(entry, std::nullopt).kind, lorva::ExifSource::Kind::None);
    entry.archive.bytes = std::make_shared<const std::vector<uint8_t>>(1, 0);
    EXPECT_EQ(lorva::ChooseExifSource(entry, std::nullopt).kind, lorva::ExifSource::Kind::Memory);

    // A file written since is another source; the same buffer is the same source.
    lorva::ExifSource a = lorva::ChooseExifSource(lorva::FileInformationInputs{L"C:\\x.tif"}, lorva::FileStamp{10, 1});
    lorva::ExifSource b = lorva::ChooseExifSource(lorva::FileInformationInputs{L"C:\\x.tif"}, lorva::FileStamp{10, 2});
    EXPECT_TRUE(a.SameAs(a));
    EXPECT_FALSE(a.SameAs(b));
    const lorva::ExifSource m1 = lorva::ChooseExifSource(entry, std::nullopt);
    lorva::ExifSource m2 = m1;
    EXPECT_TRUE(m1.SameAs(m2));
    m2.bytes = std::make_shared<const std::vector<uint8_t>>(1, 0);
    EXPECT_FALSE(m1.SameAs(m2));
}

TEST_F(ExifReadTest, TheReaderPostsItsResultForTheLastRequest)
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const std::wstring first = WriteTiff(L"first.tif", {t::TiffRational(33434, 1, 60)});
    const std::wstring second = WriteTiff(L"second.tif", {t::TiffRational(33434, 1, 250)});
    lorva::ExifSource a;
    a.kind = lorva::ExifSource::Kind::File;
    a.path = first;
    lorva::ExifSource b = a;
    b.path = second;

    lorva::ExifReader reader;
    reader.Request(a, window, kReady);
    ASSERT_TRUE(WaitForPosted(window, kReady));
    std::optional<lorva::ExifProperties> result;
    EXPECT_FALSE(reader.TakeResult(b, &result));  // for another source
    ASSERT_TRUE(reader.TakeResult(a, &result));
    ASSERT_TRUE(result.has_value());
    std::wstring value;
    ASSERT_TRUE(lorva::FormatExifValue(result->Find(33434), lorva::ExifValueKind::Rational, value));
    EXPECT_EQ(value, L"1/60");
    EXPECT_FALSE(reader.TakeResult(a, &result));  // taken once

    // Requests in quick succession: the last one's result arrives, whatever became of the others.
    for (int i = 0; i < 5; ++i) {
        reader.Request(i % 2 ? a : b, window, kReady);
    }
    ASSERT_TRUE(WaitForResult(reader, window, b, &result));
    ASSERT_TRUE(lorva::FormatExifValue(result->Find(33434), lorva::ExifValueKind::Rational, value));
    EXPECT_EQ(value, L"1/250");

    // A source that cannot be read gives a result without properties.
    lorva::ExifSource missing = a;
    missing.path = folder_.PathOf(L"missing.tif");
    reader.Request(missing, window, kReady);
    ASSERT_TRUE(WaitForResult(reader, window, missing, &result));
    EXPECT_FALSE(result.has_value());

    // Stopping waits for the read in progress; later requests are refused.
    reader.Request(a, window, kReady);
    reader.Stop();
    reader.Request(b, window, kReady);
    EXPECT_FALSE(WaitForPosted(window, kReady, 300) && reader.TakeResult(b, &result));
    DestroyWindow(window);
}
