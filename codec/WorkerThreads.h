// Fork and join for the decoders that split one picture's work: run a task on several threads, the
// calling thread being one of them, and wait for all; work in pieces that the threads claim one at
// a time. Platform-free (std::thread).
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace ImgCodec {

// The threads worth using for one picture's work: the machine's cores, at most eight.
inline unsigned DecodeThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
}

// Calls task(0) ... task(count - 1), each on a thread of its own (task 0 on the caller's), and
// returns when all have. A thread that cannot be started leaves its task to the caller.
template <class Task>
void RunOnThreads(unsigned count, Task&& task)
{
    std::vector<std::thread> threads;
    std::vector<unsigned> left;
    threads.reserve(count);
    left.reserve(count);
    for (unsigned i = 1; i < count; ++i) {
        try {
            threads.emplace_back([&task, i] { task(i); });
        } catch (...) {
            left.push_back(i);
        }
    }
    task(0u);
    for (unsigned i : left) {
        task(i);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}

// Pieces 0 ... count - 1 of a job, each claimed by whichever thread is free next: a thread that the
// system keeps waiting holds up no more than the one piece it has.
class SharedPieces {
public:
    explicit SharedPieces(size_t count) : count_(count) {}

    // Does pieces until none is left (or Stop() was called); any number of threads at once.
    template <class Piece>
    void Run(Piece&& piece)
    {
        for (size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < count_;) {
            piece(i);
        }
    }

    // Leaves the pieces not yet claimed undone.
    void Stop() { next_.store(count_, std::memory_order_relaxed); }

private:
    std::atomic<size_t> next_{0};
    const size_t count_;
};

}  // namespace ImgCodec
