// Text recognition's providers: which are usable (found on two discovery threads at the first query),
// which one a recognition uses (by the ocrProvider setting), the outside plug-in's binding, and one run
// of a provider over a request. The window that hears of a provider found late (0xBB22) is guarded by a
// reader/writer lock: the discovery threads post under the shared lock.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "screentools/ocr/OcrProviderApi.h"

namespace lorva::ocrservice {

inline constexpr UINT kOcrProvidersChangedMessage = 0xBB22;
inline constexpr DWORD kDiscoveryWaitMs = 750;

// Bit 1 (2) Windows OCR usable, bit 2 (4) the plug-in usable. The first call anywhere starts discovery
// (once per process) and waits for it at most 750 ms; later calls read two atomics.
uint32_t GetOcrProviderMask();
// The provider a recognition uses now: 0 when the setting is 0; the configured one when its bit is in
// the mask; else Windows OCR when usable, else the plug-in when usable, else 0.
int ChooseOcrProvider();
// The same rule over given values (pure).
int ChooseOcrProviderFor(int setting, uint32_t mask);
bool IsOcrProviderAvailable();
bool IsOcrAvailable();

// Where a late-found provider is announced; clearing clears only when `window` is the one set.
void SetOcrNotifyWindow(HWND window);
void ClearOcrNotifyWindow(HWND window);

// plugins\ocr.dll bound through its query export (version 1): its table when it is of at least 64 bytes
// with all five operations, else null. *module receives the library whenever it loaded (the caller
// frees it in either case).
const OcrProviderTable* LoadOcrPlugin(HMODULE* module);

// One recognition through a provider's table: the text on code 0, else an empty text.
int RunOcrProvider(const OcrProviderTable* table, const OcrRequest* request, std::wstring& text);

// The fixed English message of a result code.
const wchar_t* OcrResultMessage(int code);

// Tests replace the discovered providers by tables of their own: the mask is then given, and a
// recognition of provider 1 or 2 runs the matching table (null: not available). Null restores
// discovery.
struct ProviderOverride {
    uint32_t mask = 0;
    const OcrProviderTable* windows = nullptr;
    const OcrProviderTable* plugin = nullptr;
};
void SetProvidersForTests(const ProviderOverride* providers);

// The table a worker runs for a provider id: the override's, the built-in one for 1, the plug-in's
// for 2 (loaded into *module, which the caller frees).
const OcrProviderTable* ProviderTableFor(int provider, HMODULE* module);

}  // namespace lorva::ocrservice
