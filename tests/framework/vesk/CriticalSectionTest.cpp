#include "framework/vesk/CriticalSection.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// True when another thread can take the section within the wait.
bool OtherThreadCanLock(VeskEx::CCriticalSection& section, DWORD waitMs)
{
    HANDLE acquired = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread other([&] {
        section.Lock();
        SetEvent(acquired);
        WaitForSingleObject(done, INFINITE);
        section.Unlock();
    });
    bool result = WaitForSingleObject(acquired, waitMs) == WAIT_OBJECT_0;
    // Leave the caller's hold so the other thread can finish, then take it back.
    if (!result) {
        section.Unlock();
        WaitForSingleObject(acquired, INFINITE);
    }
    SetEvent(done);
    other.join();
    if (!result) {
        section.Lock();
    }
    CloseHandle(acquired);
    CloseHandle(done);
    return result;
}

} // namespace

TEST(CriticalSectionTest, ScopedLockUnlockTwiceLeavesTheSectionOnce)
{
    VeskEx::CCriticalSection section;
    section.Lock(); // an outer hold by this thread that must survive
    {
        VeskEx::CriticalSectionLock lock(&section);
        lock.Unlock();
        lock.Unlock();
    }
    EXPECT_FALSE(OtherThreadCanLock(section, 100));
    section.Unlock();
    EXPECT_TRUE(OtherThreadCanLock(section, 5000));
}

TEST(CriticalSectionTest, ScopedLockReleasesOnException)
{
    VeskEx::CCriticalSection section;
    try {
        VeskEx::CriticalSectionLock lock(section);
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(OtherThreadCanLock(section, 5000));
}

TEST(CriticalSectionTest, IsRecursiveForTheOwningThread)
{
    VeskEx::CCriticalSection section;
    VeskEx::CriticalSectionLock outer(section);
    VeskEx::CriticalSectionLock inner(section);
    inner.Unlock();
    EXPECT_FALSE(OtherThreadCanLock(section, 100));
}
