// The one seam for calls up the layer order. The layers are framework → imaging → viewer → dialogs,
// screentools: the viewer calls the dialogs and the screen tools, and the archive host in imaging/
// needs the password dialog, but no file may include from a layer above its own. So the viewer holds
// this record of plain function pointers instead, and the program's entry (viewer/Main.cpp, which is
// outside the core library) fills it before the main window is made. The window takes a copy at
// construction and hands it, or single entries of it, to the concerns that call up and to the layers
// below (the archive host takes `showPasswordDialog` when the window opens an archive).
//
// How an upper layer registers itself: it offers one function that fills its own entries, e.g.
//     void RegisterDialogs(lorva::UpperLayerCalls& calls);      // in a header of dialogs/
//     void RegisterScreenTools(lorva::UpperLayerCalls& calls);  // in a header of screentools/
// and viewer/Main.cpp calls it before RunProgram; Main.cpp is the only file below those layers that
// includes such a header. An entry stays null until the code behind it lands; every call site tests it
// first and then does nothing. Tests hand the window a record of their own.
//
// Records that cross the seam live in the lowest layer that uses them: the password prompt's type in
// imaging/PasswordPrompt.h, the settings record in framework/settings/, the theme choice in
// framework/theme/ThemeConfig.h, the enhance and resize records in imaging/EditRequests.h, the
// annotation service's table and records beside this file (AnnotationServiceApi.h, which screentools/
// includes), and the screen tools' object and host interface (ScreenToolsApi.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "framework/theme/ThemeConfig.h"
#include "imaging/EditRequests.h"
#include "imaging/PasswordPrompt.h"
#include "viewer/seam/AnnotationServiceApi.h"
#include "viewer/seam/ScreenToolsApi.h"

namespace lorva {

struct Settings;

struct UpperLayerCalls {
    // ---- dialogs/ ----
    // The About box, modal; no result.
    void (*showAboutDialog)(HWND owner) = nullptr;
    // The settings window opened on `startPage` (0 the settings, 2 the toolbar page) over the settings
    // record; true on OK, with the fields the window edits (and only those) written into the record.
    bool (*showSettingsDialog)(HWND owner, Settings* settings, int startPage) = nullptr;
    // The delete confirmation; true when confirmed, and then `dontAskAgain` holds the toggle (it is not
    // written otherwise).
    bool (*showDeleteDialog)(HWND owner, const std::wstring& fileName, bool permanent, bool& dontAskAgain) = nullptr;
    // The one-line input; true on OK with a non-empty text in `text` (not touched otherwise).
    bool (*showInputDialog)(HWND owner, const std::wstring& title, const std::wstring& prompt,
                            const std::wstring& initialText, std::wstring& text) = nullptr;
    // The input dialog in password mode (for the archive host's password requests).
    PasswordPromptFn showPasswordDialog = nullptr;
    // A read-only text with a copy button (recognised text).
    void (*showTextDialog)(HWND owner, const std::wstring& title, const std::wstring& text) = nullptr;
    // The new size of the current image; true on OK with it in `request` (pre-filled by the dialog with
    // the current size and keep-aspect on).
    bool (*showResizeDialog)(HWND owner, int32_t width, int32_t height, ResizeRequest& request) = nullptr;
    // The enhancement, modal or as a flyout over the toolbar's button (`anchor` in screen coordinates),
    // starting from `values`; `preview` gets every change 45 ms after it. The dialog returns true on
    // OK with the values (unchanged on cancel); the flyout always keeps them.
    bool (*showEnhanceDialog)(HWND owner, const EnhancePreviewCallback& preview, EnhanceResult& values) = nullptr;
    bool (*showEnhanceFlyout)(HWND owner, const RECT& anchor, const EnhancePreviewCallback& preview,
                              EnhanceResult& values) = nullptr;
    // The colour theme, modal or as a flyout; `apply` gets every change at once. The dialog returns true
    // on OK with the choice in `config` (unchanged on cancel); the flyout always writes it back.
    bool (*showThemeDialog)(HWND owner, ThemeConfig& config, const ThemeApplyCallback& apply) = nullptr;
    void (*showThemeFlyout)(HWND owner, const RECT& anchor, ThemeConfig& config,
                            const ThemeApplyCallback& apply) = nullptr;
    // The dialogs' push button, for the viewer's own windows with buttons (the information panel): a
    // child of `parent` with the id and text at the rectangle, in the primary style or not, drawn on
    // `background`; null when it cannot be made.
    HWND (*createModernButton)(HWND parent, int id, const wchar_t* text, int x, int y, int width, int height,
                               bool primary, COLORREF background) = nullptr;

    // ---- screentools/ ----
    // Where text recognition and the recorder post their notices (0xBB22, 0xBB23); the clearing calls
    // clear only when the window is the one set.
    void (*setOcrNotifyWindow)(HWND window) = nullptr;
    void (*clearOcrNotifyWindow)(HWND window) = nullptr;
    void (*setRecorderNotifyWindow)(HWND window) = nullptr;
    void (*clearRecorderNotifyWindow)(HWND window) = nullptr;
    // The annotation service's one static table (its records: AnnotationServiceApi.h).
    const AnnotationServiceTable* (*annotationService)() = nullptr;
    // The viewer window's screen tools (capture, pins, recording, text recognition, standby), made at the
    // window's construction over the window's host interface (ScreenToolsApi.h).
    CreateScreenToolsFn createScreenTools = nullptr;
};

}  // namespace lorva
