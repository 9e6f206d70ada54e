// The annotation service through its table, in this process: the table itself, the thread binding,
// the argument and busy codes, a RenderDesktop failure, cancelling, and the completion's rules (one
// call, the session already inactive inside it, a next session may start from it).
#include <gtest/gtest.h>

#include <thread>

#include "CanvasHarness.h"
#include "screentools/annotation/AnnotationText.h"

using namespace annotation;
using namespace annotation::test;

namespace {

class AnnotationServiceTest : public ::testing::Test {
protected:
    // The call needs no running session: with nothing to cancel it still answers 0. The assertion
    // is fatal, so a test body does not run when the service refuses this thread.
    void SetUp() override
    {
        // Binds the service to this thread before any test calls it from another.
        ASSERT_EQ(Service().CancelAnnotationSession(), 0u);
    }
    void TearDown() override { EndAnySession(); }

    uint32_t BeginCapture(ImageRecord& record) { return StartCapture(capture_, record); }

    // Descriptor() hands out this object's address as the user pointer of the callbacks, so it
    // must stay in place while a session runs. As a member it is destroyed only after TearDown.
    FakeCapture capture_;
};

// Builds tightly packed four-byte pixels: the first three bytes are 0x80, the fourth is `alpha`. A
// 4 x 4 picture takes 64 bytes, and a descriptor for it needs a stride of 4 * 4 = 16.
std::vector<uint8_t> Pixels(uint32_t width, uint32_t height, uint8_t alpha)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0x80);
    for (size_t i = 3; i < pixels.size(); i += 4) {
        pixels[i] = alpha;
    }
    return pixels;
}

}  // namespace

TEST_F(AnnotationServiceTest, TheTable)
{
    const AnnotationServiceTable& table = Service();
    // Service() dereferences what GetAnnotationService() returns, so this compares the addresses
    // from two calls: the table is one lasting object, not one built per call.
    EXPECT_EQ(&table, GetAnnotationService());
    // 56 is what two four-byte numbers and the six pointers below take in a 64-bit build: 8 + 6 *
    // 8. A member added to the table changes this number.
    EXPECT_EQ(table.size, 56u);
    EXPECT_EQ(table.version, 3u);
    EXPECT_NE(table.OpenImageForAnnotation, nullptr);
    EXPECT_NE(table.BeginCaptureSelection, nullptr);
    EXPECT_NE(table.BeginRegionSelection, nullptr);
    EXPECT_NE(table.CancelAnnotationSession, nullptr);
    EXPECT_NE(table.IsAnnotationSessionActive, nullptr);
    EXPECT_NE(table.SetAnnotationLanguage, nullptr);
    EXPECT_EQ(table.IsAnnotationSessionActive(), 0u);
}

// The arguments are valid except for one deliberate null completion, so the thread is the only
// ground for the code 2.
TEST_F(AnnotationServiceTest, CallsFromAnotherThreadAreRefused)
{
    ImageRecord record;
    RegionRecord region;
    const SelectionDescriptor descriptor = capture_.Descriptor();
    std::vector<uint8_t> pixels = Pixels(4, 4, 255);
    const ImageDescriptor image = {32, 4, 4, 16, pixels.data(), pixels.size()};
    // The start values differ from the expected results, so a call that never ran cannot pass.
    // `active` begins at 9 because its expected answer is 0.
    uint32_t open = 0, capture = 0, regionCode = 0, regionWithoutCompletion = 0, cancel = 0, active = 9;
    // The other thread only stores results. They are read after join(), which guarantees that its
    // writes are finished and visible here.
    std::thread other([&] {
        open = Service().OpenImageForAnnotation(&image, RecordImage, &record);
        capture = Service().BeginCaptureSelection(&descriptor, RecordImage, &record);
        regionCode = Service().BeginRegionSelection(&descriptor, RecordRegion, &region);
        regionWithoutCompletion = Service().BeginRegionSelection(&descriptor, nullptr, nullptr);
        cancel = Service().CancelAnnotationSession();
        active = Service().IsAnnotationSessionActive();
        Service().SetAnnotationLanguage(L"en.ini");  // no thread test, no result
    });
    other.join();
    EXPECT_EQ(open, 2u);
    EXPECT_EQ(capture, 2u);
    EXPECT_EQ(regionCode, 2u);
    EXPECT_EQ(regionWithoutCompletion, 1u);  // the null completion is tested before the thread
    EXPECT_EQ(cancel, 2u);
    EXPECT_EQ(active, 0u);
    EXPECT_EQ(capture_.renderCalls, 0);
    EXPECT_EQ(record.calls, 0);
    // The window search covers only the calling thread's windows, so this shows that the refused
    // calls made no canvas on the thread the service is bound to.
    EXPECT_EQ(FindOwnWindow(L"LorvaAnnotationCanvas"), nullptr);
}

// Each call departs from a valid one in a single point and gets code 1. The counters at the end
// show that a refusal comes before the desktop is drawn and without a completion.
TEST_F(AnnotationServiceTest, ArgumentsAreCheckedBeforeAnythingHappens)
{
    ImageRecord record;
    std::vector<uint8_t> pixels = Pixels(4, 4, 255);
    ImageDescriptor image = {32, 4, 4, 16, pixels.data(), pixels.size()};
    EXPECT_EQ(Service().OpenImageForAnnotation(&image, nullptr, nullptr), 1u);
    EXPECT_EQ(Service().OpenImageForAnnotation(nullptr, RecordImage, &record), 1u);
    // A row of 4 pixels needs 16 bytes, so a stride of 15 is one byte short.
    image.stride = 15;
    EXPECT_EQ(Service().OpenImageForAnnotation(&image, RecordImage, &record), 1u);
    SelectionDescriptor descriptor = capture_.Descriptor();
    EXPECT_EQ(Service().BeginCaptureSelection(&descriptor, nullptr, nullptr), 1u);
    EXPECT_EQ(Service().BeginRegionSelection(&descriptor, nullptr, nullptr), 1u);
    // Descriptor() fills `size` with sizeof(d), and a different value is refused. The descriptor
    // is then built anew, so that the missing RenderDesktop is the only thing wrong in the next
    // call.
    descriptor.size = 55;
    EXPECT_EQ(Service().BeginCaptureSelection(&descriptor, RecordImage, &record), 1u);
    descriptor = capture_.Descriptor();
    descriptor.RenderDesktop = nullptr;
    EXPECT_EQ(Service().BeginCaptureSelection(&descriptor, RecordImage, &record), 1u);
    EXPECT_EQ(capture_.renderCalls, 0);
    EXPECT_EQ(record.calls, 0);
    EXPECT_EQ(Service().IsAnnotationSessionActive(), 0u);
}

// The callback's own code, here 7, comes back unchanged from the start call. The caller learns of
// the failure from that result alone; the completion is not used for it.
TEST_F(AnnotationServiceTest, ARenderDesktopFailureIsReturnedAndShowsNothing)
{
    ImageRecord record;
    capture_.renderResult = 7;
    EXPECT_EQ(BeginCapture(record), 7u);
    EXPECT_EQ(capture_.renderCalls, 1);
    EXPECT_EQ(Service().IsAnnotationSessionActive(), 0u);
    EXPECT_EQ(FindOwnWindow(L"LorvaAnnotationCanvas"), nullptr);
    // Handles anything still queued first, so that zero calls means no completion at all and not
    // one that is merely late.
    Pump();
    EXPECT_EQ(record.calls, 0);
}

// All three ways to start are refused with code 4 while a session runs, and the running one keeps
// its window and state.
TEST_F(AnnotationServiceTest, ASecondStartWhileASessionRunsIsBusy)
{
    ImageRecord first;
    ASSERT_EQ(BeginCapture(first), 0u);
    HWND canvas = Canvas().hwnd;
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(Service().IsAnnotationSessionActive(), 1u);
    ImageRecord second;
    EXPECT_EQ(BeginCapture(second), 4u);
    std::vector<uint8_t> pixels = Pixels(4, 4, 255);
    const ImageDescriptor image = {32, 4, 4, 16, pixels.data(), pixels.size()};
    EXPECT_EQ(Service().OpenImageForAnnotation(&image, RecordImage, &second), 4u);
    RegionRecord region;
    const SelectionDescriptor descriptor = capture_.Descriptor();
    EXPECT_EQ(Service().BeginRegionSelection(&descriptor, RecordRegion, &region), 4u);
    // Still the one call made for the first session: a busy service refuses before it asks for the
    // desktop.
    EXPECT_EQ(capture_.renderCalls, 1);
    EXPECT_EQ(Canvas().hwnd, canvas);
    EXPECT_TRUE(Canvas().SessionRunning());
    // The counts cannot be negative, so a sum of 0 means that none of the three completions was
    // called.
    EXPECT_EQ(second.calls + region.calls + first.calls, 0);
}

TEST_F(AnnotationServiceTest, CancelEndsTheSessionWithOneCompletion)
{
    EXPECT_EQ(Service().CancelAnnotationSession(), 0u);  // nothing runs: nothing happens
    ImageRecord record;
    ASSERT_EQ(BeginCapture(record), 0u);
    // The completion runs inside this call: the record is checked right after it, with no message
    // dispatched in between.
    EXPECT_EQ(Service().CancelAnnotationSession(), 0u);
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.code, 6u);
    EXPECT_FALSE(record.hadImage);
    // Both values were taken inside the completion. They start as 0xFFFFFFFF and false, so they
    // also show that it ran.
    EXPECT_EQ(record.activeInside, 0u);
    EXPECT_TRUE(record.canvasGoneInside);
    EXPECT_EQ(Service().CancelAnnotationSession(), 0u);
    // A second completion left in the queue would arrive here and raise the count to 2.
    Pump();
    EXPECT_EQ(record.calls, 1);
}

TEST_F(AnnotationServiceTest, TheCompletionMayStartTheNextSession)
{
    ImageRecord first;
    ImageRecord next;
    // 99 is no expected code, so the 0 checked below proves both that the action ran and that the
    // service accepted the start.
    uint32_t started = 99;
    first.then = [&] { started = BeginCapture(next); };
    ASSERT_EQ(BeginCapture(first), 0u);
    // The key is sent, not posted, so the whole chain is over when this returns: Esc ends the
    // first session, its completion records the result, and `then` starts the next one.
    KeyDown(VK_ESCAPE);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.code, 6u);
    EXPECT_EQ(started, 0u);
    EXPECT_EQ(Service().IsAnnotationSessionActive(), 1u);
    EXPECT_NE(FindOwnWindow(L"LorvaAnnotationCanvas"), nullptr);
    Service().CancelAnnotationSession();
    EXPECT_EQ(next.calls, 1);
    // Ending the second session reaches only its own record; the first completion is not called
    // again.
    EXPECT_EQ(first.calls, 1);
}

TEST_F(AnnotationServiceTest, AnImageSessionOpensOnAMonitorSizedTopMostCanvas)
{
    std::vector<uint8_t> pixels = Pixels(1, 1, 255);
    const ImageDescriptor image = {32, 1, 1, 4, pixels.data(), 4};
    ImageRecord record;
    ASSERT_EQ(Service().OpenImageForAnnotation(&image, RecordImage, &record), 0u);
    pixels.assign(pixels.size(), 0);  // the service keeps its own copy
    HWND canvas = FindOwnWindow(L"LorvaAnnotationCanvas");
    ASSERT_NE(canvas, nullptr);
    wchar_t title[64] = {};
    GetWindowTextW(canvas, title, 64);
    EXPECT_STREQ(title, L"Lorva Image Annotation");
    EXPECT_NE(GetWindowLongPtrW(canvas, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_NE(GetWindowLongPtrW(canvas, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    EXPECT_TRUE(IsWindowVisible(canvas));
    RECT window = {};
    GetWindowRect(canvas, &window);
    MONITORINFO monitor = {sizeof(monitor)};
    POINT cursor = {};
    GetCursorPos(&cursor);
    // The expected monitor is worked out from the pointer after the canvas has opened, so the
    // pointer must stay on the same monitor in between. rcMonitor is the whole monitor, including
    // the part under the taskbar.
    GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_TRUE(EqualRect(&window, &monitor.rcMonitor));
    EXPECT_TRUE(Canvas().ImageMode());
    // An image session starts with its selection made, which is why Enter can finish it below
    // without a drag.
    EXPECT_TRUE(Canvas().SelectionMade());
    EXPECT_FALSE(Canvas().LoupeOn());
    KeyDown(VK_RETURN);
    ASSERT_EQ(record.calls, 1);
    EXPECT_EQ(record.code, 0u);
    EXPECT_EQ(record.descriptor.size, 32u);
    EXPECT_EQ(record.descriptor.width, 1u);
    EXPECT_EQ(record.descriptor.stride, 4u);
    EXPECT_EQ(record.descriptor.byteCount, 4u);
    // These are the bytes from before the buffer was overwritten with zeros, so the result comes
    // from the service's copy.
    EXPECT_EQ(record.pixels, std::vector<uint8_t>({0x80, 0x80, 0x80, 255}));
}

TEST_F(AnnotationServiceTest, ACaptureSessionCoversItsRectangle)
{
    // A rectangle away from the origin, 600 x 400 at (100, 50), also shows that the window takes
    // its position from the descriptor and not just its size.
    capture_.screen = RECT{100, 50, 700, 450};
    ImageRecord record;
    ASSERT_EQ(BeginCapture(record), 0u);
    HWND canvas = FindOwnWindow(L"LorvaAnnotationCanvas");
    ASSERT_NE(canvas, nullptr);
    wchar_t title[64] = {};
    GetWindowTextW(canvas, title, 64);
    EXPECT_STREQ(title, L"Lorva Screen Capture");
    EXPECT_NE(GetWindowLongPtrW(canvas, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
    RECT window = {};
    GetWindowRect(canvas, &window);
    EXPECT_TRUE(EqualRect(&window, &capture_.screen));
    EXPECT_FALSE(Canvas().ImageMode());
    EXPECT_FALSE(Canvas().RegionMode());
    EXPECT_TRUE(Canvas().LoupeOn());
    EXPECT_FALSE(Canvas().SelectionMade());
    EXPECT_GE(capture_.queries, 1);  // the pointer's candidates are asked for at once
}

TEST_F(AnnotationServiceTest, LanguageNamesThatAreNotLanguageFilesChangeNothing)
{
    Service().SetAnnotationLanguage(nullptr);
    // A null name selects English.
    EXPECT_EQ(ProcessAnnotationTexts().Catalog().Current().file, L"en.ini");
    Service().SetAnnotationLanguage(L"zh-CN.ini");
    // The file in use is read back instead of assumed, so the checks hold whether or not the
    // Chinese file could be chosen.
    const std::wstring chosen = ProcessAnnotationTexts().Catalog().Current().file;
    Service().SetAnnotationLanguage(L"zh-CN.txt");
    Service().SetAnnotationLanguage(L"");
    EXPECT_EQ(ProcessAnnotationTexts().Catalog().Current().file, chosen);
    // The language belongs to the process, not to a session. Left changed, it would reach later
    // tests that compare English labels.
    Service().SetAnnotationLanguage(nullptr);
    EXPECT_EQ(ProcessAnnotationTexts().Catalog().Current().file, L"en.ini");
}
