/*
 * Finds out which recognition providers work, picks one by the setting, and runs a request through
 * its table of operations. The first query for the mask starts one probing thread per provider and
 * waits a limited time; a slower thread sets its flag later and posts a notice to the registered
 * window. A worker then gets its table from ProviderTableFor and hands it to RunOcrProvider, which
 * checks the request, drives the session and turns exceptions into result codes. A test override,
 * read under its own lock, takes the place of both discovery and the table lookup.
 */
#include "screentools/ocr/OcrService.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>

#include "framework/platform/DynamicApi.h"
#include "framework/settings/Settings.h"
#include "screentools/ocr/WindowsOcrProvider.h"
#include "screentools/plugins/PluginLoader.h"
#include "screentools/plugins/PluginNotices.h"

namespace lorva {

// The arithmetic is done in 64 bits so that large dimensions cannot wrap and slip under a limit. A
// picture of 16384 × 8192 needs exactly 536870912 bytes and still passes; one more row is refused.
bool IsValidOcrImage(const ImageDescriptor& image)
{
    if (image.size < sizeof(ImageDescriptor) || image.pixels == nullptr || image.width == 0 || image.height == 0) {
        return false;
    }
    const uint64_t width = image.width;
    const uint64_t height = image.height;
    if (width >= kOcrMaxWidth || image.stride < width * 4 || image.byteCount < uint64_t{image.stride} * height) {
        return false;
    }
    return width * height * 4 <= kOcrMaxBytes;
}

namespace ocrservice {
namespace {

// One provider's discovery, shared by the service and its thread.
struct DiscoveryState {
    int32_t provider = 0;
    // Atomic because the probing thread may set it long after Discover stopped waiting, while
    // other threads read the mask.
    std::atomic<int32_t> available{0};
    HANDLE thread = nullptr;
};

NoticeWindow& ProvidersNotice()
{
    static NoticeWindow notice;
    return notice;
}

std::mutex& OverrideLock()
{
    static std::mutex lock;
    return lock;
}

// Hands out the pointer by reference so that it can be both read and replaced; callers hold
// OverrideLock meanwhile. The pointed-to record is not copied, so it must outlive its use.
const ProviderOverride*& Override()
{
    static const ProviderOverride* providers = nullptr;
    return providers;
}

// An override with a mask of 0 still returns true, which keeps discovery from starting.
bool OverrideMask(uint32_t* mask)
{
    std::lock_guard<std::mutex> guard(OverrideLock());
    if (Override() == nullptr) {
        return false;
    }
    *mask = Override()->mask;
    return true;
}

void PostProvidersChanged()
{
    ProvidersNotice().Post(kOcrProvidersChangedMessage);
}

bool ProbeProvider(int32_t provider)
{
    if (provider == kOcrProviderWindows) {
        return WindowsOcrProviderTable()->Probe() == kOcrOk;
    }
    // The plug-in is loaded just for the probe and let go again. The module is tested apart from
    // the table because a library can load and still offer no usable table.
    HMODULE module = nullptr;
    const OcrProviderTable* table = LoadOcrPlugin(&module);
    const bool usable = table != nullptr && table->Probe() == kOcrOk;
    if (module != nullptr) {
        FreeLibrary(module);
    }
    return usable;
}

DWORD WINAPI OcrDiscoveryThread(void* parameter)
{
    // The thread owns this heap-allocated reference, so the state stays valid however late the
    // probe ends.
    std::unique_ptr<std::shared_ptr<DiscoveryState>> own(static_cast<std::shared_ptr<DiscoveryState>*>(parameter));
    DiscoveryState& state = **own;
    bool usable = false;
    // An exception leaving a thread function would end the process, so a throwing probe counts as
    // an unusable provider.
    try {
        usable = ProbeProvider(state.provider);
    } catch (...) {
        usable = false;
    }
    // The notice also goes out when the probe ends within the wait; OcrCommands drops it if the
    // mask equals the one its menu was built with.
    if (usable && state.available.exchange(1) == 0) {
        PostProvidersChanged();
    }
    return 0;
}

// The two discovery states, made once; the first caller starts their threads and waits.
struct Discovery {
    std::shared_ptr<DiscoveryState> states[2];
};

Discovery& Discover()
{
    static Discovery discovery;
    static std::once_flag once;
    // Callers arriving during the first run block here until it has finished, so they see both
    // states filled in.
    std::call_once(once, [] {
        HANDLE started[2] = {};
        DWORD count = 0;
        for (int i = 0; i < 2; ++i) {
            auto state = std::make_shared<DiscoveryState>();
            // Index 0 becomes provider 1 (Windows) and index 1 becomes provider 2 (the plug-in).
            state->provider = i + 1;
            discovery.states[i] = state;
            auto* reference = new (std::nothrow) std::shared_ptr<DiscoveryState>(state);
            if (reference == nullptr) {
                continue;
            }
            state->thread = CreateThread(nullptr, 0, OcrDiscoveryThread, reference, 0, nullptr);
            if (state->thread == nullptr) {
                // The reference passes to the thread only if the thread starts. After a failure
                // the state stays in place with its flag at 0, so that provider counts as
                // unusable.
                delete reference;
                continue;
            }
            started[count++] = state->thread;
        }
        if (count > 0) {
            // One time limit covers both threads together. The wait's result is not needed, since
            // the flags tell which probes have succeeded so far.
            WaitForMultipleObjects(count, started, TRUE, kDiscoveryWaitMs);
        }
    });
    return discovery;
}

}  // namespace

uint32_t GetOcrProviderMask()
{
    uint32_t mask = 0;
    if (OverrideMask(&mask)) {
        return mask;
    }
    Discovery& discovery = Discover();
    for (const auto& state : discovery.states) {
        if (state && state->available.load() != 0) {
            mask |= 1u << state->provider;
        }
    }
    return mask;
}

// With setting 2 and mask 2 the plug-in is not usable, so the result is 1; with setting 2 and mask
// 6 it is 2. An unknown setting such as 7 falls through to whichever provider is usable, and the
// range test keeps it from becoming a shift count.
int ChooseOcrProviderFor(int setting, uint32_t mask)
{
    if (setting == kOcrProviderNone) {
        return kOcrProviderNone;
    }
    if ((setting == kOcrProviderWindows || setting == kOcrProviderPlugin) && (mask & (1u << setting)) != 0) {
        return setting;
    }
    if ((mask & kOcrMaskWindows) != 0) {
        return kOcrProviderWindows;
    }
    if ((mask & kOcrMaskPlugin) != 0) {
        return kOcrProviderPlugin;
    }
    return kOcrProviderNone;
}

int ChooseOcrProvider()
{
    return ChooseOcrProviderFor(GetSettings().ocrProvider, GetOcrProviderMask());
}

bool IsOcrProviderAvailable()
{
    return ChooseOcrProvider() != kOcrProviderNone;
}

bool IsOcrAvailable()
{
    return IsOcrProviderAvailable();
}

void SetOcrNotifyWindow(HWND window)
{
    ProvidersNotice().Set(window);
}

void ClearOcrNotifyWindow(HWND window)
{
    ProvidersNotice().Clear(window);
}

const OcrProviderTable* LoadOcrPlugin(HMODULE* module)
{
    *module = LoadPluginFromExeFolder(L"plugins\\ocr.dll");
    if (*module == nullptr) {
        return nullptr;
    }
    auto query = DynamicApi::FindFunction<QueryOcrProviderFn>(*module, kQueryOcrProviderExport);
    const OcrProviderTable* table = nullptr;
    // The size is compared before the operations are read, because a shorter table would not
    // contain those fields.
    if (query == nullptr || query(kOcrPluginInterfaceVersion, &table) == 0 || table == nullptr ||
        table->size < kOcrProviderTableMinSize || table->Probe == nullptr || table->Open == nullptr ||
        table->Recognize == nullptr || table->FreeResult == nullptr || table->Close == nullptr) {
        return nullptr;
    }
    return table;
}

const OcrProviderTable* ProviderTableFor(int provider, HMODULE* module)
{
    *module = nullptr;
    {
        // The lock covers just the pointer lookup, not the plug-in load below. With an override
        // *module stays null, leaving the caller nothing to free.
        std::lock_guard<std::mutex> guard(OverrideLock());
        if (const ProviderOverride* providers = Override()) {
            return provider == kOcrProviderWindows ? providers->windows
                   : provider == kOcrProviderPlugin ? providers->plugin
                                                    : nullptr;
        }
    }
    if (provider == kOcrProviderWindows) {
        return WindowsOcrProviderTable();
    }
    if (provider == kOcrProviderPlugin) {
        return LoadOcrPlugin(module);
    }
    return nullptr;
}

void SetProvidersForTests(const ProviderOverride* providers)
{
    std::lock_guard<std::mutex> guard(OverrideLock());
    Override() = providers;
}

namespace {

// Repeats the plug-in binding's checks because override tables and the built-in one reach
// RunOcrProvider without passing through LoadOcrPlugin.
bool CompleteTable(const OcrProviderTable* table)
{
    return table != nullptr && table->size >= kOcrProviderTableMinSize && table->Probe != nullptr &&
           table->Open != nullptr && table->Recognize != nullptr && table->FreeResult != nullptr &&
           table->Close != nullptr;
}

bool Stop(const OcrRequest* request)
{
    return request->cancel != nullptr && request->cancel(request->user) != 0;
}

// Steps 4 to 6 of a run; the provider calls may throw, which the caller turns into 6.
int RunChecked(const OcrProviderTable* table, const OcrRequest* request, std::wstring& text)
{
    void* session = nullptr;
    OcrResult* result = nullptr;
    bool opened = false;
    int code = table->Probe();
    if (code == kOcrOk) {
        if (Stop(request)) {
            code = kOcrCancelled;
        } else {
            code = table->Open(&session);
            // Remembers that a Close is owed, since code may change to a failure or a cancel
            // before the cleanup.
            opened = code == kOcrOk;
            if (code == kOcrOk) {
                // An Open that reports success without a session is treated as a failure.
                code = session != nullptr ? table->Recognize(session, request, &result) : kOcrFailed;
            }
        }
    }
    // Asked again after the provider returns, so a cancel wins even over a finished recognition.
    // The cleanup below still runs.
    if (Stop(request)) {
        text.clear();
        code = kOcrCancelled;
    } else if (code == kOcrOk) {
        if (result != nullptr && result->size >= kOcrResultMinSize && result->text != nullptr) {
            // The text is copied here because the record belongs to the provider and is gone after
            // FreeResult.
            text = result->text;
        } else {
            code = kOcrFailed;
        }
    }
    try {
        // A result is released whatever the code says, and before Close, because FreeResult still
        // needs the session.
        if (result != nullptr) {
            table->FreeResult(session, result);
        }
        if (opened && session != nullptr) {
            table->Close(session);
        }
    } catch (...) {
        // A throwing cleanup turns even a successful recognition into a failure.
        code = kOcrFailed;
    }
    return code;
}

}  // namespace

int RunOcrProvider(const OcrProviderTable* table, const OcrRequest* request, std::wstring& text)
{
    text.clear();
    if (!CompleteTable(table) || request == nullptr || request->size < kOcrRequestSize ||
        !IsValidOcrImage(request->image)) {
        return kOcrBadRequest;
    }
    const bool languageAsked = request->language != nullptr && request->language[0] != L'\0';
    // Any requested feature bit the table lacks is refused: features 6 against capabilities 3
    // leaves bit 4 over. A request with no language and features 0 passes with every table.
    if ((request->features & ~table->capabilities) != 0 ||
        (languageAsked && (table->capabilities & kOcrCapabilityLanguage) == 0)) {
        return kOcrUnsupported;
    }
    if (Stop(request)) {
        return kOcrCancelled;
    }
    int code = kOcrFailed;
    try {
        code = RunChecked(table, request, text);
    } catch (...) {
        code = kOcrFailed;
    }
    if (code != kOcrOk) {
        // RunChecked may have filled the text before its cleanup failed, so it is emptied for
        // every code but 0.
        text.clear();
    }
    return code;
}

// The strings are literals, so callers must not free them. A bad request, a failure and any
// unknown code share the last message.
const wchar_t* OcrResultMessage(int code)
{
    switch (code) {
    case kOcrOk:
        return L"";
    case kOcrUnavailable:
        return L"Selected OCR provider is disabled, missing, or unavailable.";
    case kOcrNoLanguage:
        return L"No OCR recognition language is installed.";
    case kOcrUnsupported:
        return L"Selected OCR provider does not support this request.";
    case kOcrCancelled:
        return L"OCR cancelled.";
    default:
        return L"OCR provider failed.";
    }
}

}  // namespace ocrservice
}  // namespace lorva
