// The viewer window created in a test's own process: how the command suites make it, and what its
// tests do when they end.
#pragma once

namespace lorva {
class ViewerWindow;
}

namespace lorva::test {

// Creates it as an overlapped 500 x 400 window at (40, 30), drawn by GDI (the settings' gpuAccel off).
bool CreateInProcessViewer(lorva::ViewerWindow& window);

// Destroys the window when it still exists, dispatches what that left in this thread's queue (the
// quit it posts is dropped), unregisters its class, and resets the settings record and the stored
// settings.
void TearDownInProcessViewer(lorva::ViewerWindow& window);

}  // namespace lorva::test
