// Text recognition's service over provider tables of the test's own: one run of a provider with its
// rules and codes, the choice of provider, and the task on its worker thread with cancellation, the
// time-out and the process's one permitted recognition; the progress dialog over a task.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/settings/Settings.h"
#include "screentools/ocr/OcrService.h"
#include "screentools/ocr/OcrTask.h"
#include "screentools/ocr/RecognizeText.h"
#include "screentools/support/ScreenToolsHarness.h"
#include "support/LorvaProcess.h"

using namespace lorva;
using namespace lorva::ocrservice;

namespace {

// A provider whose answers the test sets.
struct Fake {
    // Atomic because a Task calls the provider on its worker thread while the test thread sets
    // these switches and reads the counters.
    static inline std::atomic<int> probeResult{0};
    static inline std::atomic<int> recognizeResult{0};
    static inline std::atomic<int> recognizeCalls{0};
    static inline std::atomic<int> freeCalls{0};
    static inline std::atomic<int> closeCalls{0};
    static inline std::atomic<bool> nullSession{false};
    static inline std::atomic<bool> nullText{false};
    static inline std::atomic<bool> shortResult{false};
    static inline std::atomic<bool> throwInRecognize{false};
    static inline std::atomic<bool> hang{false};         // until release
    static inline std::atomic<bool> release{false};
    static inline std::atomic<bool> stopDuringRecognize{false};
    static inline std::atomic<bool> sawCancel{false};
    static inline std::wstring text = L"line one\r\n";
    static inline OcrResult record = {};
    static inline uint32_t lastStride = 0;

    // The statics outlive each test, so counts and switches of one would leak into the next.
    // record and lastStride are left alone, since each Recognize that returns has written them
    // afresh.
    static void Reset()
    {
        probeResult = 0;
        recognizeResult = 0;
        recognizeCalls = 0;
        freeCalls = 0;
        closeCalls = 0;
        nullSession = false;
        nullText = false;
        shortResult = false;
        throwInRecognize = false;
        hang = false;
        release = false;
        stopDuringRecognize = false;
        sawCancel = false;
        text = L"line one\r\n";
    }
    static int Probe() { return probeResult; }
    // The session is just an address to hand back; no operation here reads it. With nullSession
    // the code is still 0, so the caller has to notice the null pointer itself.
    static int Open(void** session)
    {
        static int token;
        *session = nullSession ? nullptr : &token;
        return 0;
    }
    static int Recognize(void*, const OcrRequest* request, OcrResult** result)
    {
        ++recognizeCalls;
        lastStride = request->image.stride;
        if (throwInRecognize) {
            throw std::runtime_error("provider fault");
        }
        // Asks for cancellation about every 5 ms but just notes the answer: release alone ends the
        // loop. That is how a test gets a worker which outlives its task.
        while (hang && !release) {
            if (request->cancel != nullptr && request->cancel(request->user) != 0) {
                sawCancel = true;  // seen, and ignored: a provider that hangs
            }
            Sleep(5);
        }
        // A good record declares 32 bytes; 24 stands for one too short to be accepted. Its text
        // pointer is borrowed from Fake::text, so the string must stay unchanged until the caller
        // has copied it.
        record = {shortResult ? 24u : 32u, 0, nullText ? nullptr : text.c_str(), 0, nullptr};
        *result = &record;
        // Points the request's user at a static 1, so StopFlag answers stop from here on. A caller
        // that asks again after Recognize sees it, though the question before the call was
        // answered with 0.
        if (stopDuringRecognize) {
            static int stop = 1;
            const_cast<OcrRequest*>(request)->user = &stop;
        }
        return recognizeResult;
    }
    static void FreeResult(void*, OcrResult*) { ++freeCalls; }
    static void Close(void*) { ++closeCalls; }
    // One static table is rewritten on each call, so an earlier pointer shows the latest
    // capabilities. Tests that alter a field therefore work on a copy.
    static const OcrProviderTable* Table(uint32_t capabilities = 0)
    {
        static OcrProviderTable table;
        table = {64, 0, L"fake", capabilities, 0, Probe, Open, Recognize, FreeResult, Close};
        return &table;
    }
};

int AlwaysStop(void*)
{
    return 1;
}
int StopFlag(void* user)
{
    return *static_cast<int*>(user);
}

// image points into pixels, so a request over it needs this object alive; the image of a copied
// Picture would still point at the first one's bytes. The default 10 by 10 gives a stride of 40
// and 400 bytes.
struct Picture {
    explicit Picture(uint32_t width = 10, uint32_t height = 10) : pixels(static_cast<size_t>(width) * height * 4, 0x80)
    {
        image = {32, width, height, width * 4, pixels.data(), pixels.size()};
    }
    std::vector<uint8_t> pixels;
    ImageDescriptor image;
};

// A request that breaks no rule: no features, no language, and a stop flag of 0. The flag is
// static because the request keeps its address after this function returns.
OcrRequest RequestOver(const ImageDescriptor& image)
{
    static int go = 0;
    OcrRequest request = {};
    request.size = 72;
    request.image = image;
    request.cancel = StopFlag;
    request.user = &go;
    return request;
}

class OcrTaskTest : public ::testing::Test {
protected:
    // Settings belong to the process, so a provider setting changed by one test is undone here.
    // Just the plug-in bit is set, so the choice can fall on Fake's table or on nothing.
    void SetUp() override
    {
        Fake::Reset();
        GetSettings() = Settings{};
        providers_.mask = kOcrMaskPlugin;
        providers_.plugin = Fake::Table();
        SetProvidersForTests(&providers_);
    }
    void TearDown() override
    {
        // Lets a hanging Recognize leave its loop; without it the wait below would use up its 5 s
        // and the worker would live on into the next test.
        Fake::release = true;
        // A worker abandoned by a test must be gone before the next one starts.
        const ULONGLONG deadline = GetTickCount64() + 5000;
        while (OcrBusy() && GetTickCount64() < deadline) {
            Sleep(5);
        }
        SetProvidersForTests(nullptr);
    }
    ProviderOverride providers_;
};

}  // namespace

TEST(OcrProviderChoice, TheSettingThenWhatIsUsable)
{
    // In the mask 2 means Windows OCR is usable and 4 the plug-in, so 6 is both; chosen is 1 for
    // Windows OCR, 2 for the plug-in and 0 for none. For example, setting 1 with mask 4 asks for
    // Windows OCR, which is not usable, and falls to the plug-in, 2.
    const struct {
        int setting;
        uint32_t mask;
        int chosen;
    } rows[] = {
        {0, 6, 0},  // disabled
        {1, 6, 1}, {2, 6, 2},
        {2, 2, 1},  // the plug-in is not usable: Windows OCR runs
        {1, 4, 2}, {1, 0, 0}, {2, 0, 0},
        {7, 6, 1},  // an unknown setting: the first usable
        {7, 4, 2},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ChooseOcrProviderFor(row.setting, row.mask), row.chosen) << row.setting << " " << row.mask;
    }
}

TEST(OcrProviderRun, TheRulesOfARequest)
{
    Fake::Reset();
    Picture picture;
    std::wstring text = L"left over";
    OcrRequest request = RequestOver(picture.image);
    EXPECT_EQ(RunOcrProvider(Fake::Table(), &request, text), kOcrOk);
    EXPECT_EQ(text, L"line one\r\n");
    EXPECT_EQ(Fake::freeCalls, 1);
    EXPECT_EQ(Fake::closeCalls, 1);

    // Each call starts from a fresh valid request with one change, so a refusal has a single
    // cause. A table passed in is used as it is, because calling Fake::Table() again would set its
    // capabilities back to 0.
    const auto runWith = [&](auto change, const OcrProviderTable* table = nullptr) {
        OcrRequest changed = RequestOver(picture.image);
        change(changed);
        std::wstring out = L"left over";
        const int code = RunOcrProvider(table != nullptr ? table : Fake::Table(), &changed, out);
        EXPECT_EQ(out.empty(), code != kOcrOk);  // any failure leaves the text empty
        return code;
    };
    // Width 10 with a stride of 36 (below 40): a bad request.
    EXPECT_EQ(runWith([](OcrRequest& r) { r.image.stride = 36; }), kOcrBadRequest);
    // Ten rows of 40 bytes need 400; 399 is one short.
    EXPECT_EQ(runWith([](OcrRequest& r) { r.image.byteCount -= 1; }), kOcrBadRequest);
    EXPECT_EQ(runWith([](OcrRequest& r) { r.size = 71; }), kOcrBadRequest);
    EXPECT_EQ(runWith([](OcrRequest& r) { r.image.pixels = nullptr; }), kOcrBadRequest);
    // At 4 bytes a pixel one row would take 2^31 bytes, beyond a signed 32-bit int and far above
    // the stride of 40.
    EXPECT_EQ(runWith([](OcrRequest& r) { r.image.width = 1u << 29; }), kOcrBadRequest);
    // Features the provider does not take, or a language it cannot be given.
    EXPECT_EQ(runWith([](OcrRequest& r) { r.features = 4; }), kOcrUnsupported);
    // A language needs capability bit 1, which the default table with capabilities 0 lacks; with
    // Table(1) the same language passes below.
    EXPECT_EQ(runWith([](OcrRequest& r) { r.language = L"de-DE"; }), kOcrUnsupported);
    EXPECT_EQ(runWith([](OcrRequest& r) { r.language = L""; }), kOcrOk);  // an empty language asks for none
    EXPECT_EQ(runWith([](OcrRequest& r) { r.features = 4; }, Fake::Table(4 | 1)), kOcrOk);
    EXPECT_EQ(runWith([](OcrRequest& r) { r.language = L"de-DE"; }, Fake::Table(1)), kOcrOk);
    // Stopped before it starts.
    EXPECT_EQ(runWith([](OcrRequest& r) { r.cancel = AlwaysStop; }), kOcrCancelled);
    // A table too small, or missing an operation.
    OcrProviderTable small = *Fake::Table();
    // One 8-byte pointer less than the 64 that Table() declares.
    small.size = 56;
    EXPECT_EQ(runWith([](OcrRequest&) {}, &small), kOcrBadRequest);
    OcrProviderTable missing = *Fake::Table();
    missing.FreeResult = nullptr;
    EXPECT_EQ(runWith([](OcrRequest&) {}, &missing), kOcrBadRequest);
    EXPECT_EQ(RunOcrProvider(Fake::Table(), nullptr, text), kOcrBadRequest);
}

TEST(OcrProviderRun, TheProvidersAnswers)
{
    Picture picture;
    // frees and closes tell how far a run got. A failed Probe or a null session leaves nothing to
    // give back, 0 and 0; a Recognize that returns, even with a failure, gets one FreeResult and
    // one Close; after a throw the provider is not called again, so both stay 0.
    const struct {
        const char* what;
        void (*set)();
        int code;
        const wchar_t* text;
        int frees;
        int closes;
    } rows[] = {
        {"no words: an empty text", [] { Fake::text = L""; }, kOcrOk, L"", 1, 1},
        {"a null text", [] { Fake::nullText = true; }, kOcrFailed, L"", 1, 1},
        {"a short result", [] { Fake::shortResult = true; }, kOcrFailed, L"", 1, 1},
        {"Probe says no language", [] { Fake::probeResult = kOcrNoLanguage; }, kOcrNoLanguage, L"", 0, 0},
        {"Open gives no session", [] { Fake::nullSession = true; }, kOcrFailed, L"", 0, 0},
        {"Recognize fails", [] { Fake::recognizeResult = kOcrUnsupported; }, kOcrUnsupported, L"", 1, 1},
        {"Recognize throws", [] { Fake::throwInRecognize = true; }, kOcrFailed, L"", 0, 0},
        {"stopped during Recognize", [] { Fake::stopDuringRecognize = true; }, kOcrCancelled, L"", 1, 1},
    };
    for (const auto& row : rows) {
        // Reset comes before set, or the switch of one row would still be on in the next.
        Fake::Reset();
        row.set();
        OcrRequest request = RequestOver(picture.image);
        std::wstring text = L"left over";
        EXPECT_EQ(RunOcrProvider(Fake::Table(), &request, text), row.code) << row.what;
        EXPECT_EQ(text, row.text) << row.what;
        EXPECT_EQ(Fake::freeCalls, row.frees) << row.what;
        EXPECT_EQ(Fake::closeCalls, row.closes) << row.what;
    }
    EXPECT_STREQ(OcrResultMessage(kOcrFailed), L"OCR provider failed.");
    EXPECT_STREQ(OcrResultMessage(kOcrBadRequest), L"OCR provider failed.");
    EXPECT_STREQ(OcrResultMessage(kOcrUnavailable), L"Selected OCR provider is disabled, missing, or unavailable.");
    EXPECT_STREQ(OcrResultMessage(kOcrNoLanguage), L"No OCR recognition language is installed.");
    EXPECT_STREQ(OcrResultMessage(kOcrUnsupported), L"Selected OCR provider does not support this request.");
    EXPECT_STREQ(OcrResultMessage(kOcrCancelled), L"OCR cancelled.");
}

TEST_F(OcrTaskTest, ARecognitionRunsOnItsWorkerWithATightCopy)
{
    // Rows of 48 bytes for a width of 10: the worker sees the copy, 40 bytes a row.
    std::vector<uint8_t> pixels(48 * 10, 0x40);
    const ImageDescriptor padded = {32, 10, 10, 48, pixels.data(), pixels.size()};
    std::wstring text, message = L"left over";
    {
        Task task(60000);
        EXPECT_EQ(task.GetResult(&text, &message), kOcrFailed);  // nothing yet
        ASSERT_TRUE(task.Start(&padded));
        pixels.assign(pixels.size(), 0);  // the caller's buffer may go at once
        task.Wait();
        EXPECT_EQ(task.GetResult(&text, &message), kOcrOk);
        EXPECT_FALSE(task.Start(&padded));  // one worker per task
    }
    EXPECT_EQ(text, L"line one\r\n");
    EXPECT_TRUE(message.empty());
    EXPECT_EQ(Fake::lastStride, 40u);
    EXPECT_FALSE(OcrBusy());
}

TEST_F(OcrTaskTest, StartRefusesBadPicturesAndAMissingProvider)
{
    Picture picture;
    ImageDescriptor narrow = picture.image;
    narrow.stride = 36;  // width 10
    std::wstring text, message;
    {
        Task task;
        EXPECT_FALSE(task.Start(&narrow));
        EXPECT_EQ(task.GetResult(&text, &message), kOcrBadRequest);
        EXPECT_EQ(message, L"OCR provider failed.");
    }
    {
        Task task;
        EXPECT_FALSE(task.Start(nullptr));
        EXPECT_EQ(task.GetResult(&text, &message), kOcrBadRequest);
    }
    GetSettings().ocrProvider = 0;
    {
        Task task;
        EXPECT_FALSE(task.Start(&picture.image));
        EXPECT_EQ(task.GetResult(&text, &message), kOcrUnavailable);
        EXPECT_EQ(message, L"Selected OCR provider is disabled, missing, or unavailable.");
    }
    // None of the three got as far as the provider: Start turns them down before a recognition
    // begins.
    EXPECT_EQ(Fake::recognizeCalls, 0);
}

TEST_F(OcrTaskTest, ACancelIsDoneWhileTheProviderHangsAndTheNextStartIsRefusedUntilItEnds)
{
    Fake::hang = true;
    Picture picture;
    std::wstring text, message;
    {
        Task first(60000);
        ASSERT_TRUE(first.Start(&picture.image));
        // Without this wait the cancel could come before the worker reached Recognize, and nothing
        // would hang.
        ASSERT_TRUE(lorva::test::PumpUntilTrue([] { return Fake::recognizeCalls.load() == 1; }));
        EXPECT_FALSE(first.Poll());
        const ULONGLONG cancelled = GetTickCount64();
        // Cancel returns the state it found: running the first time, cancelled the second.
        EXPECT_EQ(first.Cancel(), kTaskRunning);
        EXPECT_EQ(first.Cancel(), kTaskCancelled);
        first.Wait();  // returns once 250 ms passed, although the provider still runs
        EXPECT_GE(GetTickCount64() - cancelled, kAbandonAfterMs);
        EXPECT_TRUE(OcrBusy());
        EXPECT_EQ(first.GetResult(&text, &message), kOcrCancelled);
        EXPECT_EQ(message, L"OCR cancelled.");
        EXPECT_TRUE(Fake::sawCancel);
        // A second recognition while the first worker still holds the flag.
        Task second;
        EXPECT_FALSE(second.Start(&picture.image));
        EXPECT_EQ(second.GetResult(&text, &message), kOcrFailed);
        EXPECT_EQ(message, L"Previous recognition is still finishing. Try again shortly.");
    }
    Fake::release = true;
    ASSERT_TRUE(lorva::test::PumpUntilTrue([] { return !OcrBusy(); }));
    // hang is still true, but release now makes the loop's condition false, so this recognition
    // passes straight through.
    Task third;
    EXPECT_TRUE(third.Start(&picture.image));
    third.Wait();
    EXPECT_EQ(third.GetResult(&text, &message), kOcrOk);
}

TEST_F(OcrTaskTest, ARecognitionThatTakesTooLongTimesOut)
{
    Fake::hang = true;
    Picture picture;
    std::wstring text, message;
    Task task(300);
    ASSERT_TRUE(task.Start(&picture.image));
    const ULONGLONG start = GetTickCount64();
    task.Wait();
    // 300 ms of time-out and 250 ms until the worker is given up make 550; 20 are taken off
    // because start is read after Start and the tick count moves in steps.
    EXPECT_GE(GetTickCount64() - start, 300u + kAbandonAfterMs - 20);
    EXPECT_EQ(task.GetResult(&text, &message), kOcrFailed);
    EXPECT_EQ(message, L"Text recognition timed out. Try again later.");
    // A cancel after the end does not replace the state: the time-out stays on record.
    EXPECT_EQ(task.Cancel(), kTaskTimedOut);
    EXPECT_TRUE(text.empty());
}

TEST_F(OcrTaskTest, TheProgressDialogsCancelGivesFalseWithoutAMessage)
{
    Fake::hang = true;
    Picture picture;
    std::wstring text, message = L"left over";
    lorva::test::OwnerForTests owner;
    // The dialog is cancelled as soon as it shows; it then waits for the task.
    UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
        // The timer has no window, so its callback runs when a message loop of this thread
        // dispatches it, here while the dialog is up. Until the dialog exists it does nothing and
        // comes again 20 ms later.
        if (HWND dialog = lorva::test::ThreadWindowTitled(L"Text Recognition")) {
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            KillTimer(nullptr, id);
        }
    });
    EXPECT_FALSE(ShowOcrProgressDialog(owner.Handle(), picture.image, text, message));
    // Needed if the dialog was not seen and the callback did not stop the timer; left running, it
    // would cancel the second dialog below.
    KillTimer(nullptr, timer);
    EXPECT_TRUE(message.empty());
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(lorva::test::ThreadWindowTitled(L"Text Recognition"), nullptr);
    // A failure keeps its message.
    Fake::release = true;
    // The cancelled recognition was abandoned and is still busy; a new one would be refused until
    // it ends.
    ASSERT_TRUE(lorva::test::PumpUntilTrue([] { return !OcrBusy(); }));
    Fake::hang = false;
    Fake::nullText = true;
    EXPECT_FALSE(ShowOcrProgressDialog(owner.Handle(), picture.image, text, message));
    EXPECT_EQ(message, L"OCR provider failed.");
    // Without an owner the recognition runs to its end here.
    Fake::nullText = false;
    // 4 by 4 pixels with a stride of 16; the stride of 15 further down is too small for a row and
    // is refused without a message.
    std::vector<uint8_t> premultiplied(4 * 4 * 4, 0);
    EXPECT_TRUE(RecognizeImageText(premultiplied.data(), 4, 4, 16, text, message, nullptr));
    EXPECT_EQ(text, L"line one\r\n");
    EXPECT_FALSE(RecognizeImageText(premultiplied.data(), 4, 4, 15, text, message, nullptr));
    EXPECT_TRUE(message.empty());
}
