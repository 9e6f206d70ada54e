/*
 * Takes the viewer's current image through text recognition and shows the outcome, and lets the
 * user pick a provider from a submenu. The submenu and its command handler ask the service for the
 * current mask and act only while both provider bits are set. The chosen id is saved as a setting,
 * which the service reads when the next recognition picks its provider. A provider found after the
 * menu was built leads to a rebuild, put off by a timer while the menu may not change.
 */
#include "screentools/ocr/OcrCommands.h"

#include "dialogs/text/TextDialog.h"
#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "screentools/ocr/OcrService.h"
#include "screentools/ocr/RecognizeText.h"
#include "viewer/commands/CommandIds.h"

namespace lorva {

void OcrCommands::RecognizeCurrentImage()
{
    if (!ocrservice::IsOcrProviderAvailable() || !context_.host.ScreenToolsHasImage()) {
        return;
    }
    HWND window = context_.Window();
    std::wstring text;
    std::wstring message;
    bool recognised = false;
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixels = context_.host.ScreenToolsDisplayPixels(&width, &height);
    if (pixels != nullptr && width > 0 && height > 0) {
        // The stride passed is four bytes per pixel with no row padding, so a picture 100 pixels
        // wide has rows of 400 bytes.
        recognised = RecognizeImageText(pixels, width, height, width * 4, text, message, window);
    } else {
        const std::wstring path = context_.host.ScreenToolsCurrentPath();
        if (path.empty()) {
            return;
        }
        recognised = RecognizeImageFile(path, text, message, window);
    }
    if (recognised) {
        ShowTextDialog(window, L"OCR Result", text);
    } else if (!message.empty()) {
        MessageBoxW(window, message.c_str(), L"OCR", MB_OK | MB_ICONINFORMATION);
    }
}

void OcrCommands::AppendOcrProviderMenu(HMENU menu)
{
    const uint32_t both = kOcrMaskWindows | kOcrMaskPlugin;
    // Both bits together are 2 | 4 = 6; a mask of 2 or 4 alone leaves nothing to choose between,
    // so no submenu is added.
    if ((ocrservice::GetOcrProviderMask() & both) != both) {
        return;
    }
    HMENU providers = CreatePopupMenu();
    if (providers == nullptr) {
        return;
    }
    AppendMenuW(providers, MF_STRING, cmd::OcrDisabled, GetCommandLabel(cmd::OcrDisabled, 560).c_str());
    AppendMenuW(providers, MF_STRING, cmd::OcrWindowsProvider, GetCommandLabel(cmd::OcrWindowsProvider, 561).c_str());
    AppendMenuW(providers, MF_STRING, cmd::OcrPluginProvider, GetCommandLabel(cmd::OcrPluginProvider, 562).c_str());
    // Once attached, the submenu belongs to the parent menu and is destroyed with it, so it is not
    // destroyed here.
    AppendMenuW(menu, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(providers), GetLocalizedString(563).c_str());
}

bool OcrCommands::OnOcrProviderCommand(UINT id)
{
    const uint32_t mask = ocrservice::GetOcrProviderMask();
    const uint32_t both = kOcrMaskWindows | kOcrMaskPlugin;
    // The distance from the first id is the provider id itself, so the three command ids must stay
    // consecutive and in provider order. It also serves as a shift count below, so callers must
    // pass only these ids.
    const int provider = static_cast<int>(id - cmd::OcrDisabled);
    if ((mask & both) != both || (provider != kOcrProviderNone && (mask & (1u << provider)) == 0)) {
        return false;
    }
    Settings& settings = GetSettings();
    settings.ocrProvider = provider;
    settings.Save();
    return true;
}

void OcrCommands::OnOcrProvidersChanged(bool noticesAccepted)
{
    HWND window = context_.Window();
    // A window timer repeats until it is killed; stopping it first makes each retry a single shot.
    KillTimer(window, kOcrProvidersTimerId);
    if (!noticesAccepted || ocrservice::GetOcrProviderMask() == context_.host.OcrMaskAtMenuBuild()) {
        return;
    }
    if (!context_.MenuRebuildMayRunNow()) {
        SetTimer(window, kOcrProvidersTimerId, kNoticeRetryMs, nullptr);
        return;
    }
    context_.host.RebuildMainMenu();
}

}  // namespace lorva
