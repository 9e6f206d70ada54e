// Fixtures and observations of the playback tests (see PlaybackFiles.h).
#include "viewer/support/PlaybackFiles.h"

#include <cwchar>

#include "support/GifWriter.h"
#include "support/IcoWriter.h"
#include "support/LorvaProcess.h"
#include "support/TempFolder.h"

namespace lorva::test {

// The side is narrowed to 16 bits for the headers but used whole for the index count, so it must
// fit in 16 bits for the two to agree. Neighbouring frames differ in colour, while frames 0 and 4
// look the same.
bool WriteGif(const std::wstring& path, const GifShape& shape)
{
    const std::vector<uint8_t> palette = {200, 30, 30, 30, 200, 30, 30, 30, 200, 220, 220, 220};
    std::vector<GifFrame> frames;
    frames.reserve(static_cast<size_t>(shape.frames));
    for (int i = 0; i < shape.frames; ++i) {
        GifFrame frame;
        frame.width = static_cast<uint16_t>(shape.side);
        frame.height = static_cast<uint16_t>(shape.side);
        frame.indices.assign(static_cast<size_t>(shape.side) * shape.side, static_cast<uint8_t>(i % 4));
        frame.delayCs = shape.delayCs;
        frame.disposal = 1;
        frames.push_back(std::move(frame));
    }
    const uint16_t side = static_cast<uint16_t>(shape.side);
    return WriteFileBytes(path, MakeGif(side, side, palette, frames, {shape.loops, shape.commentBytes}));
}

// One side outside 1..255 fails the whole call before anything is written.
bool WriteIcon(const std::wstring& path, const std::vector<int>& sides)
{
    std::vector<IcoImage> images;
    for (int side : sides) {
        if (side < 1 || side > 255) {
            return false;
        }
        const uint32_t n = static_cast<uint32_t>(side);
        // Side 16 gives 0xFF102030, which the loop below stores lowest byte first as 30 20 10 FF,
        // the BGRA order.
        const uint32_t colour = 0xFF000000u | (n * 0x010203u);  // opaque, a colour per size
        IcoImage image{n, n, {}, {}};
        image.bgra.reserve(static_cast<size_t>(n) * n * 4);
        for (uint32_t i = 0; i < n * n; ++i) {
            for (int shift = 0; shift < 32; shift += 8) {
                image.bgra.push_back(static_cast<uint8_t>(colour >> shift));
            }
        }
        images.push_back(std::move(image));
    }
    return WriteFileBytes(path, MakeIco(images));
}

// Reads "  |  [3/12]" as position 3, count 12, and "  |  [3/...]" as position 3, count 0. Text
// that fits neither form gives nullopt.
std::optional<TitleFrame> FrameInTitle(const std::wstring& title)
{
    const size_t open = title.find(L"  |  [");
    if (open == std::wstring::npos) {
        return std::nullopt;
    }
    // The separator is six characters long, so this points at the first digit.
    const wchar_t* p = title.c_str() + open + 6;
    wchar_t* end = nullptr;
    TitleFrame frame;
    frame.position = std::wcstoull(p, &end, 10);
    // wcstoull leaves end at p when it finds no number, which tells a missing number from a real
    // 0.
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

// A title without a frame part records nothing, yet done is still asked on each poll, so it can
// end the wait on idle time alone. Positions that come and go between two polls are missed.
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
    // The whole optional is compared, so a changed count or a vanished frame part also ends the
    // wait as a change.
    const bool changed = PollUntil([&] { return FrameOfWindow(window) != start; }, ms);
    return !changed;
}

int CountWraps(const std::vector<uint64_t>& seen)
{
    int wraps = 0;
    for (size_t i = 1; i < seen.size(); ++i) {
        // Positions 1, 2, 3, 1, 2 count as one wrap; equal neighbours count as none.
        if (seen[i] < seen[i - 1]) {
            ++wraps;
        }
    }
    return wraps;
}

}  // namespace lorva::test
