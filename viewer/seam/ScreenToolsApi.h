// The screen tools as the viewer window sees them, and what they ask of it: the records that cross the
// seam for the screen tools (viewer/seam/UpperLayerCalls.h makes the object). The screen tools live above
// the viewer (screentools/): the capture, recorder and text-recognition plug-ins' hosts, the built-in
// Windows OCR, background standby with its tray icon and the Ctrl+Alt+S hot key. The window owns one
// ScreenTools object, made at its construction through the seam, and implements ScreenToolsHost; its
// glue only forwards messages and commands and applies what the host interface asks. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/DecodedImage.h"

namespace lorva {

// What the screen tools read from the viewer window and ask it to do.
class ScreenToolsHost {
public:
    virtual HWND ScreenToolsWindow() const = 0;
    // From the start of the window's destruction: nothing new starts and late completions do nothing.
    virtual bool ScreenToolsClosing() const = 0;
    // Set by the Exit command before it closes the window (standby then lets the close proceed).
    virtual bool ScreenToolsExitRequested() const = 0;
    virtual bool ScreenToolsCropMode() const = 0;
    // A current image exists (its editable bitmap or its display bitmap).
    virtual bool ScreenToolsHasImage() const = 0;
    // The display bitmap's premultiplied B, G, R, A pixels (rows of 4 × width bytes), or null.
    virtual const uint8_t* ScreenToolsDisplayPixels(int32_t* width, int32_t* height) const = 0;
    // The file of the current image (empty for none or an unsaved capture).
    virtual std::wstring ScreenToolsCurrentPath() const = 0;
    // Makes a screenshot (one frame) the current image, as an unsaved capture with no folder around it;
    // false when the current image would not take it (nothing changed then).
    virtual bool AdoptScreenshot(DecodedImage& screenshot) = 0;
    virtual void ShowScreenToolsToast(const std::wstring& text, uint32_t lifetimeMs) = 0;
    // The menu bar built again (the recording formats or the text-recognition providers changed).
    virtual void RebuildMainMenu() = 0;
    // The text-recognition provider mask the menu bar was last built with.
    virtual uint32_t OcrMaskAtMenuBuild() const = 0;

protected:
    ~ScreenToolsHost() = default;
};

// The viewer's screen tools. Each message and command method answers whether it took the message; the
// window then does nothing more with it.
class ScreenTools {
public:
    virtual ~ScreenTools() = default;

    // The last step of WM_CREATE: registered messages, hot key and, by the setting, background standby.
    virtual void Init() = 0;
    // WM_DESTROY: tray icon and standby claim, hot key, the recorder's notices, the plug-ins unbound.
    virtual void Shutdown() = 0;
    // Asked before the window's own message map: WM_CLOSE (standby hides the window), WM_HOTKEY, the
    // hot-key retry timer, the registered messages and the tray icon's message.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) = 0;
    // The screen tools' command ids (capture, pins, standby, recording, text recognition); false for every
    // other id and for an audio source or OCR provider command that did not apply.
    virtual bool OnCommand(UINT id) = 0;
    // Message and timer 0xBB22: a text-recognition provider turned up. `noticesAccepted` is the window's
    // flag, set while its handle is the one the providers' discovery posts to.
    virtual void OnOcrProvidersChanged(bool noticesAccepted) = 0;
    // Message and timer 0xBB23: the recorder's capability probe ended (the flag likewise).
    virtual void OnRecorderCapsChanged(bool noticesAccepted) = 0;
    // The enabled and checked state of the screen tools' ids (40053, 40058, 40059, 40064-40075); false
    // for every other id.
    virtual bool QueryCommandState(UINT id, bool* enabled, bool* checked) = 0;
    // The "Screen Tools" and "Recording" submenus of the Tools popup; nothing without the capture plug-in.
    virtual void AppendScreenToolsMenus(HMENU menu) = 0;
    // The "OCR Provider" submenu, only while both providers are usable.
    virtual void AppendOcrProviderMenu(HMENU menu) = 0;
    // The usable text-recognition providers (bit 1 Windows OCR, bit 2 the plug-in), the one a recognition
    // would use now (0 none), and whether that is one.
    virtual uint32_t OcrProviderMask() = 0;
    virtual int ChooseOcrProvider() = 0;
    virtual bool IsOcrAvailable() = 0;
    // A screen capture or a recording region selection is in progress (the window is hidden for it).
    virtual bool Capturing() const = 0;
};

using CreateScreenToolsFn = std::unique_ptr<ScreenTools> (*)(ScreenToolsHost& host);

}  // namespace lorva
