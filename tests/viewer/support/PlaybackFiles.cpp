// Fixtures and observations of the playback tests (see PlaybackFiles.h).
#include "viewer/support/PlaybackFiles.h"

#include <cwchar>

#include "codecanim/AnimFileWriters.h"
#include "support/LorvaProcess.h"

namespace lorva::test {

bool WriteGif(const std::wstring& path, const GifShape& shape)
{
    const std::vector<uint8_t> palette = {200, 30, 30, 30, 200, 30, 30, 30, 200, 220, 220, 220};
    std::vector<AnimTest::GifFrame> frames;
    frames.reserve(static_cast<size_t>(shape.frames));
    for (int i = 0; i < shape.frames; ++i) {
        AnimTest::GifFrame frame;
        frame.width = static_cast<uint16_t>(shape.side);
        frame.height = static_cast<uint16_t>(shape.side);
        frame.indices.assign(static_cast<size_t>(shape.side) * shape.side, static_cast<uint8_t>(i % 4));
        frame.delayCs = shape.delayCs;
        frame.disposal = 1;
        frames.push_back(std::move(frame));
    }
    AnimTest::Bytes bytes = AnimTest::MakeGif(static_cast<uint16_t>(shape.side),
                                              static_cast<uint16_t>(shape.side), palette, frames, shape.loops);
    if (shape.commentBytes > 0) {
        // After the header (13 bytes) and the global colour table of 256 entries.
        const size_t headerAndTable = 13 + 768;
        AnimTest::Bytes comment = {0x21, 0xFE};
        comment.reserve(static_cast<size_t>(shape.commentBytes + shape.commentBytes / 255 + 4));
        for (uint64_t left = shape.commentBytes; left > 0;) {
            const uint8_t block = static_cast<uint8_t>(left < 255 ? left : 255);
            comment.push_back(block);
            comment.insert(comment.end(), block, static_cast<uint8_t>('c'));
            left -= block;
        }
        comment.push_back(0);
        bytes.insert(bytes.begin() + headerAndTable, comment.begin(), comment.end());
    }
    return AnimTest::WriteFileBytes(path, bytes);
}

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

bool WriteIcon(const std::wstring& path, const std::vector<int>& sides)
{
    std::vector<std::vector<uint8_t>> images;
    for (int side : sides) {
        if (side < 1 || side > 255) {
            return false;
        }
        const uint32_t n = static_cast<uint32_t>(side);
        std::vector<uint8_t> bmp;
        Put32(bmp, 40);
        Put32(bmp, n);
        Put32(bmp, n * 2);  // colour rows and mask rows
        Put16(bmp, 1);
        Put16(bmp, 32);
        for (int i = 0; i < 6; ++i) {
            Put32(bmp, 0);
        }
        for (uint32_t i = 0; i < n * n; ++i) {
            Put32(bmp, 0xFF000000u | (n * 0x010203u));  // opaque, a colour per size
        }
        bmp.insert(bmp.end(), static_cast<size_t>((n + 31) / 32 * 4) * n, 0);  // AND mask: all shown
        images.push_back(std::move(bmp));
    }
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);
    Put16(file, static_cast<uint32_t>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        file.push_back(static_cast<uint8_t>(sides[i]));
        file.push_back(static_cast<uint8_t>(sides[i]));
        file.push_back(0);
        file.push_back(0);
        Put16(file, 1);
        Put16(file, 32);
        Put32(file, static_cast<uint32_t>(images[i].size()));
        Put32(file, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (const std::vector<uint8_t>& image : images) {
        file.insert(file.end(), image.begin(), image.end());
    }
    return AnimTest::WriteFileBytes(path, file);
}

std::optional<TitleFrame> FrameInTitle(const std::wstring& title)
{
    const size_t open = title.find(L"  |  [");
    if (open == std::wstring::npos) {
        return std::nullopt;
    }
    const wchar_t* p = title.c_str() + open + 6;
    wchar_t* end = nullptr;
    TitleFrame frame;
    frame.position = std::wcstoull(p, &end, 10);
    if (end == p || *end != L'/') {
        return std::nullopt;
    }
    p = end + 1;
    if (std::wcsncmp(p, L"...]", 4) == 0) {
        return frame;
    }
    frame.count = std::wcstoull(p, &end, 10);
    if (end == p || *end != L']') {
        return std::nullopt;
    }
    return frame;
}

std::optional<TitleFrame> FrameOfWindow(HWND window)
{
    return FrameInTitle(WindowTitle(window));
}

bool PollUntil(const std::function<bool()>& done, DWORD timeoutMs)
{
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= until) {
            return false;
        }
        Sleep(2);
    }
    return true;
}

bool RecordFramesUntil(HWND window, std::vector<uint64_t>& seen, const FramesDone& done, DWORD timeoutMs)
{
    ULONGLONG lastChange = GetTickCount64();
    return PollUntil(
        [&] {
            if (std::optional<TitleFrame> frame = FrameOfWindow(window)) {
                if (seen.empty() || seen.back() != frame->position) {
                    seen.push_back(frame->position);
                    lastChange = GetTickCount64();
                }
            }
            return done(seen, GetTickCount64() - lastChange);
        },
        timeoutMs);
}

bool FrameStaysFor(HWND window, DWORD ms)
{
    const std::optional<TitleFrame> start = FrameOfWindow(window);
    if (!start) {
        return false;
    }
    const bool changed = PollUntil([&] { return FrameOfWindow(window) != start; }, ms);
    return !changed;
}

int CountWraps(const std::vector<uint64_t>& seen)
{
    int wraps = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        if (seen[i] < seen[i - 1]) {
            ++wraps;
        }
    }
    return wraps;
}

}  // namespace lorva::test
