/*
 * Tests how TextScaleWatcher reads the system's text scale factor, subscribes to its changes and
 * posts a message to a window for each one. FakeUISettings takes the place of the system object: a
 * test sets its factor and results, passes it to StartWithSettings, raises the event and collects
 * the posted messages from the window's queue. Each message carries the watcher's current id in
 * wParam. The last test uses the real object, whose outcome depends on the platform.
 */
#include "framework/dpi/TextScaleWatcher.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "framework/dpi/UISettingsAbi.h"
#include "support/RunningUnderWine.h"

namespace {

constexpr UINT kTextScaleMessage = WM_APP + 7;

// A stand-in for the system's UISettings object: answers IUISettings2, reports a chosen factor and
// keeps the change handler it is given so that a test can raise the event.
class FakeUISettings final : public lorva::IUISettings2Abi {
public:
    double factor = 1.0;
    HRESULT readResult = S_OK;
    HRESULT addResult = S_OK;
    bool answersSettings2 = true;
    lorva::UISettingsChangedHandlerAbi* handler = nullptr;
    int removeCalls = 0;
    INT64 removedToken = 0;
    // Starts at 1 for the test's own hold on the object, so a return to 1 proves that the watcher
    // gave back all it took.
    LONG references = 1;

    ~FakeUISettings()
    {
        // Gives back the reference taken when the handler was registered.
        if (handler) handler->Release();
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        // With answersSettings2 off, the object still answers the base interfaces but refuses the
        // one that holds the scale factor.
        if (iid == IID_IUnknown || iid == lorva::kIID_Inspectable || (answersSettings2 && iid == lorva::kIID_IUISettings2)) {
            *object = static_cast<lorva::IUISettings2Abi*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }  // lives on the test's stack
    HRESULT STDMETHODCALLTYPE GetIids(ULONG*, IID**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel*) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE get_TextScaleFactor(double* value) override
    {
        *value = factor;
        // The value is written even when the result is a failure, so a caller that ignores the
        // result would pick up a factor it should reject.
        return readResult;
    }
    HRESULT STDMETHODCALLTYPE add_TextScaleFactorChanged(lorva::UISettingsChangedHandlerAbi* newHandler,
                                                         EventRegistrationToken* token) override
    {
        // A refused subscription leaves the handler and the token untouched.
        if (FAILED(addResult)) return addResult;
        // Only one handler is kept: a second watcher's registration replaces the first one's,
        // whose reference is dropped here.
        if (handler) handler->Release();
        handler = newHandler;
        handler->AddRef();
        token->value = 42;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE remove_TextScaleFactorChanged(EventRegistrationToken token) override
    {
        // Only notes the call. The handler stays referenced, as with an event source that lets go
        // late.
        ++removeCalls;
        removedToken = token.value;
        return S_OK;
    }

    // Raises the change event on another thread, as the system does.
    void RaiseOnOtherThread()
    {
        lorva::UISettingsChangedHandlerAbi* target = handler;
        // The join means that the handler has returned, and its message is in the queue, before
        // the test goes on.
        std::thread([target] { target->Invoke(nullptr, nullptr); }).join();
    }
};

class TextScaleWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Never shown; it only gives the watcher a window whose queue it can post to.
        window = CreateWindowExW(0, L"STATIC", L"watcher", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { DestroyWindow(window); }

    // The text-scale messages waiting for the window: their wParams.
    std::vector<WPARAM> TakeMessages()
    {
        // Takes only this one message out of the queue, without waiting, and keeps the order of
        // posting.
        std::vector<WPARAM> ids;
        MSG msg;
        while (PeekMessageW(&msg, window, kTextScaleMessage, kTextScaleMessage, PM_REMOVE)) ids.push_back(msg.wParam);
        return ids;
    }

    HWND window = nullptr;
    // A fixture member, so it outlives the watchers, which are local to the test bodies.
    FakeUISettings settings;
};

TEST_F(TextScaleWatcherTest, ReadsTheFactorAndPostsTheMessageOnEachChange)
{
    settings.factor = 1.5;
    lorva::TextScaleWatcher watcher;
    // E_NOTIMPL is what a watcher reports until it is first started; its factor is then 1.
    EXPECT_EQ(watcher.ActivationResult(), E_NOTIMPL);
    EXPECT_DOUBLE_EQ(watcher.Factor(), 1.0);

    ASSERT_EQ(watcher.StartWithSettings(window, kTextScaleMessage, &settings), S_OK);
    EXPECT_DOUBLE_EQ(watcher.Factor(), 1.5);
    EXPECT_TRUE(watcher.Subscribed());
    EXPECT_EQ(watcher.ActivationResult(), S_OK);
    EXPECT_EQ(watcher.SubscriptionResult(), S_OK);
    ASSERT_NE(settings.handler, nullptr);
    EXPECT_NE(watcher.Id(), 0u);

    settings.factor = 2.25;
    settings.RaiseOnOtherThread();
    settings.RaiseOnOtherThread();
    const std::vector<WPARAM> ids = TakeMessages();
    // Two events give two messages; they are not merged into one.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], watcher.Id());
    EXPECT_EQ(ids[1], watcher.Id());
    // The window then reads the new value.
    EXPECT_DOUBLE_EQ(watcher.ReadTextScale(), 2.25);
    // ReadTextScale asks the object again and also updates the stored factor.
    EXPECT_DOUBLE_EQ(watcher.Factor(), 2.25);
}

TEST_F(TextScaleWatcherTest, AfterStopALateEventPostsNothing)
{
    lorva::TextScaleWatcher watcher;
    ASSERT_EQ(watcher.StartWithSettings(window, kTextScaleMessage, &settings), S_OK);
    // The event source may still hold the handler (and call it) after the watcher stopped.
    lorva::UISettingsChangedHandlerAbi* held = settings.handler;
    // This extra reference keeps the handler alive for the late call below, whatever the watcher
    // and the fake release.
    held->AddRef();

    watcher.Stop();
    EXPECT_EQ(settings.removeCalls, 1);
    // 42 is the token the fake handed out on registration, so the right subscription was removed.
    EXPECT_EQ(settings.removedToken, 42);
    EXPECT_EQ(watcher.Id(), 0u);
    EXPECT_FALSE(watcher.Subscribed());
    EXPECT_EQ(settings.references, 1);  // the watcher released the object

    // The handler outlives the watcher's subscription, so it must cope with being called after
    // Stop and post nothing.
    held->Invoke(nullptr, nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    held->Release();
    watcher.Stop();  // a second Stop is harmless
    EXPECT_EQ(settings.removeCalls, 1);
}

TEST_F(TextScaleWatcherTest, EachStartTakesANewId)
{
    lorva::TextScaleWatcher first, second;
    ASSERT_EQ(first.StartWithSettings(window, kTextScaleMessage, &settings), S_OK);
    const UINT_PTR firstId = first.Id();
    ASSERT_EQ(second.StartWithSettings(window, kTextScaleMessage, &settings), S_OK);
    // Ids grow with each start and are not shared between watchers, so a message left over from an
    // earlier start can be told apart by its wParam.
    EXPECT_GT(second.Id(), firstId);
    // Restarting unsubscribes the earlier registration first.
    const int removes = settings.removeCalls;
    ASSERT_EQ(first.StartWithSettings(window, kTextScaleMessage, &settings), S_OK);
    EXPECT_EQ(settings.removeCalls, removes + 1);
    EXPECT_GT(first.Id(), second.Id());
}

TEST_F(TextScaleWatcherTest, BadOrFailedFactorsReadAsOne)
{
    // Value and result are what the object reports, factor is what must come out. Values from 1 to
    // 10 are kept, 10 included; 12, 0.5, 0 and -1 become 1, and so does a fitting 2.0 that comes
    // with a failed read.
    struct Case {
        double value;
        HRESULT result;
        double factor;
    } const cases[] = {
        {1.0, S_OK, 1.0},  {2.5, S_OK, 2.5},       {10.0, S_OK, 10.0}, {12.0, S_OK, 1.0},
        {0.5, S_OK, 1.0},  {-1.0, S_OK, 1.0},      {2.0, E_FAIL, 1.0}, {0.0, S_OK, 1.0},
    };
    for (const Case& c : cases) {
        // Each case runs twice: through the plain function here, then through a watcher that reads
        // the fake.
        EXPECT_DOUBLE_EQ(lorva::AcceptTextScaleFactor(c.result, c.value), c.factor) << c.value;
        settings.factor = c.value;
        settings.readResult = c.result;
        lorva::TextScaleWatcher watcher;
        watcher.StartWithSettings(window, kTextScaleMessage, &settings);
        EXPECT_DOUBLE_EQ(watcher.Factor(), c.factor) << c.value;
    }
}

TEST_F(TextScaleWatcherTest, AnObjectWithoutTheInterfaceOrARefusedSubscriptionLeavesOne)
{
    settings.factor = 3.0;
    settings.answersSettings2 = false;
    lorva::TextScaleWatcher watcher;
    EXPECT_EQ(watcher.StartWithSettings(window, kTextScaleMessage, &settings), E_NOINTERFACE);
    EXPECT_EQ(watcher.ActivationResult(), E_NOINTERFACE);
    EXPECT_DOUBLE_EQ(watcher.Factor(), 1.0);
    EXPECT_DOUBLE_EQ(watcher.ReadTextScale(), 1.0);

    // The same watcher is started again, which shows that a failed start does not block a later
    // one.
    settings.answersSettings2 = true;
    settings.addResult = E_ACCESSDENIED;
    EXPECT_EQ(watcher.StartWithSettings(window, kTextScaleMessage, &settings), E_ACCESSDENIED);
    EXPECT_EQ(watcher.SubscriptionResult(), E_ACCESSDENIED);
    EXPECT_FALSE(watcher.Subscribed());
    EXPECT_DOUBLE_EQ(watcher.Factor(), 3.0);  // the factor was still read
    watcher.Stop();
    // Nothing was ever registered, so Stop must not try to remove a registration.
    EXPECT_EQ(settings.removeCalls, 0);
}

TEST_F(TextScaleWatcherTest, TheSystemObject)
{
    lorva::TextScaleWatcher watcher;
    const HRESULT hr = watcher.Start(window, kTextScaleMessage);
    // 0x80040154 is REGDB_E_CLASSNOTREG, the usual COM code for a class that is not registered.
    if (lorva::test::RunningUnderWine()) {
        // Wine registers no UISettings class: activation fails and the factor stays 1.
        EXPECT_EQ(hr, static_cast<HRESULT>(0x80040154));
        EXPECT_EQ(watcher.ActivationResult(), hr);
        EXPECT_DOUBLE_EQ(watcher.Factor(), 1.0);
        EXPECT_FALSE(watcher.Subscribed());
    } else if (SUCCEEDED(hr)) {
        // The real setting is unknown to the test, so only the accepted range of 1 to 10 can be
        // checked.
        EXPECT_GE(watcher.Factor(), 1.0);
        EXPECT_LE(watcher.Factor(), 10.0);
        EXPECT_TRUE(watcher.Subscribed());
    } else {
        EXPECT_DOUBLE_EQ(watcher.Factor(), 1.0);
    }
    watcher.Stop();
    EXPECT_EQ(watcher.Id(), 0u);
}

} // namespace
