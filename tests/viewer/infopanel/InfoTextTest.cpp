// The information text: the size, frame and delay formatters, the rows of a file, of an archive entry
// and of animations, exactly as the panel receives them, and texts from files that would add lines.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "support/TempFolder.h"
#include "viewer/infopanel/ExifText.h"
#include "viewer/infopanel/InfoText.h"

namespace t = lorva::test;

namespace {

// 2021-03-04 05:06:07 UTC as a FILETIME.
uint64_t SampleFileTime()
{
    // Zeroed fields leave the milliseconds at 0, and SystemTimeToFileTime ignores the day of the
    // week, so neither needs a value.
    SYSTEMTIME utc{};
    utc.wYear = 2021;
    utc.wMonth = 3;
    utc.wDay = 4;
    utc.wHour = 5;
    utc.wMinute = 6;
    utc.wSecond = 7;
    FILETIME file{};
    SystemTimeToFileTime(&utc, &file);
    // The high half is widened before the shift, because shifting a 32-bit DWORD by 32 is
    // undefined.
    return (static_cast<uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

// The same moment as the local time the machine shows ("yyyy-mm-dd hh:mm").
std::wstring LocalMinute(uint64_t fileTime)
{
    // FILETIME puts the low half first; the cast of the unshifted value drops the upper 32 bits.
    FILETIME utc{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    FILETIME local{};
    SYSTEMTIME time{};
    // This call applies the machine's current offset from UTC, daylight saving included, not the
    // one in force on the date. The expected texts therefore match only a formatter that converts
    // the same way, in whatever zone the test runs.
    FileTimeToLocalFileTime(&utc, &local);
    FileTimeToSystemTime(&local, &time);
    wchar_t text[32];
    swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d", time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute);
    return text;
}

// Gives an existing file a known modification time and returns false when it cannot be opened or
// the time is refused. The right to write attributes is all that SetFileTime needs, so the
// contents are not opened for writing.
bool SetLastWrite(const std::wstring& path, uint64_t fileTime)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    FILETIME time{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    // The null pointers leave the creation and access times as they are. The result is kept in a
    // variable so that the handle is closed on failure too.
    const bool set = SetFileTime(file, nullptr, nullptr, &time) != FALSE;
    CloseHandle(file);
    return set;
}

// A status with several frames that do not play: animating and the other members keep their
// defaults. The index counts from 0, and a count of 0 means that the total is not known yet.
lorva::AnimationStatus Frames(uint64_t index, uint64_t count)
{
    lorva::AnimationStatus status;
    status.multiFrame = true;
    status.frameIndex = index;
    status.frameCount = count;
    return status;
}

}  // namespace

TEST(InfoTextTest, FileSizesByMagnitude)
{
    // The unit is chosen from the byte count before rounding: 1048575 is one byte short of a
    // megabyte, so it stays in KB and rounds up to "1024.0". KB has one decimal, MB and GB have
    // two. GB is the largest unit, so UINT64_MAX gives 2^34 of them.
    const struct {
        uint64_t bytes;
        const wchar_t* text;
    } cases[] = {
        {0, L"0 bytes"},
        {1023, L"1023 bytes"},
        {1024, L"1.0 KB (1024 bytes)"},
        {1536, L"1.5 KB (1536 bytes)"},
        {0xFFFFF, L"1024.0 KB (1048575 bytes)"},
        {1048576, L"1.00 MB (1048576 bytes)"},
        {0x3FFFFFFF, L"1024.00 MB (1073741823 bytes)"},
        {0x40000000, L"1.00 GB (1073741824 bytes)"},
        {5368709120ull, L"5.00 GB (5368709120 bytes)"},
        {UINT64_MAX, L"17179869184.00 GB (18446744073709551615 bytes)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lorva::FormatFileSize(c.bytes), c.text) << c.bytes;
    }
}

TEST(InfoTextTest, FrameCountPositionAndDelay)
{
    // Positions are shown from 1, so index 11 of 12 is the last frame, "12 / 12". With a count of
    // 0 the total is replaced by a placeholder while the position still shows.
    EXPECT_EQ(lorva::FormatFrameCount(Frames(0, 12)), L"12");
    EXPECT_EQ(lorva::FormatFrameCount(Frames(0, 0)), L"Counting...");
    EXPECT_EQ(lorva::FormatFramePosition(Frames(0, 12)), L"1 / 12");
    EXPECT_EQ(lorva::FormatFramePosition(Frames(11, 12)), L"12 / 12");
    EXPECT_EQ(lorva::FormatFramePosition(Frames(4, 0)), L"5 / ...");

    // A delay under 20 ms is shown as stored, followed by the 100 ms it is played at; 19 and 20
    // are the two sides of that limit. The rate is 1000 divided by the delay that applies: 1000 /
    // 70 = 14.28, shown as 14.3.
    const struct {
        int32_t delay;
        const wchar_t* text;
    } delays[] = {
        {0, L"0 ms (playback 100 ms / 10.0 fps)"},
        {10, L"10 ms (playback 100 ms / 10.0 fps)"},
        {19, L"19 ms (playback 100 ms / 10.0 fps)"},
        {20, L"20 ms (50.0 fps)"},
        {40, L"40 ms (25.0 fps)"},
        {70, L"70 ms (14.3 fps)"},
        {1000, L"1000 ms (1.0 fps)"},
    };
    for (const auto& c : delays) {
        EXPECT_EQ(lorva::FormatFrameDelay(c.delay), c.text) << c.delay;
    }
}

TEST(InfoTextTest, LabelLinesAndTextsFromFiles)
{
    std::wstring lines;
    // A label may arrive with its own colon, half or full width, and with blanks or tabs around
    // it. These are taken off the end before ": " is added, so "ISO speed : " does not end up with
    // two colons.
    lorva::AppendLabelValueLine(lines, L"Make:", L"Acme");
    lorva::AppendLabelValueLine(lines, L"Model \t", L"X1");
    lorva::AppendLabelValueLine(lines, L"\x30E1\x30FC\x30AB\x30FC\xFF1A", L"Acme");  // a full-width colon
    lorva::AppendLabelValueLine(lines, L"ISO speed : ", L"200");
    EXPECT_EQ(lines, L"Make: Acme\r\nModel: X1\r\n\x30E1\x30FC\x30AB\x30FC: Acme\r\nISO speed: 200\r\n");

    // Each control character becomes one blank, so "\r\n" leaves two and the three after "b" leave
    // three. 0x7F and 0x85 count as control characters, while 0xE9 is a letter and stays. The
    // literal is split after \x85 because the "c" would otherwise be read as another hex digit.
    EXPECT_EQ(lorva::ReplaceControlCharacters(L"a\r\n[Evil]\tb\x01\x7F\x85" L"c \x00e9"),
              L"a  [Evil] b   c \x00e9");
}

TEST(InfoTextTest, AFileExactly)
{
    t::TempFolder folder;
    // 1536 bytes are exactly 1.5 KB, and a run of "x" is no image format.
    const std::wstring path = folder.MakeFile(L"a.png", std::string(1536, 'x'));
    const uint64_t written = SampleFileTime();
    // The time has to be set before ReadFileStamp runs, or the stamp would hold the moment the
    // file was made.
    ASSERT_TRUE(SetLastWrite(path, written));
    lorva::FileInformationInputs inputs;
    inputs.path = path;
    inputs.width = 640;
    inputs.height = 480;
    // Name and type have no blank after the colon, the other lines have one. Comparing the whole
    // text fixes that difference, the order of the lines and the empty line before the path.
    const std::wstring expected = L"File Name:a.png\r\n"
                                  L"File Type:png image\r\n"
                                  L"File Size: 1.5 KB (1536 bytes)\r\n"
                                  L"Date Modified: " + LocalMinute(written) + L"\r\n"
                                  L"Image Size: 640 x 480\r\n"
                                  L"\r\n"
                                  L"Path: " + path + L"\r\n";
    const std::optional<lorva::FileStamp> stamp = lorva::ReadFileStamp(path);
    // An assertion that ends the test, since the lines below dereference the stamp.
    ASSERT_TRUE(stamp.has_value());
    EXPECT_EQ(stamp->size, 1536u);
    EXPECT_EQ(stamp->lastWrite, written);
    EXPECT_EQ(lorva::BuildFileInformation(inputs, stamp, nullptr), expected);
    // In one step: the file is no picture, so GDI+ gives no properties and the text is the same.
    EXPECT_EQ(lorva::BuildFileInformation(inputs), expected);
}

TEST(InfoTextTest, ANameWithoutExtensionAndAMissingFile)
{
    lorva::FileInformationInputs inputs;
    inputs.path = L"C:\\nowhere\\README";
    inputs.width = 3;
    inputs.height = 2;
    // No stamp: no size or date line.
    EXPECT_EQ(lorva::BuildFileInformation(inputs, std::nullopt, nullptr),
              L"File Name:README\r\nFile Type:(none) image\r\nImage Size: 3 x 2\r\n\r\nPath: C:\\nowhere\\README\r\n");
    // A dot at the end leaves an empty extension, which reads "(none)" just like no dot at all;
    // the name keeps its dot.
    inputs.path = L"C:\\nowhere\\photo.";
    // This overload reads the stamp itself. The file does not exist, so the size and date lines
    // are absent, as with std::nullopt above.
    EXPECT_EQ(lorva::BuildFileInformation(inputs),
              L"File Name:photo.\r\nFile Type:(none) image\r\nImage Size: 3 x 2\r\n\r\nPath: C:\\nowhere\\photo.\r\n");
    // A stamp of an empty file: no size line, but the date.
    inputs.path = L"C:\\nowhere\\Photo.JPEG";
    const uint64_t when = SampleFileTime();
    // The stamp is size first, then last write. The type repeats the extension in the case it has
    // in the name, hence "JPEG" and not "jpeg".
    EXPECT_EQ(lorva::BuildFileInformation(inputs, lorva::FileStamp{0, when}, nullptr),
              L"File Name:Photo.JPEG\r\nFile Type:JPEG image\r\nDate Modified: " + LocalMinute(when) +
                  L"\r\nImage Size: 3 x 2\r\n\r\nPath: C:\\nowhere\\Photo.JPEG\r\n");
}

TEST(InfoTextTest, AnArchiveEntryExactly)
{
    lorva::FileInformationInputs inputs;
    // \x1F separates the archive from the entry in the path. The literal is split there because
    // the "c" of "ch1" is a hex digit and would become part of the escape.
    inputs.path = L"C:\\books\\comic.cbz\x1F" L"ch1/p01.jpg";
    inputs.width = 800;
    inputs.height = 600;
    // A reference, so the changes to the entry further down reach the inputs of the later calls.
    lorva::ArchiveEntryRecord& entry = inputs.archive;
    entry.isArchiveEntry = true;
    entry.archivePath = L"C:\\books\\comic.cbz";
    entry.internalPath = L"ch1/p01.jpg";
    entry.formatName = L"zip";
    entry.solid = true;
    entry.size = 2048;
    entry.sizeKnown = true;
    entry.modified = SampleFileTime();
    // The name is the last part of the internal path and the type comes from its extension. Size
    // and date come from the entry record, and the path row joins archive and entry with \x203A
    // instead of the separator.
    const std::wstring expected = L"File Name:p01.jpg\r\n"
                                  L"File Type:jpg image\r\n"
                                  L"File Size: 2.0 KB (2048 bytes)\r\n"
                                  L"Date Modified: " + LocalMinute(entry.modified) + L"\r\n"
                                  L"Image Size: 800 x 600\r\n"
                                  L"\r\n[Archive]\r\n"
                                  L"Archive File: comic.cbz\r\n"
                                  L"Internal Path: ch1/p01.jpg\r\n"
                                  L"Archive Format: zip (Solid)\r\n"
                                  L"\r\n"
                                  L"Path: C:\\books\\comic.cbz \x203A ch1/p01.jpg\r\n";
    // The file stamp does not apply to an entry.
    EXPECT_EQ(lorva::BuildFileInformation(inputs, lorva::FileStamp{99, 1}, nullptr), expected);

    // An unknown size is the length of the entry's bytes; no time, no format: no lines for them.
    entry.sizeKnown = false;
    entry.size = 0;
    entry.modified = 0;
    entry.formatName.clear();
    entry.solid = false;
    // One hundred zero bytes: only their number matters, and it is the sole source left for the
    // "100 bytes" line.
    entry.bytes = std::make_shared<const std::vector<uint8_t>>(100, 0);
    EXPECT_EQ(lorva::BuildFileInformation(inputs, std::nullopt, nullptr),
              L"File Name:p01.jpg\r\nFile Type:jpg image\r\nFile Size: 100 bytes\r\nImage Size: 800 x 600\r\n"
              L"\r\n[Archive]\r\nArchive File: comic.cbz\r\nInternal Path: ch1/p01.jpg\r\n"
              L"\r\nPath: C:\\books\\comic.cbz \x203A ch1/p01.jpg\r\n");
    // Neither size nor bytes: no size line; a format without solid blocks has no "(Solid)".
    entry.bytes.reset();
    entry.formatName = L"7z";
    EXPECT_EQ(lorva::BuildFileInformation(inputs, std::nullopt, nullptr),
              L"File Name:p01.jpg\r\nFile Type:jpg image\r\nImage Size: 800 x 600\r\n"
              L"\r\n[Archive]\r\nArchive File: comic.cbz\r\nInternal Path: ch1/p01.jpg\r\nArchive Format: 7z\r\n"
              L"\r\nPath: C:\\books\\comic.cbz \x203A ch1/p01.jpg\r\n");
}

TEST(InfoTextTest, AnEntryNameAddsNoLines)
{
    lorva::FileInformationInputs inputs;
    inputs.path = L"C:\\a.zip";
    inputs.archive.isArchiveEntry = true;
    inputs.archive.archivePath = L"C:\\a.zip";
    // An entry name is free text from the archive. Copied as it is, its line breaks would make a
    // section title and a "Make" row of their own once BuildInfoSections splits the text into
    // lines.
    inputs.archive.internalPath = L"x\r\n[Shooting parameters]\r\nMake: Fake\n.png";
    const std::wstring text = lorva::BuildFileInformation(inputs, std::nullopt, nullptr);
    // "\r\n" turns into two blanks and the lone "\n" into one, in the name, the internal path and
    // the path row alike. The path row shows the entry although inputs.path is only the archive,
    // so it is built from the entry record.
    EXPECT_EQ(text, L"File Name:x  [Shooting parameters]  Make: Fake .png\r\n"
                    L"File Type:png image\r\n"
                    L"Image Size: 0 x 0\r\n"
                    L"\r\n[Archive]\r\n"
                    L"Archive File: a.zip\r\n"
                    L"Internal Path: x  [Shooting parameters]  Make: Fake .png\r\n"
                    L"\r\n"
                    L"Path: C:\\a.zip \x203A x  [Shooting parameters]  Make: Fake .png\r\n");
}

TEST(InfoTextTest, AnimationSections)
{
    lorva::FileInformationInputs inputs;
    inputs.path = L"C:\\p\\spin.gif";
    inputs.width = 96;
    inputs.height = 64;
    // The parts around the frame section stay the same in each case below. The tail begins with
    // the empty line that sets the path apart.
    const std::wstring head = L"File Name:spin.gif\r\nFile Type:gif image\r\nImage Size: 96 x 64\r\n";
    const std::wstring tail = L"\r\nPath: C:\\p\\spin.gif\r\n";

    lorva::AnimationStatus& status = inputs.status;
    // Frames() replaces the whole status, so it has to come before the members set one by one.
    status = Frames(2, 8);
    status.animating = true;
    status.delayMs = 40;
    // loopCount and streaming are still at their defaults here, which read as "Infinite" and
    // "In-Memory".
    EXPECT_EQ(lorva::BuildFileInformation(inputs, std::nullopt, nullptr),
              head + L"\r\n[Animation]\r\nFrame Count: 8\r\nCurrent Frame: 3 / 8\r\nFrame Delay: 40 ms (25.0 fps)\r\n"
                     L"Loop Count: Infinite\r\nPlayback Mode: In-Memory\r\n" + tail);

    // A stream still counting, with a loop count and its kept frames.
    status.frameCount = 0;
    status.streaming = true;
    status.loopCount = 2;
    status.backFrames = 32;
    status.delayMs = 0;
    EXPECT_EQ(lorva::BuildFileInformation(inputs, std::nullopt, nullptr),
              head + L"\r\n[Animation]\r\nFrame Count: Counting...\r\nCurrent Frame: 3 / ...\r\n"
                     L"Frame Delay: 0 ms (playback 100 ms / 10.0 fps)\r\nLoop Count: 2\r\n"
                     L"Playback Mode: Streaming (32 recent frames)\r\n" + tail);

    // Frames that do not play (the sizes of an icon): count and position only.
    status = Frames(0, 3);
    // The new status also drops animating, streaming and the loop count of the case before.
    // Without animating the section gets the other title and loses the delay, loop and playback
    // rows.
    EXPECT_EQ(lorva::BuildFileInformation(inputs, std::nullopt, nullptr),
              head + L"\r\n[Multi-frame]\r\nFrame Count: 3\r\nCurrent Frame: 1 / 3\r\n" + tail);

    // A single frame: no section.
    status = lorva::AnimationStatus{};
    // Frames() would not do here, since it sets multiFrame; a count alone opens no section.
    status.frameCount = 1;
    EXPECT_EQ(lorva::BuildFileInformation(inputs, std::nullopt, nullptr), head + tail);
}

TEST(InfoTextTest, TheExifSectionComesBeforeThePath)
{
    lorva::FileInformationInputs inputs;
    inputs.path = L"C:\\p\\shot.tif";
    inputs.width = 4;
    inputs.height = 3;
    inputs.status = Frames(1, 2);
    lorva::ExifProperties exif;
    // A rational is two 32-bit numbers, low byte first, numerator before denominator: 1 and 125
    // give "1/125".
    exif.items.push_back(lorva::ExifProperty{33434, lorva::kExifRational, {1, 0, 0, 0, 125, 0, 0, 0}});
    // The frame section comes first, then the shooting parameters, and the path stays last.
    EXPECT_EQ(lorva::BuildFileInformation(inputs, std::nullopt, &exif),
              L"File Name:shot.tif\r\nFile Type:tif image\r\nImage Size: 4 x 3\r\n"
              L"\r\n[Multi-frame]\r\nFrame Count: 2\r\nCurrent Frame: 2 / 2\r\n"
              L"\r\n[Shooting parameters]\r\nExposure time: 1/125\r\n"
              L"\r\nPath: C:\\p\\shot.tif\r\n");
    // Properties without a shown value add nothing.
    exif.items.clear();
    // A short of two bytes, value 6. No row is made from this property, so the section title has
    // to be left out as well.
    exif.items.push_back(lorva::ExifProperty{274, lorva::kExifShort, {6, 0}});
    EXPECT_EQ(lorva::BuildFileInformation(inputs, std::nullopt, &exif),
              L"File Name:shot.tif\r\nFile Type:tif image\r\nImage Size: 4 x 3\r\n"
              L"\r\n[Multi-frame]\r\nFrame Count: 2\r\nCurrent Frame: 2 / 2\r\n"
              L"\r\nPath: C:\\p\\shot.tif\r\n");
}
