// The Number tool's cursor: the standard arrow with a badge carrying the number that the next click
// places (1 to 9, and a two-character badge from 10 on). Built once per slot at four times the size
// and reduced, kept until the DPI or the system cursor size changes or the system settings change.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "framework/platform/GdiHolders.h"

namespace annotation {

// The badge's text for a slot (0..9): the digit slot + 1, and for slot 9 a plus sign and a 1.
const wchar_t* NumberCursorLabel(int slot);

// The cursor size for a DPI: GetSystemMetricsForDpi when the system has it, else the system metric
// scaled from the screen's DPI.
SIZE CursorSizeForDpi(uint32_t dpi);

class NumberCursorCache {
public:
    NumberCursorCache() = default;
    NumberCursorCache(const NumberCursorCache&) = delete;
    NumberCursorCache& operator=(const NumberCursorCache&) = delete;

    // The cursor for the number the next click places, at `dpi` (clamped to 48..768). Owned by the
    // cache: never destroyed by the caller. The standard arrow when building fails.
    HCURSOR Get(int number, uint32_t dpi);
    // Forgets (and destroys) every cursor.
    void Clear();

    uint32_t Dpi() const { return dpi_; }
    SIZE CursorSize() const { return size_; }
    bool Holds(int slot) const { return slot >= 0 && slot < 10 && cursors_[slot].Get() != nullptr; }
    // How many cursors the cache has built in all.
    size_t Builds() const { return builds_; }

private:
    lorva::IconHolder cursors_[10];
    uint32_t dpi_ = 0;
    SIZE size_ = {0, 0};
    size_t builds_ = 0;
};

// Builds one numbered cursor (null on failure); exposed for tests.
HCURSOR BuildNumberCursor(int slot, uint32_t dpi, SIZE cursorSize);

}  // namespace annotation
