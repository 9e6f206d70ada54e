// Annotating the current image (40054) in a viewer window of this process: the straight-alpha copy
// handed over, the window hidden while the canvas is open and shown again, the result taken back as
// one undoable edit only while the picture is the one handed over, text 440 for every failure, and
// nothing for animations, without a service, or while a session runs. A service of the test's own
// stands in for the codes; the real one draws on its canvas.
#include "viewer/annotate/ImageAnnotation.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/settings/Settings.h"
#include "framework/text/LocalizedStrings.h"
#include "imaging/CurrentImage.h"
#include "imaging/PixelMath.h"
#include "screentools/RegisterScreenTools.h"
#include "support/TempFolder.h"
#include "support/TestRegistry.h"
#include "viewer/commands/CommandIds.h"
#include "viewer/startup/StartupRules.h"
#include "viewer/support/BuiltImageLibrary.h"
#include "viewer/support/PictureFiles.h"
#include "viewer/support/PlaybackFiles.h"
#include "viewer/window/ViewerWindow.h"

namespace t = lorva::test;

namespace {

// A service that records what the viewer asks and answers with codes the test chooses.
struct FakeService {
    // What FakeOpen returns. 0 starts a session; another value refuses and keeps no completion.
    uint32_t openResult = 0;
    // What FakeActive reports. A test may set it without a completion, to play a session that
    // belongs to someone else.
    uint32_t active = 0;
    int opens = 0;
    int cancels = 0;
    std::wstring language;
    ImageDescriptor given = {};
    std::vector<uint8_t> givenPixels;
    // Starts as true so that an expectation of a hidden window cannot pass unless FakeOpen has
    // really looked.
    bool windowVisibleAtOpen = true;
    HWND window = nullptr;
    AnnotationImageCallback completion = nullptr;
    void* context = nullptr;
};
// Global because the service table holds plain function pointers, which carry no state of their
// own. SetUp resets it for each test.
FakeService g_fake;

// Plays the service's open call. The descriptor only points at the caller's pixels, so they are
// copied into givenPixels, and the tests read that copy after the call has returned.
uint32_t FakeOpen(const ImageDescriptor* image, AnnotationImageCallback completion, void* context)
{
    ++g_fake.opens;
    g_fake.given = *image;
    g_fake.givenPixels.assign(image->pixels, image->pixels + image->byteCount);
    // Sampled during the call, which shows that the viewer hides its window before it opens the
    // canvas rather than afterwards.
    g_fake.windowVisibleAtOpen = g_fake.window != nullptr && IsWindowVisible(g_fake.window);
    if (g_fake.openResult == 0) {
        g_fake.completion = completion;
        g_fake.context = context;
        g_fake.active = 1;
    }
    return g_fake.openResult;
}
// The two selection calls only fill their places in the table: they keep no callback and start no
// fake session.
uint32_t FakeBegin(const SelectionDescriptor*, AnnotationImageCallback, void*) { return 1; }
uint32_t FakeRegion(const SelectionDescriptor*, AnnotationRegionCallback, void*) { return 1; }
// Ends a running session inside the call itself, so the completion has already run when the caller
// gets control back. Calls without a session are counted too.
uint32_t FakeCancel()
{
    ++g_fake.cancels;
    if (g_fake.completion != nullptr) {
        // The pointer is moved out and the session marked inactive before the call, so a
        // completion that asks the service again finds it idle and cannot be run twice.
        auto completion = g_fake.completion;
        g_fake.completion = nullptr;
        g_fake.active = 0;
        completion(g_fake.context, 6, nullptr);
    }
    return 0;
}
uint32_t FakeActive() { return g_fake.active; }
// A null name is recorded as visible text, because assigning a null pointer to the string would be
// undefined.
void FakeLanguage(const wchar_t* name) { g_fake.language = name != nullptr ? name : L"(null)"; }

// The initialiser is positional, so the functions must stand in the order of the table's fields.
const AnnotationServiceTable kFakeTable = {56, 3, FakeOpen, FakeBegin, FakeRegion, FakeCancel, FakeActive, FakeLanguage};
const AnnotationServiceTable* FakeTable() { return &kFakeTable; }

// Ends the fake session the way the service does: inactive first, then the completion.
void FinishFake(uint32_t code, const ImageDescriptor* image)
{
    // An ASSERT inside a void helper leaves only the helper; the calling test goes on to its own
    // expectations.
    ASSERT_NE(g_fake.completion, nullptr);
    auto completion = g_fake.completion;
    g_fake.completion = nullptr;
    g_fake.active = 0;
    // The completion runs before this returns, which is why tests can pass descriptors and pixels
    // that live on their own stack.
    completion(g_fake.context, code, image);
}

// 80 × 60: the left half transparent, the right half half-opaque blue.
t::TestPicture HalfClear()
{
    // The colour is straight alpha: alpha 0x80 with blue at its full 255. The premultiplied
    // display pixels hold 128 for that blue instead.
    t::TestPicture picture = t::SolidPicture(80, 60, 0x800000FFu);
    for (uint32_t y = 0; y < 60; ++y) {
        for (uint32_t x = 0; x < 40; ++x) {
            picture.bgra[y * 80 + x] = 0x00000000u;
        }
    }
    return picture;
}

// Empties this thread's message queue between windows. A WM_QUIT is taken off the queue without
// being acted on, so it cannot end a later test's loop.
void Pump()
{
    MSG message;
    // The limit keeps the loop finite when messages are produced as fast as they are removed, as
    // WM_PAINT is for a window that does not validate itself.
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message != WM_QUIT) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

class ImageAnnotationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t::ClearLorvaKey();
        lorva::GetSettings() = lorva::Settings{};
        lorva::CurrentImage::StartGdiplus();
        // Must come before Create, which stores the window handle in the fake.
        g_fake = FakeService{};
        // The codec library decodes GIF animations into their frames, as in the program.
        ASSERT_TRUE(t::BindBuiltImageLibrary());
    }
    void TearDown() override
    {
        // The window may be missing when SetUp or Create failed, and already destroyed when the
        // test did that itself.
        if (window_ && window_->hwnd != nullptr && IsWindow(window_->hwnd)) {
            DestroyWindow(window_->hwnd);
        }
        // Messages left over are dispatched while the ViewerWindow object still exists; only then
        // is it released.
        Pump();
        window_.reset();
        // A window class cannot be unregistered while one of its windows exists, so this follows
        // the destruction.
        UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
        lorva::GetSettings() = lorva::Settings{};
        t::ClearLorvaKey();
    }

    bool Create(const lorva::UpperLayerCalls& calls)
    {
        window_ = std::make_unique<lorva::ViewerWindow>(calls);
        if (!window_->Create(0, L"Lorva", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 700, 500, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr)) {
            return false;
        }
        // The styles do not include WS_VISIBLE. The window has to be shown first, or the tests
        // could not tell hiding from never having been visible.
        ShowWindow(window_->hwnd, SW_SHOW);
        g_fake.window = window_->hwnd;
        return true;
    }
    bool CreateWithFake()
    {
        lorva::UpperLayerCalls calls;
        calls.annotationService = FakeTable;
        return Create(calls);
    }
    bool OpenPicture(const t::TestPicture& picture, const wchar_t* name = L"half.png")
    {
        const std::wstring path = folder_.PathOf(name);
        // The file is written before it is opened, and false can mean that either step failed.
        return t::WritePng(path, picture) && window_->OpenPath(path);
    }
    // Sending to a window of the same thread calls its procedure directly, so the viewer's
    // reaction is complete when this returns.
    void Annotate() { SendMessageW(window_->hwnd, WM_COMMAND, lorva::cmd::AnnotateImage, 0); }
    // The given picture with one pixel changed, as a result of the same size.
    ImageDescriptor Edited(std::vector<uint8_t>& pixels)
    {
        pixels = g_fake.givenPixels;
        // The first pixel becomes B 1, G 2, R 3 and fully opaque. At alpha 255 straight and
        // premultiplied values are equal, so the test can look for the same numbers in the display
        // bits.
        pixels[0] = 1;
        pixels[1] = 2;
        pixels[2] = 3;
        pixels[3] = 255;
        // The descriptor borrows the caller's vector, which must stay alive and unresized until
        // the session has been finished.
        return ImageDescriptor{32, g_fake.given.width, g_fake.given.height, g_fake.given.width * 4, pixels.data(),
                               pixels.size()};
    }

    // Declared before the window, and therefore destroyed after it: the folder outlives the viewer
    // that opened its files.
    t::TempFolder folder_;
    std::unique_ptr<lorva::ViewerWindow> window_;
};

const std::wstring& Text440() { return lorva::GetLocalizedString(440); }

}  // namespace

TEST(StraightPixelsTest, TheDisplayPixelsUnpremultiplied)
{
    struct Case {
        uint8_t in[4];
        uint8_t out[4];
    };
    // Each colour is multiplied by 255 and divided by alpha, rounded and capped: 64 at alpha 128
    // gives 127.5, so 128; 1 at alpha 3 gives 85; 200 at alpha 100 would give 510 and stops at
    // 255.
    const Case cases[] = {
        {{10, 20, 30, 255}, {10, 20, 30, 255}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
        {{9, 9, 9, 0}, {0, 0, 0, 0}},          // colour without alpha is dropped
        {{64, 0, 128, 128}, {128, 0, 255, 128}},
        {{1, 2, 3, 3}, {85, 170, 255, 3}},
        {{200, 0, 0, 100}, {255, 0, 0, 100}},  // never above 255
    };
    for (const Case& c : cases) {
        uint8_t out[4];
        lorva::UnpremultiplyPixels(c.in, out, 1);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.out, c.out + 4));
    }
    // Premultiplying the straight copy gives the display pixels back: an untouched result is identical.
    for (unsigned a = 1; a < 256; ++a) {
        // A premultiplied colour cannot exceed its alpha, so p runs up to a and the two loops
        // cover each valid pair. For p 1 at alpha 2 the straight value is about 128, which
        // premultiplies to 1 again.
        for (unsigned p = 0; p <= a; ++p) {
            const uint8_t shown[4] = {static_cast<uint8_t>(p), 0, 0, static_cast<uint8_t>(a)};
            uint8_t straight[4];
            uint8_t again[4];
            lorva::UnpremultiplyPixels(shown, straight, 1);
            lorva::PremultiplyPixel(straight, again);
            ASSERT_EQ(again[0], p) << a;
        }
    }
    lorva::StraightPixels copy;
    const uint8_t two[8] = {64, 0, 128, 128, 1, 1, 1, 255};
    ASSERT_TRUE(lorva::MakeStraightPixels(two, 2, 1, copy));
    EXPECT_EQ(copy.descriptor.size, 32u);
    EXPECT_EQ(copy.descriptor.stride, 8u);
    EXPECT_EQ(copy.descriptor.byteCount, 8u);
    // The descriptor points into the vector beside it, so it is usable only as long as that
    // StraightPixels object lives.
    EXPECT_EQ(copy.descriptor.pixels, copy.pixels.data());
    EXPECT_EQ(copy.pixels[0], 128);
    // Missing pixels and an empty width are refused with false.
    EXPECT_FALSE(lorva::MakeStraightPixels(nullptr, 2, 1, copy));
    EXPECT_FALSE(lorva::MakeStraightPixels(two, 0, 1, copy));
}

TEST_F(ImageAnnotationTest, TheCanvasGetsAStraightCopyAndTheWindowHides)
{
    ASSERT_TRUE(CreateWithFake());
    ASSERT_TRUE(OpenPicture(HalfClear()));
    Annotate();
    ASSERT_EQ(g_fake.opens, 1);
    EXPECT_FALSE(g_fake.windowVisibleAtOpen);
    EXPECT_FALSE(IsWindowVisible(window_->hwnd));
    EXPECT_TRUE(window_->AnnotationPending());
    EXPECT_EQ(g_fake.language, lorva::GetCurrentLanguageFile());
    EXPECT_EQ(g_fake.given.width, 80u);
    EXPECT_EQ(g_fake.given.height, 60u);
    EXPECT_EQ(g_fake.given.stride, 320u);
    EXPECT_EQ(g_fake.given.byteCount, 80u * 60 * 4);
    const uint8_t* clear = &g_fake.givenPixels[0];
    // Column 60 of row 10 lies in the right half, which starts at column 40; four bytes per pixel
    // put it at byte 3440.
    const uint8_t* blue = &g_fake.givenPixels[(10 * 80 + 60) * 4];
    EXPECT_EQ(clear[3], 0);
    EXPECT_EQ(blue[0], 255);  // straight again: blue 255 at alpha 128
    EXPECT_EQ(blue[3], 128);
    // A second 40054 while the session runs does nothing.
    Annotate();
    // Still 1: the running session belongs to this window, and its first request must not be
    // replaced.
    EXPECT_EQ(g_fake.opens, 1);
    // Code 6 is also what FakeCancel reports. It brings the window back and, unlike a failure,
    // shows no text.
    FinishFake(6, nullptr);
    EXPECT_TRUE(IsWindowVisible(window_->hwnd));
    EXPECT_FALSE(window_->AnnotationPending());
    EXPECT_TRUE(window_->ToastText().empty());
}

TEST_F(ImageAnnotationTest, AResultReplacesThePictureAsOneUndoStep)
{
    ASSERT_TRUE(CreateWithFake());
    ASSERT_TRUE(OpenPicture(HalfClear()));
    // Depth and generation are read first because the test is about the change: exactly one more
    // undo step and a newer generation.
    const size_t undo = window_->Image().UndoDepth();
    const uint64_t generation = window_->Image().Generation();
    Annotate();
    std::vector<uint8_t> pixels;
    const ImageDescriptor result = Edited(pixels);
    FinishFake(0, &result);
    EXPECT_EQ(window_->Image().UndoDepth(), undo + 1);
    EXPECT_GT(window_->Image().Generation(), generation);
    const uint8_t* shown = window_->Image().DibBits();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[3], 255);
    // Byte 7 is the alpha of the second pixel, which was fully transparent in the picture handed
    // over and not edited.
    EXPECT_EQ(shown[4 * 1 + 3], 0);  // the next pixel stays transparent
    EXPECT_TRUE(IsWindowVisible(window_->hwnd));
    EXPECT_TRUE(window_->ToastText().empty());
}

TEST_F(ImageAnnotationTest, AnUntouchedResultChangesNothing)
{
    ASSERT_TRUE(CreateWithFake());
    ASSERT_TRUE(OpenPicture(HalfClear()));
    const size_t undo = window_->Image().UndoDepth();
    const uint64_t generation = window_->Image().Generation();
    Annotate();
    // Sends back the very bytes that were handed over. Premultiplying them reproduces the display
    // pixels, so the viewer can recognise an unchanged picture and add no undo step.
    const std::vector<uint8_t> same = g_fake.givenPixels;
    const ImageDescriptor result = {32, 80, 60, 320, same.data(), same.size()};
    FinishFake(0, &result);
    EXPECT_EQ(window_->Image().UndoDepth(), undo);
    EXPECT_EQ(window_->Image().Generation(), generation);
    EXPECT_TRUE(window_->ToastText().empty());
}

TEST_F(ImageAnnotationTest, NavigatingMeanwhileDropsTheResult)
{
    ASSERT_TRUE(CreateWithFake());
    // Written before a.png is opened, so that Next has a neighbour to go to. It has the same 80 ×
    // 60 size, so the result cannot be turned down for its dimensions.
    ASSERT_TRUE(t::WritePng(folder_.PathOf(L"b.png"), t::SolidPicture(80, 60, 0xFF00FF00u)));
    ASSERT_TRUE(OpenPicture(HalfClear(), L"a.png"));
    Annotate();
    SendMessageW(window_->hwnd, WM_COMMAND, lorva::cmd::Next, 0);
    // Read after the navigation, which changes the picture itself; from here on only the late
    // result could alter it.
    const uint64_t generation = window_->Image().Generation();
    std::vector<uint8_t> pixels;
    const ImageDescriptor result = Edited(pixels);
    FinishFake(0, &result);
    EXPECT_EQ(window_->Image().Generation(), generation);
    EXPECT_EQ(window_->Image().UndoDepth(), 0u);
    // Byte 1 is green in B, G, R, A order; the edited pixel would have put 2 there.
    EXPECT_EQ(window_->Image().DibBits()[1], 255);  // still the green picture
    EXPECT_EQ(window_->ToastText(), Text440());
    EXPECT_TRUE(IsWindowVisible(window_->hwnd));
}

TEST_F(ImageAnnotationTest, FailuresShowText440)
{
    ASSERT_TRUE(CreateWithFake());
    ASSERT_TRUE(OpenPicture(HalfClear()));
    // The service refuses: the window comes back at once.
    g_fake.openResult = 4;
    // With openResult at 4 the fake keeps no completion, so the viewer must restore its window
    // from the return value alone.
    Annotate();
    EXPECT_EQ(g_fake.opens, 1);
    EXPECT_FALSE(window_->AnnotationPending());
    EXPECT_TRUE(IsWindowVisible(window_->hwnd));
    EXPECT_EQ(window_->ToastText(), Text440());
    // A failed session, and a result of another size.
    for (int failure = 0; failure < 3; ++failure) {
        // Cleared in each round, otherwise the text of the round before would satisfy the check.
        window_->ClearToast();
        g_fake.openResult = 0;
        Annotate();
        std::vector<uint8_t> pixels(8 * 8 * 4, 0xFF);
        // The first 32 is the descriptor's size field, the later one the stride of 8 pixels × 4
        // bytes.
        const ImageDescriptor other = {32, 8, 8, 32, pixels.data(), pixels.size()};
        // Round 0 reports an error code, round 1 success with an 8 × 8 picture for an 80 × 60 one,
        // round 2 success without a picture. The same text is expected for the three.
        if (failure == 0) {
            FinishFake(5, nullptr);
        } else if (failure == 1) {
            FinishFake(0, &other);
        } else {
            FinishFake(0, nullptr);
        }
        EXPECT_EQ(window_->ToastText(), Text440()) << failure;
        EXPECT_EQ(window_->Image().UndoDepth(), 0u);
        EXPECT_TRUE(IsWindowVisible(window_->hwnd));
    }
}

TEST_F(ImageAnnotationTest, NothingForAnimationsWithoutAServiceOrWhileASessionRuns)
{
    ASSERT_TRUE(CreateWithFake());
    const std::wstring gif = folder_.PathOf(L"moving.gif");
    ASSERT_TRUE(t::WriteGif(gif, {4, 8, 10, 0}));
    ASSERT_TRUE(window_->OpenPath(gif));
    // Makes sure the file really loaded as an animation; as a still picture it would be annotated
    // and the test would prove nothing.
    ASSERT_TRUE(window_->Image().IsMultiFrame());
    Annotate();
    EXPECT_EQ(g_fake.opens, 0);
    EXPECT_TRUE(IsWindowVisible(window_->hwnd));
    EXPECT_TRUE(window_->ToastText().empty());

    ASSERT_TRUE(OpenPicture(HalfClear()));
    // This window has no pending session of its own, so the viewer can only learn of this one by
    // asking the service.
    g_fake.active = 1;  // another caller's session
    Annotate();
    EXPECT_EQ(g_fake.opens, 0);
    g_fake.active = 0;

    // The service is given at construction, so a viewer without one needs a new object, and the
    // old window and its class have to go first.
    DestroyWindow(window_->hwnd);
    Pump();
    UnregisterClassW(lorva::kViewerWindowClass, GetModuleHandleW(nullptr));
    ASSERT_TRUE(Create(lorva::UpperLayerCalls{}));
    ASSERT_TRUE(OpenPicture(HalfClear()));
    Annotate();
    EXPECT_EQ(g_fake.opens, 0);
    // The fake is not connected here and could not count a call, so the window staying visible is
    // the telling check.
    EXPECT_TRUE(IsWindowVisible(window_->hwnd));
}

TEST_F(ImageAnnotationTest, DestroyingTheWindowCancelsItsSession)
{
    ASSERT_TRUE(CreateWithFake());
    ASSERT_TRUE(OpenPicture(HalfClear()));
    Annotate();
    ASSERT_TRUE(window_->AnnotationPending());
    // The cancel runs the completion with code 6 while the window is being destroyed. The
    // ViewerWindow object outlives its handle, which is why its state can still be read below.
    DestroyWindow(window_->hwnd);
    EXPECT_EQ(g_fake.cancels, 1);
    EXPECT_FALSE(window_->AnnotationPending());
    EXPECT_TRUE(window_->ToastText().empty());
}

TEST_F(ImageAnnotationTest, TheRealCanvasDrawsOnThePicture)
{
    lorva::UpperLayerCalls calls;
    lorva::RegisterScreenTools(calls);
    ASSERT_NE(calls.annotationService, nullptr);
    ASSERT_TRUE(Create(calls));
    ASSERT_TRUE(OpenPicture(HalfClear()));
    const size_t undo = window_->Image().UndoDepth();
    Annotate();
    // The canvas is a top-level window found by its class. That it can be found here shows that
    // the command returns while the canvas is still open.
    HWND canvas = FindWindowW(L"LorvaAnnotationCanvas", nullptr);
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(IsWindowVisible(window_->hwnd));
    // The picture sits centred above the toolbar's band at 1:1: drag a rectangle over both halves.
    RECT client = {};
    GetClientRect(canvas, &client);
    // Centres the picture in the client area less a band of 112 at the bottom. A 1920 × 1080
    // client gives 920, 454, and picture point 10, 10 becomes 930, 464.
    const POINT origin = {(client.right - 80) / 2, (client.bottom - 60 - 112) / 2};
    const auto at = [&](int x, int y) { return MAKELPARAM(origin.x + x, origin.y + y); };
    SendMessageW(canvas, WM_KEYDOWN, 'R', 1);
    SendMessageW(canvas, WM_COMMAND, 200, 0);  // red
    SendMessageW(canvas, WM_COMMAND, 211, 0);  // width 3
    SendMessageW(canvas, WM_MOUSEMOVE, 0, at(10, 10));
    SendMessageW(canvas, WM_LBUTTONDOWN, MK_LBUTTON, at(10, 10));
    SendMessageW(canvas, WM_MOUSEMOVE, MK_LBUTTON, at(70, 50));
    SendMessageW(canvas, WM_LBUTTONUP, 0, at(70, 50));
    // Enter accepts the drawing. The canvas closes and the result reaches the viewer within this
    // call, so no pumping is needed before the checks.
    SendMessageW(canvas, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_FALSE(IsWindow(canvas));
    EXPECT_TRUE(IsWindowVisible(window_->hwnd));
    EXPECT_EQ(window_->Image().UndoDepth(), undo + 1);
    const uint8_t* shown = window_->Image().DibBits();
    const auto pixel = [&](int x, int y) { return shown + (static_cast<size_t>(y) * 80 + x) * 4; };
    // Both points lie on row 30, halfway down the vertical edges at x 10 and x 70: one over the
    // transparent half, one over the half-opaque half. The stroke must be fully opaque on either.
    for (POINT outline : {POINT{10, 30}, POINT{70, 30}}) {
        EXPECT_EQ(pixel(outline.x, outline.y)[3], 255) << outline.x;
        EXPECT_EQ(pixel(outline.x, outline.y)[2], 255) << outline.x;
        EXPECT_EQ(pixel(outline.x, outline.y)[1], 60) << outline.x;
    }
    // This point and the next are inside the rectangle, so they also show that it is drawn as an
    // outline without a fill.
    EXPECT_EQ(pixel(20, 30)[3], 0);    // untouched transparency
    EXPECT_EQ(pixel(60, 30)[3], 128);  // and the half-opaque half
    // Display bits are premultiplied: the straight blue of 255 at alpha 128 is stored as 128.
    EXPECT_EQ(pixel(60, 30)[0], 128);
    // Esc on a second session changes nothing.
    Annotate();
    // Looked up again because the first canvas has been destroyed and its handle is dead.
    canvas = FindWindowW(L"LorvaAnnotationCanvas", nullptr);
    ASSERT_NE(canvas, nullptr);
    SendMessageW(canvas, WM_KEYDOWN, VK_ESCAPE, 1);
    EXPECT_TRUE(IsWindowVisible(window_->hwnd));
    EXPECT_EQ(window_->Image().UndoDepth(), undo + 1);
    EXPECT_TRUE(window_->ToastText().empty());
}
