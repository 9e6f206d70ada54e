// What the plug-in hosts share about talking back to the program: the window a plug-in's thread posts
// its notices to, and the language file name sent to a plug-in only when it changed.
#pragma once

#include <windows.h>

#include <string>

namespace lorva {

// The window that receives one kind of notice. A plug-in's own thread may post while the UI thread sets
// or clears the window, so the window is read and written under a lock.
class NoticeWindow {
public:
    void Set(HWND window);
    // Clears the window only if it is still `window` (a later window's registration stays).
    void Clear(HWND window);
    // Posts `message` to the window, if there is one; from any thread.
    void Post(UINT message);

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
    HWND window_ = nullptr;
};

// The language file name last sent to one plug-in binding.
class PluginLanguage {
public:
    // Sends the program's current language file name through the module's SetPluginLanguage export (when
    // it has one) if nothing was sent since Forget or the name differs, character for character, from the
    // one sent last.
    void SendWhenChanged(HMODULE module);
    // Nothing sent yet: the next SendWhenChanged sends.
    void Forget();

private:
    std::wstring sent_;
    bool known_ = false;
};

}  // namespace lorva
