// Test access to the animation exports of build/bin/image.dll.
#pragma once
#include <windows.h>
#include <wincodec.h>

#include <cstdint>
#include <string>
#include <vector>

namespace AnimTest {

using Bytes = std::vector<uint8_t>;

struct Info {
    uint32_t width, height, loopCount, frameCount;
};

struct AnimApi {
    void* (*open)(const wchar_t*, Info*) = nullptr;
    void* (*openMemory)(const uint8_t*, uint32_t, Info*) = nullptr;
    int (*next)(void*, uint8_t*, uint32_t, int32_t*) = nullptr;
    int (*reset)(void*) = nullptr;
    void (*close)(void*) = nullptr;
};

const AnimApi& Api();

struct Frame {
    std::vector<uint8_t> bgra;
    int32_t delayMs = -1;
};

// Every frame the handle yields until the end (at most `limit`), starting where the handle stands.
std::vector<Frame> ReadAll(void* handle, const Info& info, size_t limit = 100000);

// Every frame of a file in memory, with its info; no frames when the library refuses it.
std::vector<Frame> DecodeMemory(const std::vector<uint8_t>& file, Info* info);

// Closes an animation handle at scope end.
struct AnimHandle {
    void* h = nullptr;
    ~AnimHandle()
    {
        if (h) Api().close(h);
    }
};

}  // namespace AnimTest
