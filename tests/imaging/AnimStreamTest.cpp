// The streaming session against a scripted decoder: window sizes, the producer's pass and loop handling,
// waits, stepping back, stopping during a decode, the GIF frame counter, and the current image's frame
// stepping over a stream and over a frame list.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

#include "imaging/AnimStreamSession.h"
#include "imaging/CurrentImage.h"

using namespace lorva;

namespace {

// Lies between 0x8000 and 0xBFFF, the range Windows leaves to applications, so no system message
// can be counted as a notification by mistake.
constexpr UINT kNotifyMessage = 0xBB21;

// An animation of `frames` frames per pass; each frame is filled with the byte (index + 1).
struct ScriptedDecoder {
    uint32_t frames = 3;
    uint32_t position = 0;        // index of the next frame to decode
    // Frame i gets the delay delayBase + i, so with the default the frames carry 10, 11, 12 and so
    // on, and a delay tells which frame it belongs to.
    int32_t delayBase = 10;
    DWORD decodeSleepMs = 0;
    // The tests create it as a manual-reset event: once set it stays set, so one SetEvent releases
    // the held decode and lets the later ones pass without waiting.
    HANDLE gate = nullptr;        // when set, every decode waits for it
    bool failAfterGate = false;   // the gated decode fails instead of giving a frame
    bool resetWorks = true;
    // Atomic because the session's producer thread decodes and resets while the test thread reads
    // these. The plain settings above are changed only before Start or after the producer has
    // reported its end.
    std::atomic<int> closes{0};
    std::atomic<int> decodes{0};
    std::atomic<int> resets{0};
    std::atomic<bool> inDecode{false};
};

ScriptedDecoder* From(IAnimDecoder* handle)
{
    // The session treats the handle as opaque and just hands it back to the callbacks, so a
    // pointer to the script can stand in for a real decoder.
    return reinterpret_cast<ScriptedDecoder*>(handle);
}

int __cdecl ScriptedNext(IAnimDecoder* handle, uint8_t* canvas, uint32_t bytes, int32_t* delay)
{
    ScriptedDecoder* d = From(handle);
    // Raised before the gate, so a test can see that a decode is being held there, and lowered
    // again before any of the returns below.
    d->inDecode = true;
    ++d->decodes;
    if (d->gate)
        WaitForSingleObject(d->gate, INFINITE);
    if (d->decodeSleepMs)
        Sleep(d->decodeSleepMs);
    d->inDecode = false;
    if (d->failAfterGate && d->gate)
        return 0;
    // The end of a pass and a failed decode both give 0, so the return value alone can't tell them
    // apart. The position stays at the end until a reset, and further calls keep giving 0.
    if (d->position >= d->frames)
        return 0;
    // Counting from 1 keeps frame 0 distinct from a zeroed buffer: frame 2 is filled with 3. The
    // loop below then sets each fourth byte, the alpha, to 255 so that the frame is opaque.
    memset(canvas, static_cast<int>(d->position + 1), bytes);
    for (uint32_t i = 3; i < bytes; i += 4)
        canvas[i] = 255;
    *delay = d->delayBase + static_cast<int32_t>(d->position);
    ++d->position;
    return 1;
}

int __cdecl ScriptedReset(IAnimDecoder* handle)
{
    ScriptedDecoder* d = From(handle);
    // Counted before the refusal below, so an attempt to rewind shows up even when it fails.
    ++d->resets;
    if (!d->resetWorks)
        return 0;
    d->position = 0;
    return 1;
}

void __cdecl ScriptedClose(IAnimDecoder* handle)
{
    ++From(handle)->closes;
}

// The order is next, reset, close. The tests pass this table to Start together with a handle.
const AnimStreamCallbacks kCalls{ScriptedNext, ScriptedReset, ScriptedClose};

IAnimDecoder* Handle(ScriptedDecoder& d)
{
    return reinterpret_cast<IAnimDecoder*>(&d);
}

// The first `count` frames as the loader would hand them over, the decoder positioned after them.
std::vector<ImageFrame> Initial(ScriptedDecoder& d, int32_t w, int32_t h, uint32_t count)
{
    std::vector<ImageFrame> frames;
    for (uint32_t i = 0; i < count; ++i) {
        ImageFrame f;
        f.width = w;
        f.height = h;
        f.delayMs = d.delayBase + static_cast<int32_t>(i);
        // The same bytes and delay that ScriptedNext would produce for frame i, so frame 0
        // compares equal whether it came from here or from the decoder after a rewind.
        f.pixels.assign(static_cast<size_t>(w) * h * 4, static_cast<uint8_t>(i + 1));
        for (size_t p = 3; p < f.pixels.size(); p += 4)
            f.pixels[p] = 255;
        frames.push_back(std::move(f));
    }
    // With count 1 the first scripted decode gives frame 1, filled with 2. With count equal to the
    // script's frames, the first decode already reports the end.
    d.position = count;
    return frames;
}

// A message-only window that counts the session's notifications.
class NotifyWindow {
public:
    NotifyWindow()
    {
        // The system class STATIC saves registering a window class, and HWND_MESSAGE makes a
        // window that is never shown but can still receive posted messages.
        window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    }
    ~NotifyWindow()
    {
        if (window_)
            DestroyWindow(window_);
    }
    HWND Get() const { return window_; }
    int Drain()
    {
        int count = 0;
        MSG msg;
        // PeekMessageW reaches only windows of the calling thread, so draining must happen on the
        // thread that made the window. PM_REMOVE takes the message off the queue so it is counted
        // once.
        while (PeekMessageW(&msg, window_, kNotifyMessage, kNotifyMessage, PM_REMOVE))
            ++count;
        return count;
    }
    // Pumps until at least `want` notifications arrived or the time is up; the count seen.
    int WaitFor(int want, DWORD timeoutMs = 3000)
    {
        // One drain can take several messages, so the result may be above `want`; after a timeout
        // it is below. Tests that need an exact number therefore compare with equality.
        int seen = 0;
        const ULONGLONG until = GetTickCount64() + timeoutMs;
        while (seen < want && GetTickCount64() < until) {
            seen += Drain();
            if (seen < want)
                Sleep(5);
        }
        return seen;
    }

private:
    HWND window_ = nullptr;
};

// Polls for something that another thread brings about. The condition is tested before the clock,
// so one that already holds succeeds even with a timeout of 0.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000)
{
    const ULONGLONG until = GetTickCount64() + timeoutMs;
    while (!done()) {
        if (GetTickCount64() >= until)
            return false;
        Sleep(2);
    }
    return true;
}

struct Taken {
    bool ok = false;
    int code = -1;
    bool wrapped = false;
    ImageFrame frame;
};

// Bundles the outputs of TakeNextFrame so that a test can check them together. Waiting is the
// default; passing false for `wait` asks for an immediate answer.
Taken Take(AnimStreamSession& s, bool stopAtLoopEnd, bool wait = true)
{
    Taken t;
    t.ok = s.TakeNextFrame(t.frame, stopAtLoopEnd, wait, &t.wrapped, &t.code);
    return t;
}

} // namespace

TEST(StreamWindowTest, SizesFollowTheFrameSizeAtTheirEdges)
{
    struct Case {
        uint64_t frameBytes;
        uint64_t capacity, ahead, back;
    };
    // The budget is 128 MiB. Capacity is the budget divided by the frame size, kept within 4 to
    // 32. Half of it, at most 4, is read ahead, one slot holds the current frame, and the rest
    // stays behind. For budget / 6 that is 6 slots: 3 ahead, 1 current, 2 back. Shifts and sizes
    // are 64-bit, because the last row's 4 GiB would not fit in 32 bits.
    const uint64_t budget = 134217728;
    const Case cases[] = {
        {40ull << 20, 4, 2, 1},         // above the budget's quarter: the floor of 4
        {budget / 4, 4, 2, 1},
        {budget / 5 + 1, 4, 2, 1},      // just too big for 5
        {budget / 5, 5, 2, 2},
        {budget / 6, 6, 3, 2},
        {budget / 7, 7, 3, 3},
        {budget / 8 + 1, 7, 3, 3},
        {budget / 8, 8, 4, 3},
        {budget / 31, 31, 4, 26},
        {budget / 32, 32, 4, 27},
        {budget / 33, 32, 4, 27},       // capped at 32
        {4, 32, 4, 27},
        {1ull << 32, 4, 2, 1},
    };
    for (const Case& c : cases) {
        const StreamWindow w = StreamWindowForFrameBytes(c.frameBytes);
        EXPECT_EQ(w.capacity, c.capacity) << c.frameBytes;
        EXPECT_EQ(w.ahead, c.ahead) << c.frameBytes;
        EXPECT_EQ(w.back, c.back) << c.frameBytes;
    }
}

TEST(AnimStreamTest, StartRefusesBadArgumentsAndLeavesTheHandleToTheCaller)
{
    ScriptedDecoder d;
    std::vector<ImageFrame> none;
    std::vector<ImageFrame> good = Initial(d, 4, 4, 1);
    // Five wide where the session below is told four, so none of these frames matches the canvas.
    std::vector<ImageFrame> wrongSize = Initial(d, 5, 4, 2);
    AnimStreamCallbacks noReset = kCalls;
    noReset.reset = nullptr;
    {
        // The inner scope destroys the session before the counters are checked, so a close made by
        // its destructor would be caught as well.
        AnimStreamSession s;
        // After the callbacks come width, height, loop count, the known total (0 when unknown),
        // the path and switch for the GIF counter, and the initial frames. Each call here spoils
        // one of these or the handle and callbacks before them.
        EXPECT_FALSE(s.Start(nullptr, kCalls, 4, 4, 0, 3, L"", false, good));
        EXPECT_FALSE(s.Start(Handle(d), noReset, 4, 4, 0, 3, L"", false, good));
        EXPECT_FALSE(s.Start(Handle(d), kCalls, 0, 4, 0, 3, L"", false, good));
        EXPECT_FALSE(s.Start(Handle(d), kCalls, 4, -1, 0, 3, L"", false, good));
        EXPECT_FALSE(s.Start(Handle(d), kCalls, 4, 4, 0, 3, L"", false, none));
        // Every initial frame has another size: nothing to play.
        EXPECT_FALSE(s.Start(Handle(d), kCalls, 4, 4, 0, 3, L"", false, wrongSize));
        EXPECT_EQ(good.size(), 1u);
        EXPECT_FALSE(good[0].pixels.empty()) << "a refused start moves no frame";
    }
    EXPECT_EQ(d.closes.load(), 0);
    EXPECT_EQ(d.decodes.load(), 0);
}

TEST(AnimStreamTest, OneFrameStreamFailsAtTheSecondDecodeAndNotifies)
{
    NotifyWindow window;
    ASSERT_NE(window.Get(), nullptr);
    ScriptedDecoder d;
    // The one frame is already handed over by Initial, so the first scripted decode finds the
    // position at 1 of 1 and reports the end.
    d.frames = 1;
    // Holds the producer until SetNotify has been called. Without it the end could be reached
    // before there was a window to tell.
    d.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<ImageFrame> initial = Initial(d, 4, 4, 1);
    AnimStreamSession s;
    ASSERT_TRUE(s.Start(Handle(d), kCalls, 4, 4, 0, 0, L"", false, initial));
    s.SetNotify(window.Get(), kNotifyMessage);
    SetEvent(d.gate);
    EXPECT_EQ(window.WaitFor(1), 1);
    EXPECT_EQ(d.resets.load(), 0) << "reset is not tried after a single frame";
    // Start was given a total of 0, so the 1 was learned from the decode that found no second
    // frame.
    EXPECT_EQ(s.TotalFrames(), 1u);
    EXPECT_FALSE(s.IsMultiFrame());
    Taken t = Take(s, false);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.code, FrameStepEnd);
    ImageFrame current;
    // The end of the stream does not take the current frame away; it can be copied until Stop.
    ASSERT_TRUE(s.CopyCurrentFrame(current));
    EXPECT_EQ(current.pixels[0], 1);
    s.Stop();
    EXPECT_EQ(d.closes.load(), 1);
    // Closed only after Stop, since the producer may be waiting on the event until then.
    CloseHandle(d.gate);
}

TEST(AnimStreamTest, PassesWrapAtTheLoopEndAndStopAtLoopEndConsumesNothing)
{
    NotifyWindow window;
    ScriptedDecoder d;
    d.frames = 3;
    d.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<ImageFrame> initial = Initial(d, 3, 2, 1);
    AnimStreamSession s;
    ASSERT_TRUE(s.Start(Handle(d), kCalls, 3, 2, 2, 0, L"", false, initial));
    s.SetNotify(window.Get(), kNotifyMessage);
    SetEvent(d.gate);
    EXPECT_EQ(s.LoopCount(), 2u);
    EXPECT_TRUE(s.IsMultiFrame());

    // Frame 0 is current from Start on, so the first take gives frame 1, with delay 11 and bytes
    // of 2, and the second gives frame 2, with delay 12 and bytes of 3.
    for (uint64_t index = 1; index <= 2; ++index) {
        Taken t = Take(s, true);
        ASSERT_TRUE(t.ok) << index;
        EXPECT_EQ(t.code, FrameStepOk);
        EXPECT_FALSE(t.wrapped);
        EXPECT_EQ(s.CurrentIndex(), index);
        EXPECT_EQ(t.frame.delayMs, 10 + static_cast<int32_t>(index));
        EXPECT_EQ(t.frame.pixels.size(), 3u * 2 * 4);
        // Byte 5 is the green of the second pixel. Byte 3 or 7 would be an alpha and 255 in any
        // frame.
        EXPECT_EQ(t.frame.pixels[5], index + 1);
    }
    // The producer has reset and queued frame 0 of the next pass.
    EXPECT_TRUE(WaitUntil([&] { return d.resets.load() >= 1; }));
    // Asked to stop at the loop end, the session reports the wrap but refuses the step. Frame 0 of
    // the next pass stays queued, which is why the take below, without that request, receives it.
    Taken atEnd = Take(s, true);
    EXPECT_FALSE(atEnd.ok);
    EXPECT_EQ(atEnd.code, FrameStepEnd);
    EXPECT_TRUE(atEnd.wrapped);
    EXPECT_EQ(s.CurrentIndex(), 2u) << "nothing consumed";
    EXPECT_EQ(s.TotalFrames(), 3u);

    Taken wrapped = Take(s, false);
    ASSERT_TRUE(wrapped.ok);
    EXPECT_TRUE(wrapped.wrapped);
    EXPECT_EQ(s.CurrentIndex(), 0u);
    EXPECT_EQ(wrapped.frame.pixels[0], 1);
    // At least one rather than exactly one, because the producer runs ahead and may have announced
    // more by now.
    EXPECT_GE(window.WaitFor(1), 1) << "the new pass was announced";

    // Many more passes keep the order and never exceed the window.
    for (int i = 0; i < 30; ++i) {
        // The step at i = 0 goes to frame 1 and the one at i = 2 wraps to frame 0. Thirty steps
        // make ten more passes although the loop count is 2: the session reports that count, and
        // whoever takes the frames has to apply it.
        Taken t = Take(s, false);
        ASSERT_TRUE(t.ok) << i;
        EXPECT_EQ(s.CurrentIndex(), static_cast<uint64_t>((i + 1) % 3));
        EXPECT_EQ(t.wrapped, (i + 1) % 3 == 0);
    }
    s.Stop();
    EXPECT_EQ(d.closes.load(), 1);
    CloseHandle(d.gate);
}

TEST(AnimStreamTest, EndsWhenTheDecoderCannotRewind)
{
    NotifyWindow window;
    ScriptedDecoder d;
    d.frames = 2;
    // After frame 1 the decoder reports the end and then refuses to rewind, so the session has two
    // frames and no second pass.
    d.resetWorks = false;
    d.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<ImageFrame> initial = Initial(d, 2, 2, 1);
    AnimStreamSession s;
    ASSERT_TRUE(s.Start(Handle(d), kCalls, 2, 2, 0, 0, L"", false, initial));
    s.SetNotify(window.Get(), kNotifyMessage);
    SetEvent(d.gate);
    // Frame 1 was queued before the end was found, so it is still delivered. Only the take after
    // it gets FrameStepEnd.
    EXPECT_TRUE(Take(s, false).ok);
    EXPECT_EQ(window.WaitFor(1), 1);
    Taken t = Take(s, false);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.code, FrameStepEnd);
    EXPECT_TRUE(s.IsMultiFrame());
    EXPECT_EQ(s.TotalFrames(), 2u);

    // A restart rewinds and plays again with a new producer.
    d.resetWorks = true;
    ImageFrame first;
    // Gives frame 0 back and makes it current, so the next take must wait for the new producer to
    // deliver frame 1.
    ASSERT_TRUE(s.Restart(first));
    EXPECT_EQ(first.pixels[0], 1);
    EXPECT_EQ(s.CurrentIndex(), 0u);
    Taken again = Take(s, false);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(s.CurrentIndex(), 1u);
    s.Stop();
    CloseHandle(d.gate);
}

TEST(AnimStreamTest, SlowProducerGivesNotReady)
{
    ScriptedDecoder d;
    d.frames = 5;
    d.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<ImageFrame> initial = Initial(d, 2, 2, 1);
    AnimStreamSession s;
    ASSERT_TRUE(s.Start(Handle(d), kCalls, 2, 2, 0, 5, L"", false, initial));

    // The closed gate keeps frame 1 from arriving. Without waiting the answer comes at once, and
    // it is NotReady rather than End because the stream may still deliver.
    Taken quick = Take(s, false, false);
    EXPECT_FALSE(quick.ok);
    EXPECT_EQ(quick.code, FrameStepNotReady);

    const ULONGLONG before = GetTickCount64();
    Taken waited = Take(s, false, true);
    const ULONGLONG elapsed = GetTickCount64() - before;
    EXPECT_FALSE(waited.ok);
    EXPECT_EQ(waited.code, FrameStepNotReady);
    // A waiting take gives up after a limited time. The bounds are wide so that the coarse tick
    // count and a busy machine don't fail the test, while a take that returns at once or hangs on
    // does.
    EXPECT_GE(elapsed, 400u);
    EXPECT_LT(elapsed, 2500u);
    EXPECT_EQ(s.CurrentIndex(), 0u);

    SetEvent(d.gate);
    // The two refused takes changed nothing, so this one simply receives frame 1 once the decode
    // has passed the gate.
    Taken later = Take(s, false, true);
    EXPECT_TRUE(later.ok);
    EXPECT_EQ(later.code, FrameStepOk);
    s.Stop();
    CloseHandle(d.gate);
}

TEST(AnimStreamTest, StopDuringADecodeWaitsForItClosesOnceAndPostsNothing)
{
    NotifyWindow window;
    ScriptedDecoder d;
    d.frames = 4;
    d.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    d.failAfterGate = true;   // the interrupted decode ends the pass, which would notify
    std::vector<ImageFrame> initial = Initial(d, 2, 2, 2);
    AnimStreamSession s;
    ASSERT_TRUE(s.Start(Handle(d), kCalls, 2, 2, 0, 4, L"", false, initial));
    s.SetNotify(window.Get(), kNotifyMessage);
    // Stop must be called while a decode is running; calling it earlier might find the producer
    // not yet inside one, and the test would prove nothing.
    ASSERT_TRUE(WaitUntil([&] { return d.inDecode.load(); }));

    // Stop blocks this thread until the decode returns, so another thread has to open the gate.
    // Opening it here beforehand would let the decode finish too early.
    std::thread opener([&] {
        Sleep(200);
        SetEvent(d.gate);
    });
    const ULONGLONG before = GetTickCount64();
    s.Stop();
    const ULONGLONG elapsed = GetTickCount64() - before;
    opener.join();
    // The gate opens after about 200 ms; 150 leaves room for the coarse clock and for the opener
    // starting its sleep before `before` was read.
    EXPECT_GE(elapsed, 150u) << "Stop returned before the decode was done";
    EXPECT_FALSE(d.inDecode.load());
    EXPECT_EQ(d.closes.load(), 1);
    s.Stop();
    EXPECT_EQ(d.closes.load(), 1) << "Stop is idempotent";
    // Gives a message posted late the time to arrive before the queue is checked.
    Sleep(50);
    EXPECT_EQ(window.Drain(), 0);
    ImageFrame none;
    EXPECT_FALSE(s.CopyCurrentFrame(none));
    int code = -1;
    // A stopped session answers as one that has ended, and it accepts a null pointer for the wrap
    // flag.
    EXPECT_FALSE(s.TakeNextFrame(none, false, false, nullptr, &code));
    EXPECT_EQ(code, FrameStepEnd);
    CloseHandle(d.gate);
}

TEST(AnimStreamTest, LargeFramesKeepOneFrameBehind)
{
    // 3000 x 2300 x 4 bytes: capacity 4, ahead 2, back 1.
    const int32_t w = 3000, h = 2300;
    ScriptedDecoder d;
    d.frames = 6;
    std::vector<ImageFrame> initial = Initial(d, w, h, 1);
    AnimStreamSession s;
    ASSERT_TRUE(s.Start(Handle(d), kCalls, w, h, 0, 6, L"", false, initial));
    // A frame takes 27,600,000 bytes, which goes 4.86 times into 128 MiB. That makes 4 slots: 2
    // ahead, the current one and 1 behind.
    EXPECT_EQ(s.Capacity(), 4u);
    EXPECT_EQ(s.Ahead(), 2u);
    EXPECT_EQ(s.Back(), 1u);

    ImageFrame out;
    int code = -1;
    EXPECT_FALSE(s.CanStepBack());
    // Nothing precedes frame 0 of the first pass, which has its own code. WindowExhausted below
    // means that earlier frames existed but are no longer kept.
    EXPECT_FALSE(s.StepBack(out, &code));
    EXPECT_EQ(code, FrameStepAtFirstFrame);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Take(s, false).ok) << i;
    EXPECT_EQ(s.CurrentIndex(), 3u);
    EXPECT_TRUE(s.CanStepBack());
    // From frame 3 only frame 2 is still held, so one step back works and the next, to frame 1, is
    // refused.
    ASSERT_TRUE(s.StepBack(out, &code));
    EXPECT_EQ(code, FrameStepOk);
    EXPECT_EQ(s.CurrentIndex(), 2u);
    // The red byte of the last pixel; frame 2 is filled with 3. Looking at the far end also
    // catches a frame that was copied only in part.
    EXPECT_EQ(out.pixels[out.pixels.size() - 2], 3);
    EXPECT_FALSE(s.StepBack(out, &code));
    EXPECT_EQ(code, FrameStepWindowExhausted);
    // Forward again from the stepped-back frame.
    ASSERT_TRUE(Take(s, false).ok);
    EXPECT_EQ(s.CurrentIndex(), 3u);
    s.Stop();
}

namespace {

// A GIF's block structure, enough for the frame counter (the image data is not valid LZW).
std::vector<uint8_t> GifSkeleton(int frames, bool globalTable, bool localTables)
{
    // Signature, a 2 x 2 screen with little-endian sizes, then the flags. In 0x81 the top bit
    // announces a global colour table and the low three bits, 1, give it 2^(1+1) = 4 entries of 3
    // bytes, the 12 bytes added below.
    std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0,
                              static_cast<uint8_t>(globalTable ? 0x81 : 0x00), 0, 0};
    if (globalTable)
        g.insert(g.end(), 12, 0x11);   // 4 entries
    // The looping extension with its count at 0. It is no frame, so a counter has to skip it by
    // its block lengths.
    const uint8_t netscape[] = {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0',
                                3, 1, 0, 0, 0};
    g.insert(g.end(), std::begin(netscape), std::end(netscape));
    for (int i = 0; i < frames; ++i) {
        const uint8_t control[] = {0x21, 0xF9, 4, 0, 5, 0, 0, 0};
        g.insert(g.end(), std::begin(control), std::end(control));
        // An image descriptor for the whole 2 x 2 canvas. The flag 0x80 announces a local colour
        // table of 2 entries, 6 bytes, which must be skipped before the image data.
        g.insert(g.end(), {0x2C, 0, 0, 0, 0, 2, 0, 2, 0, static_cast<uint8_t>(localTables ? 0x80 : 0)});
        if (localTables)
            g.insert(g.end(), 6, 0x2C);   // 2 entries that look like descriptors
        // The code size, then a 3-byte block holding the markers for an image, an extension and
        // the trailer, then the terminator. Searching for marker bytes instead of following the
        // lengths would count too many frames or stop early.
        g.insert(g.end(), {2, 3, 0x2C, 0x21, 0x3B, 0});
    }
    g.push_back(0x3B);
    return g;
}

std::wstring WriteTemp(const wchar_t* name, const std::vector<uint8_t>& bytes)
{
    wchar_t dir[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, dir);
    // GetTempPathW ends its result with a backslash, so the name can follow directly.
    // CREATE_ALWAYS replaces a file left by an earlier run; the caller deletes it.
    std::wstring path = std::wstring(dir) + name;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD wrote = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
    CloseHandle(file);
    return path;
}

} // namespace

TEST(AnimStreamTest, GifCounterFindsTheTotal)
{
    struct Case {
        const wchar_t* name;
        int frames;
        bool global, local;
    };
    const Case cases[] = {{L"lorva-count-a.gif", 7, true, false}, {L"lorva-count-b.gif", 3, false, true}};
    for (const Case& c : cases) {
        const std::wstring path = WriteTemp(c.name, GifSkeleton(c.frames, c.global, c.local));
        NotifyWindow window;
        ScriptedDecoder d;
        // Far from the 7 and 3 frames of the files, so the right total can only have come from
        // counting the file.
        d.frames = 100;
        d.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);   // the producer never reaches the end
        std::vector<ImageFrame> initial = Initial(d, 2, 2, 1);
        AnimStreamSession s;
        ASSERT_TRUE(s.Start(Handle(d), kCalls, 2, 2, 0, 0, path, true, initial));
        s.SetNotify(window.Get(), kNotifyMessage);
        EXPECT_TRUE(s.IsMultiFrame());
        ASSERT_TRUE(WaitUntil([&] { return s.CountSettled(); }));
        EXPECT_EQ(s.TotalFrames(), static_cast<uint64_t>(c.frames));
        // The gate has to open before Stop, which waits for the decode that is held there.
        SetEvent(d.gate);
        s.Stop();
        CloseHandle(d.gate);
        DeleteFileW(path.c_str());
    }
}

TEST(AnimStreamTest, GifCounterOnAFileThatIsNoGifLeavesTheTotalUnknown)
{
    // GIF88a is neither of the two signatures, GIF87a and GIF89a.
    const std::wstring path = WriteTemp(L"lorva-count-bad.gif", {'G', 'I', 'F', '8', '8', 'a', 0, 0, 0, 0, 0, 0, 0});
    ScriptedDecoder d;
    d.frames = 100;
    d.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<ImageFrame> initial = Initial(d, 2, 2, 1);
    AnimStreamSession s;
    ASSERT_TRUE(s.Start(Handle(d), kCalls, 2, 2, 0, 0, path, true, initial));
    // The counter settles on failure too. A total of 0 then means unknown, not an empty animation.
    ASSERT_TRUE(WaitUntil([&] { return s.CountSettled(); }));
    EXPECT_EQ(s.TotalFrames(), 0u);
    EXPECT_TRUE(s.IsMultiFrame()) << "nothing failed yet";
    SetEvent(d.gate);
    s.Stop();
    CloseHandle(d.gate);
    DeleteFileW(path.c_str());
}

// The current image over a stream.
TEST(CurrentImageStreamTest, StepsThroughAStream)
{
    CurrentImage::StartGdiplus();
    ScriptedDecoder d;
    d.frames = 3;
    d.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<ImageFrame> initial = Initial(d, 4, 3, 1);
    DecodedImage image;
    image.stream = std::make_shared<AnimStreamSession>();
    ASSERT_TRUE(image.stream->Start(Handle(d), kCalls, 4, 3, 0, 0, L"", false, initial));
    image.animated = true;
    CurrentImage current;
    ASSERT_TRUE(current.AdoptFrames(image));
    EXPECT_TRUE(current.IsAnimating());
    EXPECT_TRUE(current.IsMultiFrame());
    EXPECT_EQ(current.FrameCount(), 0u) << "not known before the first pass ends";
    // A frame has 4 x 3 x 4 = 48 bytes, so the window has its full 32 slots: 4 ahead, the current
    // one and 27 behind.
    EXPECT_EQ(current.StreamBackWindow(), 27u);
    EXPECT_FALSE(current.CanStepBack());

    int code = -1;
    // Preset to the opposite of the expected value, to show that even a refused step writes the
    // flag.
    bool sizeChanged = true;
    EXPECT_FALSE(current.PrevFrame(false, &sizeChanged, &code));
    EXPECT_EQ(code, FrameStepAtFirstFrame);
    EXPECT_FALSE(sizeChanged);
    SetEvent(d.gate);

    const uint64_t generation = current.Generation();
    bool wrapped = true;
    ASSERT_TRUE(current.NextStreamFrame(true, true, &wrapped, &code));
    EXPECT_EQ(code, FrameStepOk);
    EXPECT_FALSE(wrapped);
    EXPECT_EQ(current.CurrentFrame(), 1u);
    // Over a stream the index is ignored and the delay of the current frame comes back: 10 + 1.
    EXPECT_EQ(current.FrameDelay(99), 11);
    EXPECT_GT(current.Generation(), generation);
    EXPECT_EQ(current.DibBits()[0], 2) << "opaque frame shown as is";
    ASSERT_TRUE(current.NextStreamFrame(true, true, &wrapped, &code));
    EXPECT_EQ(current.CurrentFrame(), 2u);

    // The total becomes known when the producer finds the end after frame 2, which happens on its
    // own thread and so has to be waited for.
    EXPECT_TRUE(WaitUntil([&] { return current.FrameCount() == 3; }));
    EXPECT_FALSE(current.NextStreamFrame(true, true, &wrapped, &code));
    EXPECT_EQ(code, FrameStepEnd);
    EXPECT_EQ(current.CurrentFrame(), 2u);
    EXPECT_EQ(current.DibBits()[0], 3) << "the last frame stays on display";

    EXPECT_TRUE(current.CanStepBack());
    ASSERT_TRUE(current.PrevFrame(false, &sizeChanged, &code));
    EXPECT_EQ(code, FrameStepOk);
    EXPECT_EQ(current.CurrentFrame(), 1u);
    EXPECT_EQ(current.DibBits()[0], 2);

    // Goes back to frame 0 and puts it on display at once, with its delay of 10.
    ASSERT_TRUE(current.RestartStream());
    EXPECT_EQ(current.CurrentFrame(), 0u);
    EXPECT_EQ(current.DibBits()[0], 1);
    EXPECT_EQ(current.FrameDelay(0), 10);
    current.Clear();
    // Clear has ended the session by the time it returns, so the event can be closed after it.
    EXPECT_EQ(d.closes.load(), 1);
    CloseHandle(d.gate);

    CurrentImage empty;
    EXPECT_FALSE(empty.NextStreamFrame(false, false, &wrapped, &code));
    // Without a stream the code is Failed, which keeps this apart from a stream that has ended.
    EXPECT_EQ(code, FrameStepFailed);
    EXPECT_FALSE(empty.RestartStream());
    EXPECT_EQ(empty.FrameCount(), 0u);
}

namespace {

ImageFrame Flat(int32_t w, int32_t h, uint8_t value)
{
    ImageFrame f;
    f.width = w;
    f.height = h;
    // The value serves as both delay and fill, so either one identifies the page.
    f.delayMs = value;
    f.pixels.assign(static_cast<size_t>(w) * h * 4, value);
    for (size_t i = 3; i < f.pixels.size(); i += 4)
        f.pixels[i] = 255;
    return f;
}

} // namespace

TEST(CurrentImageStreamTest, StepsThroughAFrameList)
{
    CurrentImage::StartGdiplus();
    DecodedImage pages;
    pages.frames = {Flat(8, 8, 1), Flat(8, 8, 2), Flat(8, 8, 3)};
    // Several frames without this flag are pages to step through, not an animation to play.
    pages.animated = false;
    CurrentImage current;
    ASSERT_TRUE(current.AdoptFrames(pages));
    EXPECT_TRUE(current.IsMultiFrame());
    EXPECT_FALSE(current.IsAnimating());
    EXPECT_EQ(current.FrameCount(), 3u);
    EXPECT_EQ(current.StreamBackWindow(), 0u);
    EXPECT_EQ(current.FrameDelay(1), 2);
    // Over a list the index counts, unlike over a stream, and one past the last frame gives 0.
    EXPECT_EQ(current.FrameDelay(3), 0);

    bool sizeChanged = true;
    EXPECT_FALSE(current.PrevListFrame(false, &sizeChanged)) << "frame 0 without wrap";
    EXPECT_EQ(current.CurrentFrame(), 0u);
    int code = -1;
    EXPECT_FALSE(current.PrevFrame(false, &sizeChanged, &code));
    // A list that can't step back answers Failed; AtFirstFrame is what a stream gives.
    EXPECT_EQ(code, FrameStepFailed);
    ASSERT_TRUE(current.PrevFrame(true, &sizeChanged, &code));
    EXPECT_EQ(code, FrameStepOk);
    EXPECT_EQ(current.CurrentFrame(), 2u);
    EXPECT_FALSE(current.NextListFrame(false, &sizeChanged)) << "last page without wrap";
    ASSERT_TRUE(current.NextListFrame(true, &sizeChanged));
    EXPECT_EQ(current.CurrentFrame(), 0u);
    EXPECT_FALSE(sizeChanged);
    EXPECT_FALSE(current.SelectFrame(0, &sizeChanged)) << "already shown";
    EXPECT_FALSE(current.SelectFrame(3, &sizeChanged));

    DecodedImage icon;
    icon.frames = {Flat(16, 16, 1), Flat(256, 256, 2)};
    ASSERT_TRUE(current.AdoptFrames(icon));
    // The pages of an icon differ in size, so the display bitmap must follow from 16 to 256 and
    // the flag tells the caller.
    ASSERT_TRUE(current.SelectFrame(1, &sizeChanged));
    EXPECT_TRUE(sizeChanged);
    EXPECT_EQ(current.Width(), 256);
    EXPECT_EQ(current.DibWidth(), 256);

    DecodedImage still;
    still.frames = {Flat(5, 5, 9)};
    ASSERT_TRUE(current.AdoptFrames(still));
    EXPECT_EQ(current.FrameCount(), 1u);
    EXPECT_FALSE(current.IsMultiFrame());
    // Even with wrapping allowed, a single frame has nowhere to go.
    EXPECT_FALSE(current.NextListFrame(true, &sizeChanged));
    EXPECT_FALSE(current.CanStepBack());
}

TEST(CurrentImageStreamTest, StreamCodesNotReadyAndWindowExhausted)
{
    CurrentImage::StartGdiplus();
    ScriptedDecoder d;
    d.frames = 60;
    d.gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::vector<ImageFrame> initial = Initial(d, 2, 2, 1);
    DecodedImage image;
    image.stream = std::make_shared<AnimStreamSession>();
    ASSERT_TRUE(image.stream->Start(Handle(d), kCalls, 2, 2, 0, 60, L"", false, initial));
    image.animated = true;
    CurrentImage current;
    ASSERT_TRUE(current.AdoptFrames(image));
    EXPECT_EQ(current.FrameCount(), 60u) << "known from the decoder";

    int code = -1;
    bool wrapped = false;
    const uint64_t generation = current.Generation();
    // The gate is closed and no wait is allowed, so the step is refused, and the unchanged
    // generation shows that nothing was redrawn.
    EXPECT_FALSE(current.NextStreamFrame(false, false, &wrapped, &code));
    EXPECT_EQ(code, FrameStepNotReady);
    EXPECT_EQ(current.Generation(), generation) << "the shown frame stays";
    SetEvent(d.gate);

    const uint64_t back = current.StreamBackWindow();
    ASSERT_EQ(back, 27u);
    // 32 steps forward reach frame 32, and the 27 steps back below end at frame 5. Frame 4 is no
    // longer held, so one more is refused. With 60 frames no wrap comes into it.
    for (uint64_t i = 0; i < back + 5; ++i)
        ASSERT_TRUE(current.NextStreamFrame(false, true, &wrapped, &code)) << i;
    for (uint64_t i = 0; i < back; ++i)
        ASSERT_TRUE(current.PrevFrame(false, nullptr, &code)) << i;
    EXPECT_EQ(current.CurrentFrame(), 5u);
    EXPECT_FALSE(current.CanStepBack());
    EXPECT_FALSE(current.PrevFrame(false, nullptr, &code));
    EXPECT_EQ(code, FrameStepWindowExhausted);
    EXPECT_EQ(current.CurrentFrame(), 5u);
    current.Clear();
    CloseHandle(d.gate);
}
