// What the screen tools' suites share: scenario folders with the plug-in doubles installed under the
// names the program looks for (and their behaviour files and logs), a viewer window of this process
// wired to the real screen tools through the seam, and a watcher that reads and dismisses the modal
// windows (message boxes, the text window) that commands open on this thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "viewer/window/ViewerWindow.h"

namespace lorva::test {

// build/tests/screentools-doubles\ (with its trailing backslash).
std::wstring DoublesFolder();

// A folder with a plugins\ subfolder; the doubles are copied in under the plug-ins' names.
class PluginScenario {
public:
    PluginScenario();
    // Copies DoublesFolder() + doubleFile to plugins\<asName>.
    bool Install(const wchar_t* doubleFile, const wchar_t* asName);
    // Writes plugins\<base>.behaviour ("key=value" lines).
    void Behaviour(const char* base, const std::string& text);
    // The lines of plugins\<base>.log without the "pid=.. thread=.." prefix, and with it.
    std::vector<std::string> Calls(const char* base) const;
    std::vector<std::string> Lines(const char* base) const;
    void ClearLog(const char* base);
    // Root with a trailing backslash (what the plug-in loader starts from), and plugins\.
    std::wstring Root() const { return folder_.Path() + L"\\"; }
    std::wstring Plugins() const { return Root() + L"plugins\\"; }
    // Points the loader of this process here for the object's life.
    void UseInThisProcess();
    // Copies Lorva.exe and its languages\ here, for scenarios that start the program; the copy's path.
    std::wstring InstallProgram();
    ~PluginScenario();

private:
    TempFolder folder_;
    bool used_ = false;
};

// Whether a log line is "pid=<this process> thread=<the calling thread> ...".
bool OnThisThread(const std::string& line);
// The index of the first call that begins with `prefix`, or -1.
int IndexOf(const std::vector<std::string>& calls, const std::string& prefix, int from = 0);
int CountOf(const std::vector<std::string>& calls, const std::string& prefix);

// The seam record of the program: the annotation service and the screen tools.
UpperLayerCalls ScreenToolsSeam();

// A viewer window of this process over the real screen tools.
class TestViewer {
public:
    explicit TestViewer(bool visible = true);
    ~TestViewer();
    TestViewer(const TestViewer&) = delete;
    TestViewer& operator=(const TestViewer&) = delete;

    ViewerWindow& Window() { return *window_; }
    HWND Handle() const { return window_->hwnd; }
    ScreenTools& Tools() { return *window_->Tools(); }
    LRESULT Command(UINT id) { return SendMessageW(Handle(), WM_COMMAND, id, 0); }
    // The screen tools' answer for an id, as the menus would ask it.
    bool Enabled(UINT id);
    bool Checked(UINT id);
    // The screen tools' submenus, built into a fresh popup: each item's id (popups as 0) and text, with
    // the items of submenus indented by their depth.
    std::vector<std::pair<UINT, std::wstring>> ScreenToolsMenuItems();
    void Destroy();

private:
    UpperLayerCalls seam_;
    std::unique_ptr<ViewerWindow> window_;
};

// The items of a menu and its submenus (depth-first; a submenu's own entry has id 0 and its text).
std::vector<std::pair<UINT, std::wstring>> MenuItems(HMENU menu, int depth = 0);

// Dismisses the modal windows that open on this thread while it lives and records them: the program's
// message boxes (captioned "Lorva" or "OCR": caption, text) and its own dialogs (title, the first edit's
// text); the progress dialog is left to close itself.
class ModalWatcher {
public:
    struct Seen {
        std::wstring kind;  // "box" or "dialog"
        std::wstring caption;
        std::wstring text;
    };
    ModalWatcher();
    ~ModalWatcher();
    ModalWatcher(const ModalWatcher&) = delete;
    ModalWatcher& operator=(const ModalWatcher&) = delete;

    const std::vector<Seen>& SeenWindows() const { return seen_; }
    // Leaves the program's dialogs open (a test closes them itself).
    void KeepDialogs(bool keep) { keepDialogs_ = keep; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Check();
    UINT_PTR timer_ = 0;
    std::vector<Seen> seen_;
    bool keepDialogs_ = false;
};

// Pumps this thread's messages until the condition holds or the time is up.
bool PumpUntilTrue(const std::function<bool()>& condition, DWORD timeoutMs = 5000);
void PumpMessagesFor(DWORD ms);

// A plain visible top-level window to own dialogs.
class OwnerForTests {
public:
    OwnerForTests();
    ~OwnerForTests();
    OwnerForTests(const OwnerForTests&) = delete;
    OwnerForTests& operator=(const OwnerForTests&) = delete;
    HWND Handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

// A top-level window of this thread with the exact title, or null.
HWND ThreadWindowTitled(const wchar_t* title);

}  // namespace lorva::test
