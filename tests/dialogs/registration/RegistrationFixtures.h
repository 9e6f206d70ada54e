// What the registration tests and the app-name benchmark set up in their private copy of the prefix: a
// clean slate for the program's registration under HKEY_CURRENT_USER, extensions mapped to an app under
// HKEY_LOCAL_MACHINE (the only classes Wine's association queries read), and a watcher of the shell's
// association-change notices.
#pragma once

#include <windows.h>

#include <string>

namespace lorva::test {

// Removes everything a registration writes under HKEY_CURRENT_USER: the ProgID, the Applications entry,
// HKCU\Software\Lorva (with the Capabilities), the RegisteredApplications value and each picture type's
// key under HKCU\Software\Classes.
void ClearRegistration();

// Maps `extension` under HKEY_LOCAL_MACHINE\Software\Classes to the class `progId`, whose open command
// runs `exe`; Unmap removes both keys.
void MapExtensionInLocalMachine(const std::wstring& extension, const std::wstring& progId, const std::wstring& exe);
void UnmapExtensionInLocalMachine(const std::wstring& extension, const std::wstring& progId);

// Counts the shell's association-change notices (SHCNE_ASSOCCHANGED) that reach this thread, through a
// message-only window registered with SHChangeNotifyRegister.
class AssociationChangeWatcher {
public:
    AssociationChangeWatcher();
    ~AssociationChangeWatcher();
    AssociationChangeWatcher(const AssociationChangeWatcher&) = delete;
    AssociationChangeWatcher& operator=(const AssociationChangeWatcher&) = delete;

    bool Watching() const { return registration_ != 0; }
    // The notices so far, after the messages waiting for this thread were handled.
    int Count();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND window_ = nullptr;
    ULONG registration_ = 0;
    int count_ = 0;
};

} // namespace lorva::test
