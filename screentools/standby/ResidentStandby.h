// The standby claim: at most one viewer of the user's desktop session keeps the screen tools resident
// in the tray. The claim is a named mutex ("Local\" + the name) and a window property of the same name
// on the holder's window, so other instances see it; a holder that dies leaves an abandoned mutex and
// its property goes with its window.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

// "Lorva.ScreenTools.Resident." followed by the string form of the process user's SID; empty when the
// token, its user or the conversion is not available.
std::wstring MakeResidentName();

// The first top-level window that carries a property of that name, or null.
HWND FindWindowWithProperty(const std::wstring& name);

class ResidentStandby {
public:
    // Results of Acquire.
    static constexpr int kTaken = 0;
    static constexpr int kHeldElsewhere = 1;
    static constexpr int kFailed = 2;

    explicit ResidentStandby(std::wstring name) : name_(std::move(name)) {}
    ~ResidentStandby() { Release(); }
    ResidentStandby(const ResidentStandby&) = delete;
    ResidentStandby& operator=(const ResidentStandby&) = delete;

    // 0 taken (or held already), 1 another window holds it, 2 failure.
    int Acquire(HWND window);
    // Property removed (while the window exists), mutex released and closed.
    void Release();
    bool Held() const { return mutex_ != nullptr; }
    const std::wstring& Name() const { return name_; }

private:
    std::wstring name_;
    HANDLE mutex_ = nullptr;
    HWND window_ = nullptr;
};

}  // namespace lorva
