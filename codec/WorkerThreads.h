// Fork and join for the decoders that split one picture's work: run a task on several threads, the
// calling thread being one of them, and wait for all. Platform-free (std::thread).
#pragma once
#include <algorithm>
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

// Runs `background` on a thread of its own while the caller runs `foreground`, and returns when both
// have; without a thread the two run one after the other.
template <class Background, class Foreground>
void RunBeside(Background&& background, Foreground&& foreground)
{
    std::thread thread;
    try {
        thread = std::thread([&background] { background(); });
    } catch (...) {
        background();
    }
    foreground();
    if (thread.joinable()) {
        thread.join();
    }
}

}  // namespace ImgCodec
