/*
 * Runs the real screen tools inside the test process and lets a test see what they did. A
 * PluginScenario lays out a folder of plug-in doubles and points the loader at it; the doubles are
 * steered through behaviour files and observed through logs. A TestViewer then wires a real viewer
 * window to the tools, so a scenario must be in use before the tools first look for a plug-in.
 * Windows, timers and pumping all belong to the calling thread: ModalWatcher works from a thread
 * timer and acts only while some loop on that thread dispatches messages.
 */
#include "screentools/support/ScreenToolsHarness.h"

#include <fstream>
#include <map>
#include <sstream>

#include "screentools/RegisterScreenTools.h"
#include "support/LorvaProcess.h"
#include "screentools/capture/CaptureHost.h"
#include "screentools/plugins/PluginLoader.h"
#include "screentools/recorder/RecorderHost.h"

namespace lorva::test {
namespace {

// Widens byte by byte, which is right for the ASCII base names used here but does not decode
// UTF-8. Going through unsigned char avoids sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
std::wstring Wide(const char* text)
{
    std::wstring wide;
    for (; *text != '\0'; ++text) {
        wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    }
    return wide;
}

// Maps timer ids to their watchers, because a timer callback receives only the id and no pointer
// of its own. There is no lock, so watchers belong on a single thread.
std::map<UINT_PTR, ModalWatcher*>& Watchers()
{
    static std::map<UINT_PTR, ModalWatcher*> watchers;
    return watchers;
}

struct ThreadWindowSearch {
    std::vector<HWND> found;
};

BOOL CALLBACK CollectThreadWindow(HWND window, LPARAM parameter)
{
    reinterpret_cast<ThreadWindowSearch*>(parameter)->found.push_back(window);
    return TRUE;
}

// Returns a snapshot of this thread's top-level windows, hidden ones included; callers that care
// about visibility must test it themselves.
std::vector<HWND> WindowsOfThisThread()
{
    ThreadWindowSearch search;
    EnumThreadWindows(GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

std::wstring TextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    // One extra character makes room for the terminator that GetWindowTextW writes; the resize
    // below removes it again.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(length));
    return text;
}

}  // namespace

std::wstring DoublesFolder()
{
    return TestsFolder() + L"screentools-doubles\\";
}

PluginScenario::PluginScenario()
{
    CreateDirectoryW((folder_.Path() + L"\\plugins").c_str(), nullptr);
}

// Only a scenario that redirected the loader undoes it. The folder member is destroyed after this
// body, so the plug-ins are reset and the loader is pointed away before the folder goes.
PluginScenario::~PluginScenario()
{
    if (used_) {
        ResetCapturePluginForTests();
        ResetRecorderPluginForTests();
        SetPluginBaseFolderForTests(std::wstring());
    }
}

bool PluginScenario::Install(const wchar_t* doubleFile, const wchar_t* asName)
{
    // The final FALSE allows overwriting, so installing again under the same name replaces the
    // earlier double.
    return CopyFileW((DoublesFolder() + doubleFile).c_str(), (Plugins() + asName).c_str(), FALSE) != FALSE;
}

void PluginScenario::Behaviour(const char* base, const std::string& text)
{
    const std::wstring path = Plugins() + Wide(base) + L".behaviour";
    // Truncating drops earlier settings, so each call must pass the complete behaviour. The stream
    // closes on return, which puts the text in the file before the test goes on.
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << text;
}

// A log that does not exist gives an empty list, so "nothing was called" and "no log yet" look the
// same.
std::vector<std::string> PluginScenario::Lines(const char* base) const
{
    std::vector<std::string> lines;
    const std::wstring path = Plugins() + Wide(base) + L".log";
    std::ifstream in(path.c_str(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // The file is read in binary mode, where a CRLF line end leaves its carriage return on the
        // line.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> PluginScenario::Calls(const char* base) const
{
    std::vector<std::string> calls;
    for (const std::string& line : Lines(base)) {
        const size_t thread = line.find("thread=");
        const size_t space = thread == std::string::npos ? std::string::npos : line.find(' ', thread);
        // Cuts after the space that ends the thread field: "pid=12 thread=34 StartCapture" becomes
        // "StartCapture". A line without that prefix is kept whole.
        calls.push_back(space == std::string::npos ? line : line.substr(space + 1));
    }
    return calls;
}

void PluginScenario::ClearLog(const char* base)
{
    DeleteFileW((Plugins() + Wide(base) + L".log").c_str());
}

// Resets both plug-ins before changing the folder, so that state from an earlier scenario is not
// carried into this one. Setting used_ makes the destructor undo the redirection.
void PluginScenario::UseInThisProcess()
{
    ResetCapturePluginForTests();
    ResetRecorderPluginForTests();
    SetPluginBaseFolderForTests(Root());
    used_ = true;
}

std::wstring PluginScenario::InstallProgram()
{
    const std::wstring program = LorvaExePath();
    // The added 1 keeps the trailing backslash, so file names can be appended directly.
    const std::wstring bin = program.substr(0, program.find_last_of(L'\\') + 1);
    CreateDirectoryW((Root() + L"languages").c_str(), nullptr);
    CopyFileW((bin + L"languages\\en.ini").c_str(), (Root() + L"languages\\en.ini").c_str(), FALSE);
    const std::wstring copy = Root() + L"Lorva.exe";
    CopyFileW(program.c_str(), copy.c_str(), FALSE);
    return copy;
}

bool OnThisThread(const std::string& line)
{
    // The closing space matters: without it thread 12 would also match a line of thread 123.
    const std::string prefix = "pid=" + std::to_string(GetCurrentProcessId()) + " thread=" +
                               std::to_string(GetCurrentThreadId()) + " ";
    return line.rfind(prefix, 0) == 0;
}

// Matches by prefix, so a call logged with arguments is found by its name alone. A negative start
// counts as 0, and a start past the end yields -1.
int IndexOf(const std::vector<std::string>& calls, const std::string& prefix, int from)
{
    for (int i = from < 0 ? 0 : from; i < static_cast<int>(calls.size()); ++i) {
        if (calls[static_cast<size_t>(i)].rfind(prefix, 0) == 0) {
            return i;
        }
    }
    return -1;
}

int CountOf(const std::vector<std::string>& calls, const std::string& prefix)
{
    int count = 0;
    for (const std::string& call : calls) {
        count += call.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

UpperLayerCalls ScreenToolsSeam()
{
    UpperLayerCalls calls;
    RegisterScreenTools(calls);
    return calls;
}

// The seam is declared before the window in the class, so it is built first and outlives the
// window object.
TestViewer::TestViewer(bool visible) : seam_(ScreenToolsSeam())
{
    window_ = std::make_unique<ViewerWindow>(seam_);
    window_->Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60, 40, 800, 600, nullptr, nullptr,
                    GetModuleHandleW(nullptr), nullptr);
    // The creation style lacks WS_VISIBLE, so without this step the window stays hidden.
    if (visible) {
        ShowWindow(window_->hwnd, SW_SHOW);
        UpdateWindow(window_->hwnd);
    }
}

TestViewer::~TestViewer()
{
    Destroy();
}

// May be called more than once: a window already closed by the test is skipped and only the queue
// is drained.
void TestViewer::Destroy()
{
    if (window_ && window_->hwnd != nullptr && IsWindow(window_->hwnd)) {
        DestroyWindow(window_->hwnd);
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A WM_QUIT left over from the window is dropped here, since it would otherwise end the
        // next message loop on this thread.
        if (message.message != WM_QUIT) {
            DispatchMessageW(&message);
        }
    }
}

// False both for a disabled command and for an id that the screen tools do not answer; Checked
// treats unknown ids the same way.
bool TestViewer::Enabled(UINT id)
{
    bool enabled = false;
    bool checked = false;
    return Tools().QueryCommandState(id, &enabled, &checked) && enabled;
}

bool TestViewer::Checked(UINT id)
{
    bool enabled = false;
    bool checked = false;
    return Tools().QueryCommandState(id, &enabled, &checked) && checked;
}

std::vector<std::pair<UINT, std::wstring>> MenuItems(HMENU menu, int depth)
{
    std::vector<std::pair<UINT, std::wstring>> items;
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        // Built afresh for each entry because GetMenuItemInfoW overwrites cch with the text's
        // length, which would shrink the buffer offered to the next one.
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 256;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        // Two spaces per level, so an entry of a first-level submenu begins with two.
        const std::wstring indent(static_cast<size_t>(depth) * 2, L' ');
        if ((info.fType & MFT_SEPARATOR) != 0) {
            items.emplace_back(0, indent + L"-");
            continue;
        }
        if (info.hSubMenu != nullptr) {
            items.emplace_back(0, indent + text);
            auto inner = MenuItems(info.hSubMenu, depth + 1);
            items.insert(items.end(), inner.begin(), inner.end());
            continue;
        }
        items.emplace_back(info.wID, indent + text);
    }
    return items;
}

std::vector<std::pair<UINT, std::wstring>> TestViewer::ScreenToolsMenuItems()
{
    HMENU menu = CreatePopupMenu();
    Tools().AppendScreenToolsMenus(menu);
    Tools().AppendOcrProviderMenu(menu);
    auto items = MenuItems(menu);
    // Destroying the popup also destroys its attached submenus; the entries were copied out
    // before.
    DestroyMenu(menu);
    return items;
}

ModalWatcher::ModalWatcher()
{
    // Without a window the system chooses the timer's id. Its ticks are dispatched by modal loops
    // too, which is how a box that blocks the test can still be dismissed.
    timer_ = SetTimer(nullptr, 0, 15, Tick);
    Watchers()[timer_] = this;
}

ModalWatcher::~ModalWatcher()
{
    KillTimer(nullptr, timer_);
    Watchers().erase(timer_);
}

void CALLBACK ModalWatcher::Tick(HWND, UINT, UINT_PTR id, DWORD)
{
    auto found = Watchers().find(id);
    // A tick queued before its watcher was destroyed can still arrive; it finds no entry and is
    // ignored.
    if (found != Watchers().end()) {
        found->second->Check();
    }
}

void ModalWatcher::Check()
{
    for (HWND window : WindowsOfThisThread()) {
        if (!IsWindowVisible(window)) {
            continue;
        }
        const std::wstring kind = ClassOf(window);
        const std::wstring caption = TextOf(window);
        // The program's message boxes are captioned "Lorva" or "OCR" (other dialogs of that class, such
        // as the save dialog, are left to the test).
        if (kind == L"#32770" && (caption == L"Lorva" || caption == L"OCR")) {
            Seen seen{L"box", caption, L""};
            EnumChildWindows(
                window,
                [](HWND child, LPARAM parameter) {
                    auto* record = reinterpret_cast<Seen*>(parameter);
                    // Takes the first Static control with text, which passes over a message box's
                    // icon, a Static without any.
                    if (ClassOf(child) == L"Static" && record->text.empty()) {
                        record->text = TextOf(child);
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&seen));
            seen_.push_back(seen);
            // Posted, so the box's own loop handles them after this callback returns. WM_CLOSE
            // covers a box that IDOK does not end.
            PostMessageW(window, WM_COMMAND, IDOK, 0);
            PostMessageW(window, WM_CLOSE, 0, 0);
        } else if (kind == L"LorvaDlgHost" && !keepDialogs_) {
            Seen seen{L"dialog", TextOf(window), L""};
            EnumChildWindows(
                window,
                [](HWND child, LPARAM parameter) {
                    auto* record = reinterpret_cast<Seen*>(parameter);
                    if (ClassOf(child) == L"Edit" && record->text.empty()) {
                        record->text = TextOf(child);
                    }
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&seen));
            // The progress dialog closes itself; the others are closed here.
            if (seen.caption != L"Text Recognition") {
                seen_.push_back(seen);
                PostMessageW(window, WM_CLOSE, 0, 0);
            }
        }
    }
}

// The condition is tested before the deadline, so it is checked at least once even with a timeout
// of 0. It is not tested again until the queue has been emptied.
bool PumpUntilTrue(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (GetTickCount64() >= deadline) {
            return false;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Swallowed so that a viewer closing for real does not end the wait early.
            if (message.message == WM_QUIT) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Wakes on new input or after 10 ms, because a condition such as a line in a log can come
        // true without a message.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void PumpMessagesFor(DWORD ms)
{
    // The condition never holds, so the full time is spent pumping and the false result is
    // expected.
    PumpUntilTrue([] { return false; }, ms);
}

OwnerForTests::OwnerForTests()
{
    // Uses the system's Static class, so no window class has to be registered.
    window_ = CreateWindowExW(0, L"Static", L"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 600, 400, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
}

OwnerForTests::~OwnerForTests()
{
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

// Hidden windows match as well, and with equal titles the first one enumerated is returned.
HWND ThreadWindowTitled(const wchar_t* title)
{
    for (HWND window : WindowsOfThisThread()) {
        if (TextOf(window) == title) {
            return window;
        }
    }
    return nullptr;
}

}  // namespace lorva::test
