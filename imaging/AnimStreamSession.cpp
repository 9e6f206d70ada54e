/*
 * Plays an animation too long to hold in full by keeping a sliding window of decoded frames. Start
 * seeds the queue and launches the threads; ProduceFrames appends at the back while TakeNextFrame
 * and StepBack move consumerSeq_ through the queue, and frames that fall too far behind give their
 * buffers to a pool for reuse. lock_ guards the queue, the pool, the sequence numbers and the
 * state flags, and two auto-reset events let each side wake the other. The threads must have ended
 * before the decoder handle or the events are closed.
 */
#include "imaging/AnimStreamSession.h"

#include <cstring>
#include <utility>

namespace lorva {

namespace {

constexpr uint64_t kWindowBudgetBytes = 134217728;
// Together with kWaitSliceMs this bounds a waiting TakeNextFrame to about 20 x 25 = 500 ms.
constexpr int kWaitRounds = 20;
constexpr DWORD kWaitSliceMs = 25;
constexpr DWORD kCountBufferBytes = 1048576;

// Sequential reader of the counted file through one refilled buffer.
class CountReader {
public:
    CountReader(HANDLE file, const std::atomic<bool>& cancel) : file_(file), cancel_(cancel), buffer_(kCountBufferBytes) {}

    bool Byte(uint8_t& out)
    {
        if (pos_ == size_ && !Refill())
            return false;
        out = buffer_[pos_++];
        return true;
    }
    // On false, out may already hold the bytes read before the data ran out.
    bool Read(uint8_t* out, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            if (!Byte(out[i]))
                return false;
        }
        return true;
    }
    // Consumes bytes through the buffer instead of seeking, so a skip may span several refills and
    // still notices cancellation and the end of the file.
    bool Skip(uint64_t count)
    {
        while (count > 0) {
            if (pos_ == size_ && !Refill())
                return false;
            const uint64_t take = count < size_ - pos_ ? count : size_ - pos_;
            pos_ += static_cast<size_t>(take);
            count -= take;
        }
        return true;
    }
    // Sub-blocks are a length byte followed by that many bytes, ended by a zero length: 03 a b c
    // 00 consumes five bytes.
    bool SkipSubBlocks()
    {
        for (;;) {
            uint8_t length = 0;
            if (!Byte(length))
                return false;
            if (length == 0)
                return true;
            if (!Skip(length))
                return false;
        }
    }

private:
    bool Refill()
    {
        // Cancellation is polled once per refill, so a cancelled scan reads at most the buffer it
        // already has. A failure leaves pos_ equal to size_, which makes later reads fail as well.
        if (cancel_.load() || atEnd_)
            return false;
        DWORD got = 0;
        // A successful ReadFile with zero bytes is the end of the file; it is treated like an
        // error and remembered in atEnd_.
        if (!ReadFile(file_, buffer_.data(), static_cast<DWORD>(buffer_.size()), &got, nullptr) || got == 0) {
            atEnd_ = true;
            return false;
        }
        pos_ = 0;
        size_ = got;
        return true;
    }

    HANDLE file_;
    const std::atomic<bool>& cancel_;
    std::vector<uint8_t> buffer_;
    size_t pos_ = 0;
    size_t size_ = 0;
    bool atEnd_ = false;
};

} // namespace

// Splits the byte budget into frames ahead of the shown one, the shown one itself, and frames
// behind it, so ahead + 1 + back equals capacity. A 1920x1080 frame takes 8294400 bytes: capacity
// 16, ahead 4, back 11. A 3840x2160 frame takes 33177600 bytes: capacity 4, ahead 2, back 1.
StreamWindow StreamWindowForFrameBytes(uint64_t frameBytes)
{
    StreamWindow window;
    uint64_t capacity = frameBytes ? kWindowBudgetBytes / frameBytes : 32;
    // The minimum of four frames wins over the budget, so very large frames can exceed
    // kWindowBudgetBytes.
    if (capacity < 4)
        capacity = 4;
    if (capacity > 32)
        capacity = 32;
    uint64_t ahead = capacity / 2 < 4 ? capacity / 2 : 4;
    if (ahead < 1)
        ahead = 1;
    window.capacity = capacity;
    window.ahead = ahead;
    window.back = ahead + 1 < capacity ? capacity - ahead - 1 : 0;
    return window;
}

AnimStreamSession::AnimStreamSession() : producer_(this), counter_(this) {}

AnimStreamSession::~AnimStreamSession()
{
    // The producer may be sleeping on wakeProducer_, so the threads have to end before the events
    // are closed.
    Stop();
    Vesk::CloseHandleAndReset(wakeProducer_);
    Vesk::CloseHandleAndReset(frameReady_);
}

bool AnimStreamSession::Start(IAnimDecoder* handle, const AnimStreamCallbacks& calls, int32_t width, int32_t height,
                              uint32_t loopCount, uint64_t frameCount, const std::wstring& path, bool isGif,
                              std::vector<ImageFrame>& initialFrames)
{
    if (!handle || !calls.next || !calls.reset || !calls.close || width <= 0 || height <= 0 || initialFrames.empty())
        return false;
    // Ends any earlier run before its fields are overwritten. This also clears the notify window,
    // so SetNotify has to be called after Start.
    Stop();
    const uint64_t frameBytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    // The decoder callback takes the buffer size as 32 bits. The product itself cannot overflow,
    // because both sides are positive 32-bit signed values.
    if (frameBytes == 0 || frameBytes > 0xFFFFFFFFull)
        return false;
    // Without both events the producer could neither sleep nor be woken: refuse instead of spinning.
    if (!wakeProducer_)
        wakeProducer_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!frameReady_)
        frameReady_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!wakeProducer_ || !frameReady_)
        return false;

    handle_ = handle;
    calls_ = calls;
    width_ = width;
    height_ = height;
    frameBytes_ = frameBytes;
    loopCount_ = loopCount;
    path_ = path;
    isGif_ = isGif;
    const StreamWindow window = StreamWindowForFrameBytes(frameBytes);
    capacity_ = window.capacity;
    ahead_ = window.ahead;
    back_ = window.back;
    totalFrames_ = frameCount;
    // A GIF without a known count stays unsettled until the counter thread or the end of the
    // producer's first pass settles it. Other formats count as settled at once, even with a total
    // of 0.
    countSettled_ = frameCount != 0 || !isGif;
    cancelCount_ = false;

    {
        VeskEx::CriticalSectionLock guard(lock_);
        stopRequested_ = false;
        failed_ = false;
        ended_ = false;
        queue_.clear();
        pool_.clear();
        consumerSeq_ = 0;
        nextSeq_ = 0;
        nextFrameIndex_ = 0;
        for (ImageFrame& frame : initialFrames) {
            // Skipped frames use up no sequence number, so the numbers in the queue stay
            // consecutive, which FindQueued relies on.
            if (!frame.IsValid() || frame.width != width || frame.height != height)
                continue;
            StreamFrame queued;
            queued.seq = nextSeq_++;
            queued.frameIndex = nextFrameIndex_++;
            queued.delayMs = frame.delayMs;
            queued.pixels = std::move(frame.pixels);
            queue_.push_back(std::move(queued));
        }
        if (queue_.empty()) {
            // Dropping the handle on failure leaves it with the caller; otherwise a later Stop
            // would close it a second time.
            handle_ = nullptr;
            return false;
        }
        consumerSeq_ = queue_.front().seq;
    }

    producerRunning_ = true;
    if (FAILED(producer_.Start(false))) {
        producerRunning_ = false;
        handle_ = nullptr;
        return false;
    }
    SetEvent(wakeProducer_);

    if (isGif && frameCount == 0 && !path.empty()) {
        // Counting is optional: if this thread cannot start, playback goes on and the total
        // becomes known when the producer finishes a pass.
        counterRunning_ = true;
        if (FAILED(counter_.Start(false)))
            counterRunning_ = false;
    }
    return true;
}

void AnimStreamSession::Stop()
{
    cancelCount_ = true;
    {
        VeskEx::CriticalSectionLock guard(lock_);
        // The flag is set before the events are signalled, so a woken producer sees it. Clearing
        // the window under the same lock means that nothing more is posted once this block is
        // left.
        stopRequested_ = true;
        notifyWindow_ = nullptr;
        notifyMessage_ = 0;
    }
    if (wakeProducer_)
        SetEvent(wakeProducer_);
    if (frameReady_)
        SetEvent(frameReady_);
    if (producerRunning_) {
        // ProduceFrames sleeps without a timeout and calls next and reset outside the lock, so it
        // must be woken and finished before the handle is closed below.
        producer_.Stop(INFINITE, false);
        producerRunning_ = false;
    }
    if (counterRunning_) {
        counter_.Stop(INFINITE, false);
        counterRunning_ = false;
    }
    if (handle_) {
        calls_.close(handle_);
        handle_ = nullptr;
    }
    VeskEx::CriticalSectionLock guard(lock_);
    queue_.clear();
    pool_.clear();
}

// Ends just the producer, so that reset and next can use the decoder from this thread. The counter
// thread and the notify window stay as they are. On false the session still owns the handle, and
// Stop closes it.
bool AnimStreamSession::Restart(ImageFrame& first)
{
    if (!handle_ || !calls_.reset || !calls_.next)
        return false;
    {
        VeskEx::CriticalSectionLock guard(lock_);
        stopRequested_ = true;
    }
    SetEvent(wakeProducer_);
    if (producerRunning_) {
        producer_.Stop(INFINITE, false);
        producerRunning_ = false;
    }
    if (!calls_.reset(handle_))
        return false;
    std::vector<uint8_t> buffer(static_cast<size_t>(frameBytes_));
    int delay = 0;
    if (!calls_.next(handle_, buffer.data(), static_cast<uint32_t>(frameBytes_), &delay))
        return false;
    {
        VeskEx::CriticalSectionLock guard(lock_);
        stopRequested_ = false;
        failed_ = false;
        ended_ = false;
        // The old buffers go to the pool, where the new producer picks them up.
        for (StreamFrame& frame : queue_)
            RecycleBuffer(std::move(frame.pixels));
        queue_.clear();
        StreamFrame queued;
        queued.seq = 0;
        queued.frameIndex = 0;
        queued.delayMs = delay;
        queued.pixels = std::move(buffer);
        queue_.push_back(std::move(queued));
        // Sequence numbers start over with the queue. The decoder has already delivered frame 0,
        // so the producer continues with sequence 1 and index 1.
        consumerSeq_ = 0;
        nextSeq_ = 1;
        nextFrameIndex_ = 1;
        CopyQueuedFrame(queue_.front(), first);
    }
    producerRunning_ = true;
    if (FAILED(producer_.Start(false))) {
        producerRunning_ = false;
        return false;
    }
    SetEvent(wakeProducer_);
    return true;
}

bool AnimStreamSession::HasNextFrame() const
{
    // Numbers in the queue are consecutive, so a last number beyond consumerSeq_ proves that the
    // following frame is present. The caller holds the lock.
    return !queue_.empty() && queue_.back().seq >= consumerSeq_ + 1;
}

const AnimStreamSession::StreamFrame* AnimStreamSession::FindQueued(uint64_t seq) const
{
    if (queue_.empty() || seq < queue_.front().seq || seq > queue_.back().seq)
        return nullptr;
    // Frames are appended with rising numbers and removed at the front, so the distance from the
    // front is the index: with front 5, sequence 8 is at index 3. The pointer is valid while the
    // lock is held and that frame stays queued.
    return &queue_[static_cast<size_t>(seq - queue_.front().seq)];
}

// Advances by one frame and copies it to out. A missing frame gives FrameStepNotReady while the
// producer may still deliver, and FrameStepEnd once it has ended or failed or when the queue is
// empty. Without wait it does not block for a frame.
bool AnimStreamSession::TakeNextFrame(ImageFrame& out, bool stopAtLoopEnd, bool wait, bool* wrapped, int* code)
{
    if (wrapped)
        *wrapped = false;
    int result = FrameStepEnd;
    lock_.Lock();
    if (!queue_.empty() && !HasNextFrame() && !failed_ && !ended_) {
        SetEvent(wakeProducer_);
        // The lock is released for every wait so that the producer can queue.
        for (int round = 0; wait && round < kWaitRounds; ++round) {
            if (HasNextFrame() || stopRequested_ || failed_ || ended_)
                break;
            lock_.Unlock();
            // An old signal may still be pending and end this wait early, so the conditions are
            // checked again under the lock in each round.
            WaitForSingleObject(frameReady_, kWaitSliceMs);
            lock_.Lock();
        }
        if (!HasNextFrame())
            result = (failed_ || ended_) ? FrameStepEnd : FrameStepNotReady;
    }
    bool taken = false;
    if (HasNextFrame()) {
        const StreamFrame* current = FindQueued(consumerSeq_);
        const StreamFrame* next = FindQueued(consumerSeq_ + 1);
        // Index 0 after a non-zero index marks the start of a new pass.
        const bool wraps = next->frameIndex == 0 && current && current->frameIndex != 0;
        if (wrapped)
            *wrapped = wraps;
        // When stopping at the loop end, consumerSeq_ does not move and the first frame of the
        // next pass stays queued. The result is FrameStepEnd with wrapped set, and a later call
        // without stopAtLoopEnd can still take that frame.
        if (!(stopAtLoopEnd && wraps)) {
            ++consumerSeq_;
            CopyQueuedFrame(*next, out);
            // With back_ 11 and consumerSeq_ 12, frame 0 is recycled and frame 1 stays. The shown
            // frame has distance 0 and is never removed here.
            while (!queue_.empty() && consumerSeq_ - queue_.front().seq > back_) {
                RecycleBuffer(std::move(queue_.front().pixels));
                queue_.pop_front();
            }
            SetEvent(wakeProducer_);
            result = FrameStepOk;
            taken = true;
        }
    }
    lock_.Unlock();
    if (code)
        *code = result;
    return taken;
}

// Moves back inside the window without dropping the frames ahead, so going forward again replays
// them. The producer needs no wake-up, because its lead over the consumer has just grown.
bool AnimStreamSession::StepBack(ImageFrame& out, int* code)
{
    VeskEx::CriticalSectionLock guard(lock_);
    int result = FrameStepEnd;
    bool stepped = false;
    if (!queue_.empty()) {
        if (queue_.front().seq < consumerSeq_) {
            --consumerSeq_;
            CopyQueuedFrame(*FindQueued(consumerSeq_), out);
            result = FrameStepOk;
            stepped = true;
        } else {
            // Sequence 0 is the start of playback. Any other number at the front means that
            // earlier frames existed but have been recycled.
            result = consumerSeq_ == 0 ? FrameStepAtFirstFrame : FrameStepWindowExhausted;
        }
    }
    if (code)
        *code = result;
    return stepped;
}

bool AnimStreamSession::CanStepBack()
{
    VeskEx::CriticalSectionLock guard(lock_);
    return !queue_.empty() && queue_.front().seq < consumerSeq_;
}

bool AnimStreamSession::CopyCurrentFrame(ImageFrame& out)
{
    VeskEx::CriticalSectionLock guard(lock_);
    const StreamFrame* frame = FindQueued(consumerSeq_);
    if (!frame)
        return false;
    CopyQueuedFrame(*frame, out);
    return true;
}

uint64_t AnimStreamSession::CurrentIndex()
{
    VeskEx::CriticalSectionLock guard(lock_);
    const StreamFrame* frame = FindQueued(consumerSeq_);
    return frame ? frame->frameIndex : 0;
}

// Answers true while the count is still open, so a long GIF is treated as animated before its scan
// ends.
bool AnimStreamSession::IsMultiFrame()
{
    const uint64_t total = totalFrames_.load();
    if (total >= 2)
        return true;
    if (total == 1)
        return false;
    if (!countSettled_.load())
        return true;
    VeskEx::CriticalSectionLock guard(lock_);
    // The total is unknown but settled: it is a single frame only if the producer failed before a
    // second frame was queued.
    return !(queue_.size() < 2 && failed_);
}

void AnimStreamSession::SetNotify(HWND window, uint32_t message)
{
    VeskEx::CriticalSectionLock guard(lock_);
    notifyWindow_ = window;
    notifyMessage_ = message;
}

void AnimStreamSession::CopyQueuedFrame(const StreamFrame& frame, ImageFrame& out) const
{
    out.width = width_;
    out.height = height_;
    out.delayMs = frame.delayMs;
    out.pixels = frame.pixels;
}

std::vector<uint8_t> AnimStreamSession::TakeFreeBuffer()
{
    while (!pool_.empty()) {
        std::vector<uint8_t> buffer = std::move(pool_.back());
        pool_.pop_back();
        // A buffer of another size is freed on leaving the loop body, so the decoder gets exactly
        // frameBytes_ bytes.
        if (buffer.size() == frameBytes_)
            return buffer;
    }
    return std::vector<uint8_t>(static_cast<size_t>(frameBytes_), 0);
}

void AnimStreamSession::RecycleBuffer(std::vector<uint8_t>&& buffer)
{
    // The limit keeps unused buffers from piling up; a surplus one is freed by the swap.
    if (buffer.size() == frameBytes_ && pool_.size() < capacity_ + 2)
        pool_.push_back(std::move(buffer));
    else
        std::vector<uint8_t>().swap(buffer);
}

// Called with the lock held. PostMessageW does not wait for the window to handle the message, so
// the UI thread may be waiting for this lock without a deadlock.
void AnimStreamSession::PostNotify()
{
    if (notifyWindow_ && notifyMessage_ != 0)
        PostMessageW(notifyWindow_, notifyMessage_, 0, 0);
}

// Body of the producer thread: waits for room, decodes one frame outside the lock, then appends
// it. At the end of a pass it rewinds and goes on, whatever loopCount_ says; the session merely
// stores that value.
void AnimStreamSession::ProduceFrames()
{
    const uint32_t canvasBytes = static_cast<uint32_t>(frameBytes_);
    for (;;) {
        lock_.Lock();
        if (stopRequested_ || failed_ || ended_) {
            lock_.Unlock();
            return;
        }
        // With ahead_ 4 and consumerSeq_ 10, a last number of 13 leaves room for frame 14, and
        // then the producer sleeps. An empty queue always has room.
        const bool room = queue_.empty() ||
                          (queue_.back().seq - consumerSeq_ < ahead_ && queue_.size() < capacity_);
        if (!room) {
            lock_.Unlock();
            // The auto-reset event remembers a signal sent between the unlock and this wait, so no
            // wake-up is lost.
            WaitForSingleObject(wakeProducer_, INFINITE);
            continue;
        }
        std::vector<uint8_t> buffer = TakeFreeBuffer();
        lock_.Unlock();

        int delay = 0;
        if (!calls_.next(handle_, buffer.data(), canvasBytes, &delay)) {
            // The pass has ended.
            lock_.Lock();
            const uint64_t n = nextFrameIndex_;
            lock_.Unlock();
            if (n > 0) {
                // The total is stored before the settled flag, so a reader that sees the flag
                // finds the total in place.
                totalFrames_ = n;
                countSettled_ = true;
            }
            // A pass of a single frame is not looped; it sets failed_, while a longer one that
            // cannot be rewound sets ended_.
            if (n < 2 || !calls_.reset(handle_)) {
                VeskEx::CriticalSectionLock guard(lock_);
                RecycleBuffer(std::move(buffer));
                if (n > 1)
                    ended_ = true;
                else
                    failed_ = true;
                PostNotify();
                SetEvent(frameReady_);
                return;
            }
            {
                VeskEx::CriticalSectionLock guard(lock_);
                // Only the index starts over; the sequence number keeps rising. Three frames give
                // sequences 0, 1, 2, 3 with indexes 0, 1, 2, 0. The message goes out when decoding
                // wraps, which can be several frames before the new pass is shown.
                nextFrameIndex_ = 0;
                PostNotify();
            }
            delay = 0;
            if (!calls_.next(handle_, buffer.data(), canvasBytes, &delay)) {
                VeskEx::CriticalSectionLock guard(lock_);
                RecycleBuffer(std::move(buffer));
                ended_ = true;
                SetEvent(frameReady_);
                return;
            }
        }

        VeskEx::CriticalSectionLock guard(lock_);
        // Stop or Restart may have been called during the decode; the finished frame is then
        // discarded.
        if (stopRequested_) {
            RecycleBuffer(std::move(buffer));
            return;
        }
        StreamFrame queued;
        queued.seq = nextSeq_++;
        queued.frameIndex = nextFrameIndex_++;
        queued.delayMs = delay;
        queued.pixels = std::move(buffer);
        queue_.push_back(std::move(queued));
        SetEvent(frameReady_);
    }
}

// Body of the counter thread. It walks the GIF block structure without decompressing pixels and
// counts the image descriptors.
void AnimStreamSession::CountGifFrames()
{
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        countSettled_ = true;
        return;
    }
    uint64_t count = 0;
    {
        CountReader reader(file, cancelCount_);
        uint8_t header[13] = {};
        if (reader.Read(header, sizeof(header)) &&
            (std::memcmp(header, "GIF87a", 6) == 0 || std::memcmp(header, "GIF89a", 6) == 0)) {
            bool going = true;
            // The top bit announces a global colour table, and the low three bits give its size: 7
            // means 3 << 8 = 768 bytes, 0 means 6 bytes.
            if (header[10] & 0x80)
                going = reader.Skip(3ull << ((header[10] & 7) + 1));
            while (going && !cancelCount_.load()) {
                uint8_t tag = 0;
                if (!reader.Byte(tag))
                    break;
                // Stray zero bytes between blocks are tolerated.
                if (tag == 0x00)
                    continue;
                if (tag == 0x2C) {
                    // Counted before its data is read, so a final image that is cut short still
                    // counts.
                    ++count;
                    uint8_t descriptor[9] = {};
                    going = reader.Read(descriptor, sizeof(descriptor));
                    if (going && (descriptor[8] & 0x80))
                        going = reader.Skip(3ull << ((descriptor[8] & 7) + 1));
                    // Skips the LZW code size byte and then the compressed data.
                    going = going && reader.Skip(1) && reader.SkipSubBlocks();
                } else if (tag == 0x21) {
                    // An extension has a label byte followed by sub-blocks. Any other tag,
                    // including the trailer, ends the scan.
                    going = reader.Skip(1) && reader.SkipSubBlocks();
                } else {
                    break;
                }
            }
        }
    }
    CloseHandle(file);
    // A cancelled scan holds a partial count, which must not be published as the total.
    if (!cancelCount_.load() && count > 0) {
        totalFrames_ = count;
        countSettled_ = true;
        VeskEx::CriticalSectionLock guard(lock_);
        PostNotify();
    } else {
        countSettled_ = true;
    }
}

} // namespace lorva
