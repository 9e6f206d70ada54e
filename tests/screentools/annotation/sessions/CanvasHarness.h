// Drives the annotation service in this process, as the capture plug-in and the viewer do: a desktop
// of its own (a pattern drawn by RenderDesktop), snapping candidates and a scrolling capture it
// controls, completions that record what they got, input sent to the canvas as window messages, the
// canvas's client area printed into memory, and modal windows found and dismissed while they are open.
// It activates no window of its own: the canvas is the only window the suite shows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "../TestPixels.h"
#include "screentools/annotation/AnnotationService.h"
#include "screentools/annotation/CanvasWindow.h"

namespace annotation::test {

const AnnotationServiceTable& Service();
CanvasWindow& Canvas();

struct ImageRecord {
    int calls = 0;
    uint32_t code = 0xFFFFFFFF;
    bool hadImage = false;
    ImageDescriptor descriptor = {};
    std::vector<uint8_t> pixels;
    uint32_t activeInside = 0xFFFFFFFF;
    bool canvasGoneInside = false;
    // Runs inside the completion, after recording (for example to start the next session).
    std::function<void()> then;
};

struct RegionRecord {
    int calls = 0;
    uint32_t code = 0xFFFFFFFF;
    bool hadRect = false;
    RECT rect = {};
    uint32_t activeInside = 0xFFFFFFFF;
};

void RecordImage(void* context, uint32_t code, const ImageDescriptor* image);
void RecordRegion(void* context, uint32_t code, const RECT* rect);

// The colour the harness's desktop has at a point of its rectangle.
Bgra DesktopPixel(int x, int y);

// The plug-in's side of a capture: its rectangle, what its callbacks answer, what they were asked.
struct FakeCapture {
    RECT screen = {0, 0, 1280, 800};
    uint32_t renderResult = 0;
    int renderCalls = 0;
    std::vector<RECT> snapRects;  // screen coordinates
    int queries = 0;
    uint32_t scrollResult = 0;
    int scrollCalls = 0;
    RECT scrollRect = {};
    AnnotationImageCallback scrollCompletion = nullptr;
    void* scrollContext = nullptr;
    bool withSnapping = true;
    bool withScroll = true;

    SelectionDescriptor Descriptor();
};

// Starts a capture or a region selection over the fake's desktop; the service's code.
uint32_t StartCapture(FakeCapture& capture, ImageRecord& record);
uint32_t StartRegion(FakeCapture& capture, RegionRecord& record);

// Input to the canvas (client coordinates).
void MouseMove(POINT client, WPARAM keys = 0);
void MouseDown(POINT client, WPARAM keys = 0);
void MouseUp(POINT client, WPARAM keys = 0);
void Drag(POINT from, POINT to, WPARAM keys = 0);
void Click(POINT client);
void KeyDown(UINT key);
void KeyUp(UINT key);
void Command(int id);
// Presses or releases a modifier in this thread's keyboard state (what GetKeyState reads).
void HoldKey(UINT key, bool down);
// Image pixels to the canvas's client coordinates.
POINT ClientOf(POINT image);

// Dispatches what is waiting in this thread's queue.
void Pump();

// The canvas's client area, painted through WM_PRINTCLIENT.
std::unique_ptr<PixelBuffer> PrintCanvas();

// Runs `action` on the first visible window of `className` owned by this thread that appears within
// five seconds, from inside the modal loop that shows it; false when none appeared. Call before the
// command that opens it.
void WhenModalAppears(const wchar_t* className, std::function<void(HWND)> action);
bool ModalWasSeen();
// Chooses the item that `downs` presses of the down key reach in the next popup menu that opens
// (separators are skipped), with the Enter key.
void ChooseInNextMenu(int downs);

// Finds this process's top-level window of a class (visible or not), or null.
HWND FindOwnWindow(const wchar_t* className);

// The drawing settings carry over from one session to the next: this sets the defaults again (red,
// width 3, the Select tool) in the running session.
void ResetDrawingSettings();

// Ends any session still running (the test's completions are told, and forgotten).
void EndAnySession();

}  // namespace annotation::test
