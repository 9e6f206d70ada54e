/*
 * Runs annotation sessions on one shared canvas and hands out the entry points as a table of
 * function pointers. A session starts either from a snapshot of the desktop, rendered by the
 * caller's callback, or from a given image, and it reports its outcome through the completion
 * passed in. Starting or cancelling ties the service to the first thread that does so; other
 * threads are then refused, as is a second session while one runs. Exceptions while a session is
 * being started become result codes.
 */
#include "screentools/annotation/AnnotationService.h"

#include <cstring>
#include <utility>

#include "screentools/annotation/AnnotationServiceRules.h"
#include "screentools/annotation/AnnotationText.h"
#include "screentools/annotation/CanvasWindow.h"

namespace annotation {
namespace {

constexpr wchar_t kAnnotationCanvasClass[] = L"LorvaAnnotationCanvas";

// The canvas of every session, with the copy of the capture's selection record whose callbacks it
// uses for snapping and the scroll-capture hand-off.
class ServiceCanvas final : public CanvasWindow {
public:
    // Null callbacks mean "not offered", so snapping and scroll capture do nothing until a
    // descriptor is set.
    ServiceCanvas() { std::memset(&descriptor_, 0, sizeof(descriptor_)); }
    ~ServiceCanvas() override = default;

    const wchar_t* GetWndClassName() override { return kAnnotationCanvasClass; }

    void SetDescriptor(const SelectionDescriptor& descriptor) { descriptor_ = descriptor; }

    std::vector<RECT> QuerySnapRects(POINT screenPoint) override
    {
        if (descriptor_.QuerySnapRects == nullptr) {
            return {};
        }
        RECT rects[16] = {};
        uint32_t count = 0;
        try {
            count = descriptor_.QuerySnapRects(descriptor_.user, screenPoint, hwnd, rects, 16);
        } catch (...) {
            count = 0;
        }
        // A count above the array's 16 entries cannot be used as a range, so the whole answer is
        // dropped rather than read past the end.
        if (count > 16) {
            return {};
        }
        return std::vector<RECT>(rects, rects + count);
    }

    void StartScrollCapture() override
    {
        // An image session sets no descriptor, so one from an earlier selection may still be
        // stored; the mode tests keep it from being used here.
        if (RegionMode() || ImageMode() || descriptor_.StartScrollCapture == nullptr || !SessionRunning()) {
            return;
        }
        if (!SelectionMade()) {
            MakeHoverTheSelection();
        }
        const RECT& selection = SelectionRect();
        if (selection.right - selection.left < 16 || selection.bottom - selection.top < 16) {
            return;
        }
        // Text still being typed is committed first, so that it counts as a shape in the test that
        // follows and is not lost unnoticed.
        CommitTextEdit();
        if (!Document().Shapes().empty()) {
            ShowCanvasMessage(AnnotationText(497), L"Lorva", MB_OK | MB_ICONINFORMATION);
            return;
        }
        // The screen rectangle and the completion are taken out before EndSession, because both
        // are needed after the canvas session is over. From here on the callback is responsible
        // for the completion; it is called below only when the hand-off fails or throws.
        const RECT screen = SelectionOnScreen();
        void* context = nullptr;
        AnnotationImageCallback completion = TakeImageCompletion(&context);
        EndSession();
        uint32_t code = kAnnotationFailed;
        try {
            code = descriptor_.StartScrollCapture(descriptor_.user, &screen, completion, context);
        } catch (...) {
            code = kAnnotationFailed;
        }
        if (code != kAnnotationOk) {
            completion(context, code, nullptr);
        }
    }

private:
    SelectionDescriptor descriptor_;
};

ServiceCanvas g_canvas;
DWORD g_serviceThread = 0;

// Binds the service to the first caller's thread; false from any other.
bool OnServiceThread()
{
    const DWORD current = GetCurrentThreadId();
    if (g_serviceThread == 0) {
        g_serviceThread = current;
    }
    return g_serviceThread == current;
}

// The image completion of a region selection, which ends through its region completion.
void NoImageCompletion(void*, uint32_t, const ImageDescriptor*) {}

// Shared start of both kinds of selection. The desktop is rendered into a bitmap before the canvas
// session begins, so a failure up to that point is reported by the return value alone, without
// calling a completion.
uint32_t StartSelection(const SelectionDescriptor* descriptor, AnnotationImageCallback completion, void* context,
                        AnnotationRegionCallback regionCompletion, void* regionContext)
{
    if (!OnServiceThread()) {
        return kAnnotationWrongThread;
    }
    if (completion == nullptr || CheckSelectionDescriptor(descriptor) != kAnnotationOk) {
        return kAnnotationInvalidArgument;
    }
    if (g_canvas.SessionRunning()) {
        return kAnnotationBusy;
    }
    try {
        const RECT screen = {descriptor->left, descriptor->top, descriptor->right, descriptor->bottom};
        lorva::MemoryDc dc(nullptr);
        lorva::DibSection snapshot(screen.right - screen.left, screen.bottom - screen.top);
        if (!dc || !snapshot) {
            return kAnnotationFailed;
        }
        uint32_t rendered = kAnnotationFailed;
        {
            // The inner scope puts the DC's previous bitmap back before the snapshot is read and
            // moved into the canvas.
            lorva::SelectedObject selected(dc.Get(), snapshot.Get());
            if (!selected.Ok()) {
                return kAnnotationFailed;
            }
            try {
                rendered = descriptor->RenderDesktop(descriptor->user, dc.Get());
            } catch (...) {
                rendered = kAnnotationFailed;
            }
        }
        // GDI may batch drawing calls; the flush completes them before the bitmap's memory is
        // accessed directly.
        GdiFlush();
        if (rendered != kAnnotationOk) {
            return rendered;
        }
        uint8_t* pixel = snapshot.Bits();
        const size_t count = static_cast<size_t>(snapshot.Width()) * static_cast<size_t>(snapshot.Height());
        for (size_t i = 0; i < count; ++i, pixel += 4) {
            // GDI drawing generally does not maintain the fourth byte of a 32-bit pixel, so alpha
            // is set to opaque throughout.
            pixel[3] = 255;
        }
        // Stored only after rendering succeeded, and before the session starts, so the canvas has
        // the matching callbacks from its first moment.
        g_canvas.SetDescriptor(*descriptor);
        return g_canvas.BeginSelectionSession(std::move(snapshot), screen, completion, context, regionCompletion,
                                              regionContext);
    } catch (...) {
        // Ends whatever part of the session had begun, so that the next start is not refused as
        // busy.
        g_canvas.EndSession();
        return kAnnotationFailed;
    }
}

uint32_t OpenImageForAnnotation(const ImageDescriptor* image, AnnotationImageCallback completion, void* context)
{
    if (!OnServiceThread()) {
        return kAnnotationWrongThread;
    }
    if (completion == nullptr || CheckImageDescriptor(image) != kAnnotationOk) {
        return kAnnotationInvalidArgument;
    }
    if (g_canvas.SessionRunning()) {
        return kAnnotationBusy;
    }
    try {
        return g_canvas.BeginImageSession(*image, completion, context);
    } catch (...) {
        g_canvas.EndSession();
        return kAnnotationFailed;
    }
}

uint32_t BeginCaptureSelection(const SelectionDescriptor* descriptor, AnnotationImageCallback completion,
                               void* context)
{
    return StartSelection(descriptor, completion, context, nullptr, nullptr);
}

uint32_t BeginRegionSelection(const SelectionDescriptor* descriptor, AnnotationRegionCallback completion,
                              void* context)
{
    // Checked here because StartSelection tests only the image completion, and NoImageCompletion
    // always passes that test.
    if (completion == nullptr) {
        return kAnnotationInvalidArgument;
    }
    return StartSelection(descriptor, NoImageCompletion, nullptr, completion, context);
}

uint32_t CancelAnnotationSession()
{
    if (!OnServiceThread()) {
        return kAnnotationWrongThread;
    }
    g_canvas.CloseSession(kAnnotationCancelled);
    return kAnnotationOk;
}

// Does not go through OnServiceThread, so a mere state query does not tie the service to the
// asking thread.
uint32_t IsAnnotationSessionActive() { return g_canvas.SessionRunning() ? 1 : 0; }

void SetAnnotationLanguage(const wchar_t* languageFileName)
{
    try {
        SetAnnotationTextLanguage(languageFileName);
    } catch (...) {
    }
}

// The initialisers are matched by position, so their order must follow the fields of
// AnnotationServiceTable. The table is static; callers keep the pointer without freeing it.
constexpr AnnotationServiceTable kServiceTable = {
    sizeof(AnnotationServiceTable), kAnnotationServiceVersion, OpenImageForAnnotation,  BeginCaptureSelection,
    BeginRegionSelection,           CancelAnnotationSession,   IsAnnotationSessionActive, SetAnnotationLanguage,
};

}  // namespace

const AnnotationServiceTable* GetAnnotationService() { return &kServiceTable; }

CanvasWindow& AnnotationServiceCanvas() { return g_canvas; }

}  // namespace annotation
