// The one lock type of the window library: a plain (recursive) critical section and its scoped lock.
// Header-only so that the archive plug-in carries its own copy.
#pragma once

#include <windows.h>

namespace VeskEx {

class CCriticalSection {
public:
    CCriticalSection() { InitializeCriticalSection(&section_); }
    virtual ~CCriticalSection() { DeleteCriticalSection(&section_); }

    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    void Lock() { EnterCriticalSection(&section_); }
    void Unlock() { LeaveCriticalSection(&section_); }

private:
    CRITICAL_SECTION section_;
};

// Enters the section on construction; releases it at most once, on Unlock or at scope exit.
class CriticalSectionLock {
public:
    explicit CriticalSectionLock(CCriticalSection* section) : section_(section), locked_(false)
    {
        section_->Lock();
        locked_ = true;
    }
    explicit CriticalSectionLock(CCriticalSection& section) : CriticalSectionLock(&section) {}
    ~CriticalSectionLock() { Unlock(); }

    CriticalSectionLock(const CriticalSectionLock&) = delete;
    CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

    void Unlock()
    {
        if (locked_) {
            section_->Unlock();
            locked_ = false;
        }
    }

private:
    CCriticalSection* section_;
    bool locked_;
};

} // namespace VeskEx
