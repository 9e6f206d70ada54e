/*
 * Lets one window at a time hold a claim named after the user's SID. Acquire looks for the
 * property on a top-level window, then takes the mutex without waiting, and marks its own window
 * last, undoing the mutex if that fails. Release runs the same steps backwards and does nothing
 * when no claim is held.
 */
#include "screentools/standby/ResidentStandby.h"

#include <sddl.h>

#include <vector>

namespace lorva {
namespace {

struct PropertySearch {
    const wchar_t* name;
    HWND found;
};

// Returning FALSE ends the enumeration, so the first match stays in the record.
BOOL CALLBACK FindPropertyProc(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<PropertySearch*>(parameter);
    if (GetPropW(window, search->name) != nullptr) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

class TokenHandle {
public:
    TokenHandle() { OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token_); }
    ~TokenHandle()
    {
        if (token_ != nullptr) {
            CloseHandle(token_);
        }
    }
    TokenHandle(const TokenHandle&) = delete;
    TokenHandle& operator=(const TokenHandle&) = delete;
    HANDLE Get() const { return token_; }

private:
    HANDLE token_ = nullptr;
};

}  // namespace

std::wstring MakeResidentName()
{
    TokenHandle token;
    if (token.Get() == nullptr) {
        return std::wstring();
    }
    DWORD size = 0;
    // This call has no buffer and is expected to fail; it is made for the size it reports.
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return std::wstring();
    }
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size)) {
        return std::wstring();
    }
    wchar_t* text = nullptr;
    // The SID pointer leads into the buffer, which must live until the conversion is done. The
    // text comes from the system and is freed with LocalFree.
    if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text) || text == nullptr) {
        return std::wstring();
    }
    std::wstring name = L"Lorva.ScreenTools.Resident.";
    name += text;
    LocalFree(text);
    return name;
}

HWND FindWindowWithProperty(const std::wstring& name)
{
    if (name.empty()) {
        return nullptr;
    }
    PropertySearch search{name.c_str(), nullptr};
    EnumWindows(FindPropertyProc, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int ResidentStandby::Acquire(HWND window)
{
    if (mutex_ != nullptr) {
        return kTaken;
    }
    if (name_.empty() || window == nullptr || !IsWindow(window)) {
        return kFailed;
    }
    // A mutex can be taken again by the thread that already owns it, so the wait below would not
    // refuse a second claim from the same thread; the property does.
    if (FindWindowWithProperty(name_) != nullptr) {
        return kHeldElsewhere;
    }
    const std::wstring mutexName = L"Local\\" + name_;
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName.c_str());
    if (mutex == nullptr) {
        return kFailed;
    }
    // The zero timeout keeps the caller from blocking. An abandoned mutex also counts as taken,
    // because the wait passes ownership on when the previous owner ended without releasing it.
    const DWORD wait = WaitForSingleObject(mutex, 0);
    if (wait == WAIT_TIMEOUT) {
        CloseHandle(mutex);
        return kHeldElsewhere;
    }
    if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
        CloseHandle(mutex);
        return kFailed;
    }
    if (!SetPropW(window, name_.c_str(), reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)))) {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        return kFailed;
    }
    mutex_ = mutex;
    window_ = window;
    return kTaken;
}

void ResidentStandby::Release()
{
    if (mutex_ == nullptr) {
        return;
    }
    if (window_ != nullptr && IsWindow(window_)) {
        RemovePropW(window_, name_.c_str());
    }
    // Windows accepts this only from the thread that owns the mutex, so Release belongs on the
    // thread that called Acquire.
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
    mutex_ = nullptr;
    window_ = nullptr;
}

}  // namespace lorva
