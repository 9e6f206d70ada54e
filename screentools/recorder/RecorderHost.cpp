/*
 * Takes the process's one recorder plug-in through loading, seeding from the cache, Init and
 * Shutdown. The functions share a single static RecorderBinding: LoadRecorderPlugin accepts the
 * table, SeedRecorderFromCache may hand over cached capabilities, and InitRecorderPlugin completes
 * the binding, after which the getters read the table. RecorderMenuFormats may start a probe
 * instead and return 0; the probe's end only posts a message, and the next InitRecorderPlugin
 * finishes the work.
 */
#include "screentools/recorder/RecorderHost.h"

#include <string>

#include "framework/platform/DynamicApi.h"
#include "framework/settings/RecorderCapsCache.h"
#include "screentools/capture/CapturePluginApi.h"
#include "screentools/plugins/PluginLoader.h"
#include "screentools/plugins/PluginNotices.h"
#include "screentools/recorder/RecorderFingerprint.h"

namespace lorva {
namespace {

// The module, loaded and initialised fields are filled in this order, the last only after Init
// returned 0. Both table pointers come from the module, so they are cleared whenever it is freed.
struct RecorderBinding {
    HMODULE module = nullptr;
    const RecorderPluginTable* loaded = nullptr;
    const RecorderPluginTable* initialised = nullptr;
    bool cacheAllowed = false;
    bool seeded = false;
    bool probePending = false;
    bool fingerprintMade = false;
    std::wstring fingerprint;
    PluginLanguage language;
};

RecorderBinding& Binding()
{
    static RecorderBinding binding;
    return binding;
}

NoticeWindow& ProbeNotice()
{
    static NoticeWindow notice;
    return notice;
}

// The probe's end, from any thread: only a notice is posted.
void OnProbeDone(void*)
{
    ProbeNotice().Post(kRecorderCapsChangedMessage);
}

const std::wstring& Fingerprint(RecorderBinding& binding)
{
    // Gathering reads files and the registry, so the text is made on first use and kept until
    // LoadRecorderPlugin accepts a table again.
    if (!binding.fingerprintMade) {
        binding.fingerprint = BuildRecorderFingerprint(GatherRecorderFingerprintFacts(binding.module));
        binding.fingerprintMade = true;
    }
    return binding.fingerprint;
}

void ForgetModule(RecorderBinding& binding)
{
    if (binding.module != nullptr) {
        FreeLibrary(binding.module);
    }
    // With these cleared, the next LoadRecorderPlugin loads the library anew. The other fields
    // keep their values, so callers reset those that must not survive.
    binding.module = nullptr;
    binding.loaded = nullptr;
    binding.initialised = nullptr;
}

}  // namespace

bool LoadRecorderPlugin()
{
    RecorderBinding& binding = Binding();
    if (binding.loaded != nullptr) {
        return true;
    }
    if (binding.module == nullptr) {
        binding.module = LoadPluginFromExeFolder(L"plugins\\recorder.dll");
        if (binding.module == nullptr) {
            return false;
        }
    }
    auto query = DynamicApi::FindFunction<QueryRecorderPluginFn>(binding.module, kQueryRecorderPluginExport);
    const RecorderPluginTable* table = nullptr;
    // The size is tested before the entries, so a table shorter than 80 bytes is not read past its
    // end.
    if (query != nullptr && query(kPluginInterfaceVersion, &table) != 0 && table != nullptr &&
        table->size >= kRecorderPluginTableMinSize && table->Init != nullptr && table->StartRecording != nullptr &&
        table->entry24 != nullptr && table->entry32 != nullptr && table->Shutdown != nullptr &&
        table->entry64 != nullptr) {
        binding.loaded = table;
        binding.cacheAllowed =
            DynamicApi::FindProc(binding.module, kSeedRecorderCapabilitiesExport) != nullptr &&
            DynamicApi::FindProc(binding.module, kTestRecorderFaultsExport) == nullptr;
        binding.fingerprintMade = false;
        binding.fingerprint.clear();
        return true;
    }
    ForgetModule(binding);
    return false;
}

bool SeedRecorderFromCache()
{
    RecorderBinding& binding = Binding();
    // False until LoadRecorderPlugin has accepted a table, so a call before that ends here with
    // the module still null.
    if (!binding.cacheAllowed) {
        return false;
    }
    if (binding.seeded) {
        return true;
    }
    auto seed = DynamicApi::FindFunction<SeedRecorderCapabilitiesFn>(binding.module, kSeedRecorderCapabilitiesExport);
    if (seed == nullptr) {
        return false;
    }
    DWORD formats = 0;
    DWORD audioModes = 0;
    // The export is called only on a cache hit. If it refuses the values, seeded stays false and
    // InitRecorderPlugin may overwrite the cache.
    if (LoadRecorderCapsCache(Fingerprint(binding), formats, audioModes) && seed(formats, audioModes) != 0) {
        binding.seeded = true;
        return true;
    }
    return false;
}

bool InitRecorderPlugin()
{
    RecorderBinding& binding = Binding();
    if (binding.initialised != nullptr) {
        binding.language.SendWhenChanged(binding.module);
        return true;
    }
    if (!LoadRecorderPlugin()) {
        return false;
    }
    // A pending probe rules the cache out, since RecorderMenuFormats starts one only after seeding
    // failed. The seeded flag then stays false and the values are saved below if the cache is
    // allowed.
    binding.seeded = binding.seeded || (!binding.probePending && SeedRecorderFromCache());
    const int result = binding.loaded->Init();
    binding.probePending = false;
    if (result != 0) {
        // ForgetModule leaves these flags alone. A stale seeded flag would make the next attempt
        // skip both reading and writing the cache.
        binding.seeded = false;
        binding.cacheAllowed = false;
        ForgetModule(binding);
        return false;
    }
    const RecorderPluginTable* table = binding.loaded;
    if (!binding.seeded && binding.cacheAllowed) {
        SaveRecorderCapsCache(Fingerprint(binding), table->formats & kRecordFormatBits,
                              static_cast<DWORD>(table->audioModes));
    }
    // Forgetting first makes the send happen after each Init, even if the name equals the one sent
    // before a shutdown.
    binding.language.Forget();
    binding.language.SendWhenChanged(binding.module);
    binding.initialised = table;
    return true;
}

uint32_t RecorderMenuFormats()
{
    RecorderBinding& binding = Binding();
    if (binding.initialised != nullptr) {
        binding.language.SendWhenChanged(binding.module);
        return binding.initialised->formats & kRecordFormatBits;
    }
    if (!LoadRecorderPlugin()) {
        return 0;
    }
    if (binding.probePending) {
        return 0;  // the probe's notice builds the menu again; a second probe would only repeat it
    }
    if (!SeedRecorderFromCache()) {
        if (auto probe = DynamicApi::FindFunction<StartRecorderProbeFn>(binding.module, kStartRecorderProbeExport)) {
            if (probe(OnProbeDone, nullptr) == 0) {
                // OnProbeDone does not touch the binding, because it may run on another thread.
                // The flag is cleared by the next Init or by unloading.
                binding.probePending = true;
                return 0;
            }
        }
    }
    if (!InitRecorderPlugin()) {
        return 0;
    }
    return binding.initialised->formats & kRecordFormatBits;
}

uint32_t RecorderFormats()
{
    return InitRecorderPlugin() ? Binding().initialised->formats & kRecordFormatBits : 0;
}

uint64_t RecorderFlags()
{
    return InitRecorderPlugin() ? Binding().initialised->flags : 0;
}

uint64_t RecorderAudioModes()
{
    return InitRecorderPlugin() ? Binding().initialised->audioModes : 0;
}

bool RecorderOffersFormat(int index)
{
    // The range is tested first because a shift by a negative count or by 32 and more is
    // undefined. Formats 5 offers indexes 0 and 2, but not 1.
    return index >= 0 && index < 32 && (RecorderFormats() & (1u << index)) != 0;
}

bool RecorderOffersAudioMode(int mode)
{
    return mode >= 0 && mode < 64 && (RecorderAudioModes() & (uint64_t{1} << mode)) != 0;
}

const RecorderPluginTable* RecorderTable()
{
    return Binding().initialised;
}

void UnloadRecorderPlugin()
{
    RecorderBinding& binding = Binding();
    if (binding.module != nullptr) {
        // A probe can run while the plug-in is only loaded, so it is stopped whether or not Init
        // was called, and before Shutdown.
        if (auto probe = DynamicApi::FindFunction<StartRecorderProbeFn>(binding.module, kStartRecorderProbeExport)) {
            probe(nullptr, nullptr);
        }
    }
    if (binding.initialised != nullptr) {
        binding.initialised->Shutdown();
    }
    // The module, its accepted table and the fingerprint stay, so a later InitRecorderPlugin goes
    // straight to seeding and Init.
    binding.initialised = nullptr;
    binding.probePending = false;
    binding.seeded = false;
}

void SetRecorderNotifyWindow(HWND window)
{
    ProbeNotice().Set(window);
}

void ClearRecorderNotifyWindow(HWND window)
{
    ProbeNotice().Clear(window);
}

void ResetRecorderPluginForTests()
{
    UnloadRecorderPlugin();
    RecorderBinding& binding = Binding();
    // The library is freed before the binding is overwritten, since the assignment would lose its
    // handle.
    ForgetModule(binding);
    binding = RecorderBinding();
}

RecorderBindingFacts RecorderBindingState()
{
    const RecorderBinding& binding = Binding();
    return {binding.loaded != nullptr, binding.initialised != nullptr, binding.cacheAllowed, binding.seeded,
            binding.probePending};
}

}  // namespace lorva
