// lorva::ClipboardScope: the clipboard opened for a window for the length of a scope and closed on
// every way out of it, so that no early return leaves it open (which would lock every other program
// out of the clipboard).
#pragma once

#include <windows.h>

namespace lorva {

class ClipboardScope {
public:
    explicit ClipboardScope(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
    ~ClipboardScope()
    {
        if (open_) {
            CloseClipboard();
        }
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;

    // Whether OpenClipboard succeeded.
    bool Open() const { return open_; }

private:
    bool open_;
};

}  // namespace lorva
