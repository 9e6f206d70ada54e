// Program entry point of Lorva.exe, and the one place that wires the layers above the viewer into it.
// This file is outside the core library: it alone may include the registration headers of dialogs/ and
// screentools/, which fill their entries of the seam record (viewer/seam/UpperLayerCalls.h).
#include <windows.h>

#include "dialogs/about/AboutDialog.h"
#include "dialogs/controls/ModernButton.h"
#include "dialogs/delete/DeleteDialog.h"
#include "dialogs/enhance/EnhanceDialog.h"
#include "dialogs/input/InputDialog.h"
#include "dialogs/resize/ResizeDialog.h"
#include "dialogs/settings/SettingsDialog.h"
#include "dialogs/text/TextDialog.h"
#include "dialogs/theme/ThemeDialog.h"
#include "screentools/RegisterScreenTools.h"
#include "viewer/Program.h"
#include "viewer/seam/UpperLayerCalls.h"

namespace {

void WireDialogs(lorva::UpperLayerCalls& calls)
{
    calls.showAboutDialog = lorva::ShowAboutDialog;
    calls.showSettingsDialog = lorva::ShowSettingsDialog;
    calls.showDeleteDialog = lorva::ShowDeleteDialog;
    calls.showInputDialog = lorva::ShowInputDialog;
    calls.showPasswordDialog = lorva::ShowPasswordDialog;
    calls.showTextDialog = lorva::ShowTextDialog;
    calls.showResizeDialog = lorva::ShowResizeDialog;
    calls.showEnhanceDialog = lorva::ShowEnhanceDialog;
    calls.showEnhanceFlyout = lorva::ShowEnhanceFlyout;
    calls.showThemeDialog = lorva::ShowThemeDialog;
    calls.showThemeFlyout = lorva::ShowThemeFlyout;
    calls.createModernButton = lorva::CreateModernButton;
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    lorva::UpperLayerCalls upperLayers;
    WireDialogs(upperLayers);
    lorva::RegisterScreenTools(upperLayers);
    return lorva::RunProgram(instance, showCommand, upperLayers);
}
