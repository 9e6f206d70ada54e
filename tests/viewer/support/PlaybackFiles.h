// Fixtures and observations of the playback tests: GIF files written here, the frame position read
// from the viewer's title, and polling of the title over time.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/Polling.h"

namespace lorva::test {

struct GifShape {
    int frames = 2;
    int side = 4;           // square frames of side x side pixels
    uint16_t delayCs = 0;   // every frame's delay, hundredths of a second
    int loops = 0;          // NETSCAPE loop value; -1 writes no NETSCAPE block
    uint64_t commentBytes = 0;  // a comment extension of this many bytes before the first frame
};

// Writes the GIF; frame i is filled with one of four colours (i mod 4).
bool WriteGif(const std::wstring& path, const GifShape& shape);

// Writes an icon with one square 32-bit picture per side (each below 256), in that order.
bool WriteIcon(const std::wstring& path, const std::vector<int>& sides);

// The "[k/N]" part of a title: k from 1, N 0 while the count is shown as "...".
struct TitleFrame {
    uint64_t position = 0;
    uint64_t count = 0;
    bool operator==(const TitleFrame&) const = default;
};
std::optional<TitleFrame> FrameInTitle(const std::wstring& title);
std::optional<TitleFrame> FrameOfWindow(HWND window);


// Records the frame positions shown in the title (each change once) until `done` holds or `timeoutMs`
// passes; `done` gets the positions so far and the milliseconds since the last change. False on time-out.
using FramesDone = std::function<bool(const std::vector<uint64_t>& seen, ULONGLONG sinceChangeMs)>;
bool RecordFramesUntil(HWND window, std::vector<uint64_t>& seen, const FramesDone& done, DWORD timeoutMs = 20000);

// True when the title keeps its frame position for `ms` milliseconds.
bool FrameStaysFor(HWND window, DWORD ms);

// How often the recorded positions went down (a new pass, or a step back).
int CountWraps(const std::vector<uint64_t>& seen);

}  // namespace lorva::test
