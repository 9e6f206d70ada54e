/*
 * Prepares the registry for the registration tests and counts the shell's association-change
 * notices. The clearing function works under HKEY_CURRENT_USER and the map and unmap pair under
 * HKEY_LOCAL_MACHINE, so neither undoes the other. The watcher's constructor ties a message-only
 * window to the object and registers it with the shell. Notices then wait in the thread's queue
 * until it is pumped, and the window procedure counts them. Count does that pumping, so call it on
 * the thread that built the watcher.
 */
#include "RegistrationFixtures.h"

#include <shlobj.h>

#include "support/TestRegistry.h"

namespace lorva::test {

namespace {

// Typed here rather than taken from the program, so that a fault in the program's table cannot hide.
constexpr const wchar_t* kPictureTypes[] = {
    L".jpg", L".jpeg", L".png", L".apng", L".gif", L".bmp", L".tif", L".tiff", L".jfif", L".jpe", L".ico",
    L".emf", L".wmf", L".qoi", L".webp", L".tga", L".psd", L".hdr", L".ppm", L".pgm", L".pnm", L".exr",
    L".j2k", L".jp2", L".dds", L".heic", L".heif", L".avif", L".jxl", L".jxr", L".wdp", L".hdp", L".svg",
};

constexpr UINT kNoticeMessage = WM_APP + 0x51;
constexpr const wchar_t* kWatcherClass = L"LorvaTestAssocWatcher";

} // namespace

void ClearRegistration()
{
    DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Classes\\Lorva.Image");
    DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Classes\\Applications\\Lorva.exe");
    DeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Lorva");
    for (const wchar_t* extension : kPictureTypes) {
        DeleteKeyTree(HKEY_CURRENT_USER, std::wstring(L"Software\\Classes\\") + extension);
    }
    HKEY key = nullptr;
    // Other programs keep their values in this key too, so only the one value is deleted.
    // RegOpenKeyExW does not create a missing key; the step is then skipped.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\RegisteredApplications", 0, KEY_SET_VALUE, &key) ==
        ERROR_SUCCESS) {
        RegDeleteValueW(key, L"Lorva");
        RegCloseKey(key);
    }
}

void MapExtensionInLocalMachine(const std::wstring& extension, const std::wstring& progId, const std::wstring& exe)
{
    WriteValueAt(HKEY_LOCAL_MACHINE, L"Software\\Classes\\" + extension, nullptr, StringRegValue(progId));
    // For an exe of C:\a b.exe the command becomes "C:\a b.exe" "%1"; the quotes keep a path with
    // spaces in one argument.
    WriteValueAt(HKEY_LOCAL_MACHINE, L"Software\\Classes\\" + progId + L"\\shell\\open\\command", nullptr,
                 StringRegValue(L"\"" + exe + L"\" \"%1\""));
}

void UnmapExtensionInLocalMachine(const std::wstring& extension, const std::wstring& progId)
{
    DeleteKeyTree(HKEY_LOCAL_MACHINE, L"Software\\Classes\\" + extension);
    DeleteKeyTree(HKEY_LOCAL_MACHINE, L"Software\\Classes\\" + progId);
}

AssociationChangeWatcher::AssociationChangeWatcher()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWatcherClass;
    RegisterClassW(&windowClass);  // fails harmlessly when a previous watcher registered it
    window_ = CreateWindowExW(0, kWatcherClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, windowClass.hInstance,
                              nullptr);
    if (window_ == nullptr) {
        return;
    }
    // Set before registering, so that even the first notice finds its watcher. The window keeps
    // this raw address, so the object has to stay where it is.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SHChangeNotifyEntry everything{nullptr, TRUE};
    registration_ = SHChangeNotifyRegister(window_, SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery,
                                           SHCNE_ASSOCCHANGED, kNoticeMessage, 1, &everything);
}

AssociationChangeWatcher::~AssociationChangeWatcher()
{
    // Each handle is released only if the constructor got it, and the shell's registration ends
    // before its window goes.
    if (registration_ != 0) {
        SHChangeNotifyDeregister(registration_);
    }
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

int AssociationChangeWatcher::Count()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }
    return count_;
}

LRESULT CALLBACK AssociationChangeWatcher::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kNoticeMessage) {
        // New delivery hands over a shared block that the receiver locks and releases.
        LONG event = 0;
        PIDLIST_ABSOLUTE* items = nullptr;
        HANDLE lock = SHChangeNotification_Lock(reinterpret_cast<HANDLE>(wParam), static_cast<DWORD>(lParam), &items,
                                                &event);
        auto* watcher = reinterpret_cast<AssociationChangeWatcher*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // The event is a bit mask, hence the test with &. A notice that could not be locked is not
        // counted.
        if (watcher != nullptr && lock != nullptr && (event & SHCNE_ASSOCCHANGED) != 0) {
            ++watcher->count_;
        }
        if (lock != nullptr) {
            SHChangeNotification_Unlock(lock);
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace lorva::test
