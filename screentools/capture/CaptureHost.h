// The binding of the capture plug-in (plugins\capture.dll): it is loaded on the first capability query,
// handed the annotation service, checked and initialised, told the UI language, and unbound when the
// viewer window goes. A plug-in that is missing or refused is tried again at the next query (there is
// no memory of a failed attempt). UI thread only; the table is not guarded.
#pragma once

#include <cstdint>

#include "screentools/capture/CapturePluginApi.h"

namespace lorva {

// The capability mask of the bound plug-in (binding it first when needed): 1 capture, 4 pins (flag bit 2
// and all four pin entries), 8 recording region (flag bit 3 and its entry); 0 without a plug-in. When
// bound already, the current language is sent first if it changed.
uint32_t LoadCapturePlugin();
// True when `bits` is nonzero and all of them are in LoadCapturePlugin().
bool HasCaptureCapability(uint32_t bits);
// Shutdown, the annotation service taken back (when the plug-in has that export), the table forgotten.
// The library stays loaded.
void UnloadCapturePlugin();
// The bound table, or null.
const CapturePluginTable* CaptureTable();
// Tests that bind several plug-ins in one process: unbinds and frees the library.
void ResetCapturePluginForTests();

// The mask a table offers (pure).
uint32_t CaptureCapabilityMask(const CapturePluginTable& table);
// Whether a query result and its table are accepted before Init is called (pure): nonzero result, a
// table of at least 88 bytes with flag bit 0, and non-null entries at 8, 16, 24 and 32.
bool IsAcceptableCaptureTable(int queryResult, const CapturePluginTable* table);

}  // namespace lorva
