/*
 * Plays both sides of the annotation service on one thread: the host that supplies a desktop and
 * receives results, and the user who moves the mouse and presses keys. StartCapture and
 * StartRegion pass a FakeCapture as the callbacks' user pointer and a record as the completion's
 * context, and what the service reports is stored there. Input is sent, not posted, so the canvas
 * has handled it when the helper returns and a test can read its state at once. A command that
 * opens a menu or dialog blocks until that closes, so WhenModalAppears must be called first: its
 * timer acts from inside the modal loop. One such action can be pending at a time, held in
 * globals.
 */
#include "CanvasHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "screentools/annotation/CanvasLayout.h"

namespace annotation::test {

const AnnotationServiceTable& Service() { return *GetAnnotationService(); }
CanvasWindow& Canvas() { return AnnotationServiceCanvas(); }

// Reads the service's state while the completion is still running, which is how the tests see
// whether the session and its canvas are already gone at that moment.
void RecordImage(void* context, uint32_t code, const ImageDescriptor* image)
{
    ImageRecord& record = *static_cast<ImageRecord*>(context);
    ++record.calls;
    record.code = code;
    record.hadImage = image != nullptr;
    record.activeInside = Service().IsAnnotationSessionActive();
    record.canvasGoneInside = FindOwnWindow(L"LorvaAnnotationCanvas") == nullptr;
    if (image != nullptr) {
        record.descriptor = *image;
        record.pixels.assign(image->pixels, image->pixels + image->byteCount);
        // The bytes were copied above. With the pointer cleared, nothing later can read the
        // service's buffer through the record.
        record.descriptor.pixels = nullptr;
    }
    if (record.then) {
        // The action is taken out of the record before it runs, because it may start a session
        // that completes into the same record and would otherwise run it again. A moved-from
        // function has no defined content, hence the explicit null.
        auto then = std::move(record.then);
        record.then = nullptr;
        then();
    }
}

void RecordRegion(void* context, uint32_t code, const RECT* rect)
{
    RegionRecord& record = *static_cast<RegionRecord*>(context);
    ++record.calls;
    record.code = code;
    record.hadRect = rect != nullptr;
    if (rect != nullptr) {
        record.rect = *rect;
    }
    record.activeInside = Service().IsAnnotationSessionActive();
}

// The values wrap at 256, so neighbouring pixels differ and a shifted or misplaced copy shows. At
// (100, 50) they are 340 - 256 = 84, 270 - 256 = 14 and (100 ^ 50) | 0x80 = 214.
Bgra DesktopPixel(int x, int y)
{
    return Bgra{static_cast<uint8_t>(x * 3 + 40), static_cast<uint8_t>(y * 5 + 20), static_cast<uint8_t>((x ^ y) | 0x80),
                255};
}

namespace {

uint32_t RenderDesktop(void* user, HDC dc)
{
    FakeCapture& capture = *static_cast<FakeCapture*>(user);
    ++capture.renderCalls;
    if (capture.renderResult != 0) {
        return capture.renderResult;
    }
    // Writes straight into the memory of the bitmap selected into `dc`. That needs a DIB section:
    // for other bitmaps GetObjectW fills only the smaller BITMAP and returns its size, which ends
    // in code 99.
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    DIBSECTION section = {};
    if (GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) || section.dsBm.bmBits == nullptr) {
        return 99;
    }
    const int width = section.dsBm.bmWidth;
    const int height = std::abs(section.dsBm.bmHeight);
    uint8_t* bits = static_cast<uint8_t*>(section.dsBm.bmBits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Bgra p = DesktopPixel(x, y);
            // Assumes four bytes per pixel and no padding between rows. Row 0 goes to the start of
            // the memory, which is the top of the picture only in a top-down bitmap.
            uint8_t* q = bits + (static_cast<size_t>(y) * width + x) * 4;
            q[0] = p.b;
            q[1] = p.g;
            q[2] = p.r;
            q[3] = 0;  // the canvas makes the snapshot opaque itself
        }
    }
    return 0;
}

// Returns the full number of candidates even when fewer fit: with three rectangles and a capacity
// of 2, two are written and 3 is returned.
uint32_t QuerySnapRects(void* user, POINT, HWND, RECT* rects, uint32_t capacity)
{
    FakeCapture& capture = *static_cast<FakeCapture*>(user);
    ++capture.queries;
    const uint32_t count = static_cast<uint32_t>(capture.snapRects.size());
    for (uint32_t i = 0; i < count && i < capacity; ++i) {
        rects[i] = capture.snapRects[i];
    }
    return count;
}

// Only notes the request. The completion and its context are kept so that a test can call them
// later, at a moment it chooses.
uint32_t StartScrollCapture(void* user, const RECT* screenRect, AnnotationImageCallback completion, void* context)
{
    FakeCapture& capture = *static_cast<FakeCapture*>(user);
    ++capture.scrollCalls;
    capture.scrollRect = *screenRect;
    capture.scrollCompletion = completion;
    capture.scrollContext = context;
    return capture.scrollResult;
}

std::function<void(HWND)> g_modalAction;
const wchar_t* g_modalClass = nullptr;
bool g_modalSeen = false;
DWORD g_modalDeadline = 0;

BOOL CALLBACK FindModal(HWND window, LPARAM found)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // Hidden windows are passed over, so the action waits until the menu or dialog is on screen.
    if (IsWindowVisible(window) && wcscmp(name, g_modalClass) == 0) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

// A timer without a window is served by whichever loop dispatches this thread's messages,
// including the loop of a menu or dialog. That is how code runs while the test itself is blocked.
void CALLBACK ModalTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindModal, reinterpret_cast<LPARAM>(&found));
    if (found == nullptr && GetTickCount() < g_modalDeadline) {
        return;
    }
    // The timer stops before the action runs, because the action may dispatch messages itself and
    // would be entered again by the next tick.
    KillTimer(nullptr, id);
    if (found != nullptr && g_modalAction) {
        g_modalSeen = true;
        // Clearing the global first lets the action arm another one for the next modal window.
        auto action = std::move(g_modalAction);
        g_modalAction = nullptr;
        action(found);
    }
}

BOOL CALLBACK FindClass(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<std::pair<const wchar_t*, HWND>*>(context);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (wcscmp(name, search->first) == 0) {
        search->second = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

// The callbacks receive `this`, so the fake must not move or be destroyed while a session uses it.
// A switched-off feature is passed as a null callback.
SelectionDescriptor FakeCapture::Descriptor()
{
    SelectionDescriptor d = {};
    d.size = sizeof(d);
    d.left = screen.left;
    d.top = screen.top;
    d.right = screen.right;
    d.bottom = screen.bottom;
    d.user = this;
    d.RenderDesktop = RenderDesktop;
    d.QuerySnapRects = withSnapping ? QuerySnapRects : nullptr;
    d.StartScrollCapture = withScroll ? StartScrollCapture : nullptr;
    return d;
}

uint32_t StartCapture(FakeCapture& capture, ImageRecord& record)
{
    const SelectionDescriptor descriptor = capture.Descriptor();
    return Service().BeginCaptureSelection(&descriptor, RecordImage, &record);
}

uint32_t StartRegion(FakeCapture& capture, RegionRecord& record)
{
    const SelectionDescriptor descriptor = capture.Descriptor();
    return Service().BeginRegionSelection(&descriptor, RecordRegion, &record);
}

void MouseMove(POINT client, WPARAM keys)
{
    SendMessageW(Canvas().hwnd, WM_MOUSEMOVE, keys, MAKELPARAM(client.x, client.y));
}

// The button's own flag is added here and left out in MouseUp. For moves during a drag the caller
// has to pass MK_LBUTTON.
void MouseDown(POINT client, WPARAM keys)
{
    SendMessageW(Canvas().hwnd, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(client.x, client.y));
}

void MouseUp(POINT client, WPARAM keys)
{
    SendMessageW(Canvas().hwnd, WM_LBUTTONUP, keys, MAKELPARAM(client.x, client.y));
}

// The first move brings the pointer to the start before the press, as a real mouse would. The
// midpoint gives the canvas two moves with the button held.
void Drag(POINT from, POINT to, WPARAM keys)
{
    MouseMove(from, keys);
    MouseDown(from, keys);
    const POINT middle = {(from.x + to.x) / 2, (from.y + to.y) / 2};
    MouseMove(middle, keys | MK_LBUTTON);
    MouseMove(to, keys | MK_LBUTTON);
    MouseUp(to, keys);
}

void Click(POINT client)
{
    MouseMove(client);
    MouseDown(client);
    MouseUp(client);
}

void KeyDown(UINT key) { SendMessageW(Canvas().hwnd, WM_KEYDOWN, key, 1); }
// The upper bits say that the key was down before and is now being released, as in a real
// WM_KEYUP.
void KeyUp(UINT key) { SendMessageW(Canvas().hwnd, WM_KEYUP, key, 0xC0000001); }
void Command(int id) { SendMessageW(Canvas().hwnd, WM_COMMAND, static_cast<WPARAM>(id), 0); }

void HoldKey(UINT key, bool down)
{
    // The whole table is read and written back with one entry changed, so other held keys stay as
    // they are.
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[key] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

POINT ClientOf(POINT image) { return ImageToClient(image, Canvas().Mapping()); }

void Pump()
{
    MSG message;
    // The limit ends the loop even if messages keep coming, for example WM_PAINT for a window that
    // never validates its area.
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::unique_ptr<PixelBuffer> PrintCanvas()
{
    RECT client = {};
    GetClientRect(Canvas().hwnd, &client);
    auto buffer = std::make_unique<PixelBuffer>(client.right, client.bottom);
    // An unusual colour first, so that pixels the canvas leaves unpainted can be told from painted
    // ones.
    buffer->Fill(1, 2, 3, 4);
    SendMessageW(Canvas().hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(buffer->Dc()), PRF_CLIENT);
    // GDI may hold drawing calls back in a batch; they must be finished before the buffer's memory
    // is read directly.
    GdiFlush();
    return buffer;
}

void WhenModalAppears(const wchar_t* className, std::function<void(HWND)> action)
{
    // Only the pointer is kept, so the name must outlive the wait; the callers pass literals.
    g_modalClass = className;
    g_modalAction = std::move(action);
    g_modalSeen = false;
    g_modalDeadline = GetTickCount() + 5000;
    SetTimer(nullptr, 0, 30, ModalTimer);
}

bool ModalWasSeen() { return g_modalSeen; }

void ChooseInNextMenu(int downs)
{
    WhenModalAppears(L"#32768", [downs](HWND menu) {
        for (int i = 0; i < downs; ++i) {
            // Posted, because the menu's own loop takes its keys from the queue. The first press
            // highlights the first item, so `downs` counts items from 1.
            PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 1);
        }
        PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 1);
    });
}

HWND FindOwnWindow(const wchar_t* className)
{
    std::pair<const wchar_t*, HWND> search = {className, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindClass, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

void ResetDrawingSettings()
{
    // The order matters: what a preset means depends on the tool (large is 28 for the marker but 7
    // for an ellipse). A drawing tool therefore comes first and Select last.
    Command(kCmdRectangle);
    Command(kCmdSwatchFirst);
    Command(kCmdPresetMedium);
    Command(kCmdSelect);
}

void EndAnySession()
{
    if (Service().IsAnnotationSessionActive()) {
        Service().CancelAnnotationSession();
    }
    // A test that stops early can leave a modifier held or messages queued, and both would reach
    // the next test on this thread.
    HoldKey(VK_SHIFT, false);
    HoldKey(VK_CONTROL, false);
    Pump();
}

}  // namespace annotation::test
