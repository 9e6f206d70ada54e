/*
 * Decides from an entry's name and size alone, without reading any of its data.
 */
#include "viewer/archive/EntryLoadRule.h"

#include <windows.h>
#include <shlwapi.h>

#include "framework/text/CaseInsensitive.h"

namespace lorva {

bool EntryStreamsFromTempFile(const std::wstring& name, bool sizeKnown, uint64_t size)
{
    if (!sizeKnown || size <= kEntryStreamThreshold) {
        return false;
    }
    // A name without an extension gives a pointer to its terminating null, which matches none of
    // the four.
    const wchar_t* extension = PathFindExtensionW(name.c_str());
    for (const wchar_t* animation : {L".gif", L".apng", L".png", L".webp"}) {
        if (EqualsIgnoringCase(extension, animation)) {
            return true;
        }
    }
    return false;
}

} // namespace lorva
