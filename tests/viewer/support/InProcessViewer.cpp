/*
 * Puts up a real viewer window inside the test process and takes it down again, leaving default
 * settings behind. Both calls belong on the same thread, since a window can be destroyed only by
 * the thread that made it.
 */
#include "viewer/support/InProcessViewer.h"

#include "framework/settings/Settings.h"
#include "support/TestRegistry.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/window/ViewerWindow.h"

namespace lorva::test {

bool CreateInProcessViewer(lorva::ViewerWindow& window)
{
    if (!window.Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 500, 400, nullptr, nullptr,
                       GetModuleHandleW(nullptr), nullptr)) {
        return false;
    }
    lorva::GetSettings().gpuAccel = false;
    return true;
}

void TearDownInProcessViewer(lorva::ViewerWindow& window)
{
    if (window.hwnd != nullptr && IsWindow(window.hwnd)) {
        DestroyWindow(window.hwnd);
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A WM_QUIT left behind would end the next message loop on this thread.
        if (message.message != WM_QUIT) {
            DispatchMessageW(&message);
        }
    }
    // A class cannot be unregistered while a window of it exists, so this follows the destruction.
    UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
    lorva::GetSettings() = lorva::Settings{};
    ClearLorvaKey();
}

}  // namespace lorva::test
