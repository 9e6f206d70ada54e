/*
 * Activates the UISettings runtime object, reads its text scale factor and turns its change events
 * into window messages. Both ways to start go through Begin, which ends an earlier watch and makes
 * a fresh notify context, and then Attach, which reads the factor and subscribes. An event runs
 * from the handler's Invoke through the shared context to PostMessageW. The factor is not read on
 * that path, so the receiver of the message has to call ReadTextScale to get the new value.
 */
#include "framework/dpi/TextScaleWatcher.h"

#include <new>
#include <utility>

#include "framework/dpi/UISettingsAbi.h"
#include "framework/platform/ComObject.h"
#include "framework/platform/DynamicApi.h"

namespace lorva {

// Shared by the watcher and its change handler, which the system may call on any thread and may
// still hold after the watcher stopped: the last holder frees it.
struct TextScaleNotifyContext {
    volatile LONG references = 1;
    CRITICAL_SECTION lock;
    HWND window = nullptr;
    UINT message = 0;
    UINT_PTR id = 0;

    TextScaleNotifyContext() { ::InitializeCriticalSection(&lock); }
    ~TextScaleNotifyContext() { ::DeleteCriticalSection(&lock); }

    void AddRef() { ::InterlockedIncrement(&references); }
    void Release()
    {
        if (::InterlockedDecrement(&references) == 0) delete this;
    }
    // Posting happens under the lock, so once Detach has returned no further message can leave,
    // even if a handler is already inside Invoke.
    void Notify()
    {
        ::EnterCriticalSection(&lock);
        if (window) ::PostMessageW(window, message, id, 0);
        ::LeaveCriticalSection(&lock);
    }
    void Detach()
    {
        ::EnterCriticalSection(&lock);
        window = nullptr;
        ::LeaveCriticalSection(&lock);
    }
};

namespace {

volatile LONG g_lastWatcherId = 0;

// RO_INIT_SINGLETHREADED.
constexpr int kRoInitSingleThreaded = 0;

// The TextScaleFactorChanged delegate: agile, so the system calls it directly on its own thread.
class ChangedHandler final : public ComObject<UISettingsChangedHandlerAbi> {
public:
    explicit ChangedHandler(TextScaleNotifyContext* context) { context_.Share(context); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        return Answer(iid, object, {&IID_IUnknown, &kIID_UISettingsChangedHandler, &kIID_AgileObject});
    }
    HRESULT STDMETHODCALLTYPE Invoke(IInspectable*, IInspectable*) override
    {
        context_->Notify();
        return S_OK;
    }

private:
    ~ChangedHandler() override = default;

    ComPtr<TextScaleNotifyContext> context_;
};

} // namespace

double AcceptTextScaleFactor(HRESULT readResult, double value)
{
    if (FAILED(readResult)) return 1.0;
    // A NaN fails the range test too and ends up as 1.0.
    return (value >= 1.0 && value <= 10.0) ? value : 1.0;
}

TextScaleWatcher::TextScaleWatcher() = default;

TextScaleWatcher::~TextScaleWatcher()
{
    Stop();
}

HRESULT TextScaleWatcher::Begin(HWND window, UINT message)
{
    Stop();
    factor_ = 1.0;
    // The step through ULONG keeps a counter value past LONG_MAX from being sign-extended into a
    // 64-bit UINT_PTR.
    id_ = static_cast<UINT_PTR>(static_cast<ULONG>(::InterlockedIncrement(&g_lastWatcherId)));
    context_ = ComPtr<TextScaleNotifyContext>(new (std::nothrow) TextScaleNotifyContext);
    if (!context_) return E_OUTOFMEMORY;
    context_->window = window;
    context_->message = message;
    context_->id = id_;
    return S_OK;
}

HRESULT TextScaleWatcher::Start(HWND window, UINT message)
{
    HRESULT hr = Begin(window, message);
    if (FAILED(hr)) return activationResult_ = hr;

    DynamicApi::WinRtFunctions winrt;
    hr = DynamicApi::LoadWinRtFunctions(&winrt);
    if (FAILED(hr)) return activationResult_ = hr;

    hr = winrt.roInitialize(kRoInitSingleThreaded);
    // S_FALSE, for a thread that was already initialised, counts as success and needs its own
    // RoUninitialize all the same. RPC_E_CHANGED_MODE means the thread already has another
    // apartment type: activation can go on, but Stop has nothing to undo.
    if (SUCCEEDED(hr)) {
        roInitialized_ = true;
    } else if (hr != RPC_E_CHANGED_MODE) {
        return activationResult_ = hr;
    }

    HSTRING className = nullptr;
    hr = winrt.windowsCreateString(kUISettingsClassName,
                                   static_cast<UINT32>(sizeof(kUISettingsClassName) / sizeof(wchar_t) - 1),
                                   &className);
    if (FAILED(hr)) return activationResult_ = hr;
    ComPtr<IInspectable> settings;
    hr = winrt.roActivateInstance(className, settings.Put());
    // Activation only borrows the string, so it is freed before the result is examined, on success
    // and failure alike.
    winrt.windowsDeleteString(className);
    if (FAILED(hr) || !settings) return activationResult_ = FAILED(hr) ? hr : E_NOINTERFACE;

    return Attach(settings.Get());
}

HRESULT TextScaleWatcher::StartWithSettings(HWND window, UINT message, IInspectable* settings)
{
    const HRESULT hr = Begin(window, message);
    if (FAILED(hr)) return activationResult_ = hr;
    return Attach(settings);
}

HRESULT TextScaleWatcher::Attach(IInspectable* settings)
{
    if (!settings) return activationResult_ = E_POINTER;
    ComPtr<IUISettings2Abi> settings2;
    HRESULT hr = settings->QueryInterface(kIID_IUISettings2, reinterpret_cast<void**>(settings2.Put()));
    if (FAILED(hr) || !settings2) return activationResult_ = FAILED(hr) ? hr : E_NOINTERFACE;
    settings_ = std::move(settings2);
    // A failure after this point shows in subscriptionResult_ alone; settings_ stays held, so
    // ReadTextScale goes on working without the event.
    activationResult_ = S_OK;

    ReadTextScale();

    // The event source takes a reference of its own; ours goes when the holder does.
    ComPtr<ChangedHandler> handler(new (std::nothrow) ChangedHandler(context_.Get()));
    if (!handler) return subscriptionResult_ = E_OUTOFMEMORY;
    hr = settings_->add_TextScaleFactorChanged(handler.Get(), &token_);
    subscriptionResult_ = hr;
    subscribed_ = SUCCEEDED(hr);
    return hr;
}

void TextScaleWatcher::Stop()
{
    // Detaching comes first, so that an event raised while the subscription is being removed finds
    // no window.
    if (context_) {
        context_->Detach();
        context_.Reset();
    }
    id_ = 0;
    if (subscribed_ && settings_) settings_->remove_TextScaleFactorChanged(token_);
    subscribed_ = false;
    token_ = {};
    // The object has to be released before RoUninitialize, which acts on the calling thread; Stop
    // therefore belongs on the thread that called Start.
    settings_.Reset();
    if (roInitialized_) {
        DynamicApi::WinRtFunctions winrt;
        DynamicApi::LoadWinRtFunctions(&winrt);
        if (winrt.roUninitialize) winrt.roUninitialize();
        roInitialized_ = false;
    }
}

double TextScaleWatcher::ReadTextScale()
{
    if (!settings_) return factor_ = 1.0;
    double value = 0.0;
    const HRESULT hr = settings_->get_TextScaleFactor(&value);
    factor_ = AcceptTextScaleFactor(hr, value);
    return factor_;
}

} // namespace lorva
