/*
 * Keeps the process's single binding to the capture plug-in and decides what it may be used for.
 * LoadCapturePlugin loads the library, hands over the annotation service, queries and checks the
 * table, calls Init and only then records the table; HasCaptureCapability goes through it, whereas
 * CaptureTable just reads the result. Unloading forgets the table but keeps the module, so a later
 * load repeats the handshake without loading the library again.
 */
#include "screentools/capture/CaptureHost.h"

#include <string>

#include "framework/platform/DynamicApi.h"
#include "screentools/annotation/AnnotationService.h"
#include "screentools/plugins/PluginLoader.h"
#include "screentools/plugins/PluginNotices.h"

namespace lorva {
namespace {

// Three states occur: nothing loaded, a module without a table (after unloading), and a module
// with its table. The mask is nonzero only in the last.
struct CaptureBinding {
    HMODULE module = nullptr;
    const CapturePluginTable* table = nullptr;
    uint32_t mask = 0;
    PluginLanguage language;  // forgotten whenever a table is accepted
};

CaptureBinding& Binding()
{
    static CaptureBinding binding;
    return binding;
}

// Shutdown is not called here, so an initialised plug-in must go through UnloadCapturePlugin
// first.
void FreePlugin(CaptureBinding& binding)
{
    if (binding.module != nullptr) {
        FreeLibrary(binding.module);
    }
    binding.module = nullptr;
    binding.table = nullptr;
    binding.mask = 0;
}

}  // namespace

// A feature needs both its flag and its entries: the pin flag with one of the four pointers null
// adds nothing. Complete pins without a region give 1 + 4 = 5.
uint32_t CaptureCapabilityMask(const CapturePluginTable& table)
{
    uint32_t mask = kCaptureCapability;
    if ((table.flags & kCaptureFlagPins) != 0 && table.PinImage != nullptr && table.PinText != nullptr &&
        table.ShowPins != nullptr && table.CloseAllPins != nullptr) {
        mask |= kPinCapability;
    }
    if ((table.flags & kCaptureFlagRegion) != 0 && table.SelectRecordingRegion != nullptr) {
        mask |= kRecordingRegionCapability;
    }
    return mask;
}

bool IsAcceptableCaptureTable(int queryResult, const CapturePluginTable* table)
{
    // The size is tested before the flags and entries, so that these are not read from a table too
    // short to hold them.
    return queryResult != 0 && table != nullptr && table->size >= kCapturePluginTableMinSize &&
           (table->flags & kCaptureFlagRequired) != 0 && table->Init != nullptr && table->Shutdown != nullptr &&
           table->StartCapture != nullptr && table->entry32 != nullptr;
}

uint32_t LoadCapturePlugin()
{
    CaptureBinding& binding = Binding();
    if (binding.table != nullptr) {
        binding.language.SendWhenChanged(binding.module);
        return binding.mask;
    }
    if (binding.module == nullptr) {
        binding.module = LoadPluginFromExeFolder(L"plugins\\capture.dll");
        if (binding.module == nullptr) {
            return 0;
        }
    }
    // The service is handed over before the query and Init, so the plug-in has it while it starts.
    // A missing export is accepted, but an answer of 0 refuses the binding.
    if (auto bind = DynamicApi::FindFunction<BindAnnotationServiceFn>(binding.module, kBindAnnotationServiceExport)) {
        if (bind(kPluginInterfaceVersion, annotation::GetAnnotationService()) == 0) {
            FreePlugin(binding);
            return 0;
        }
    }
    const CapturePluginTable* table = nullptr;
    auto query = DynamicApi::FindFunction<QueryCapturePluginFn>(binding.module, kQueryCapturePluginExport);
    const int queried = query != nullptr ? query(kPluginInterfaceVersion, &table) : 0;
    // Init is reached only for an accepted table, and any nonzero result from it frees the library
    // again.
    if (!IsAcceptableCaptureTable(queried, table) || table->Init() != 0) {
        FreePlugin(binding);
        return 0;
    }
    // Recorded only after Init has succeeded, so Shutdown is never called on a plug-in that did
    // not start.
    binding.table = table;
    binding.mask = CaptureCapabilityMask(*table);
    binding.language.Forget();
    binding.language.SendWhenChanged(binding.module);
    return binding.mask;
}

bool HasCaptureCapability(uint32_t bits)
{
    // Zero is refused because it would match any mask. With a mask of 5, bits 4 pass and bits 8 do
    // not.
    return bits != 0 && (LoadCapturePlugin() & bits) == bits;
}

void UnloadCapturePlugin()
{
    CaptureBinding& binding = Binding();
    if (binding.table == nullptr) {
        return;
    }
    // Shutdown runs while the annotation service is still bound; the service is withdrawn only
    // afterwards.
    binding.table->Shutdown();
    if (auto bind = DynamicApi::FindFunction<BindAnnotationServiceFn>(binding.module, kBindAnnotationServiceExport)) {
        bind(kPluginInterfaceVersion, nullptr);
    }
    binding.table = nullptr;
    binding.mask = 0;
}

const CapturePluginTable* CaptureTable()
{
    return Binding().table;
}

void ResetCapturePluginForTests()
{
    // This must come before FreePlugin, which would otherwise drop the library without Shutdown.
    // It does nothing when no table is bound, and the module is then still freed.
    UnloadCapturePlugin();
    CaptureBinding& binding = Binding();
    FreePlugin(binding);
    binding.language.Forget();
}

}  // namespace lorva
