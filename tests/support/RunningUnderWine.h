// Whether the tests run under Wine, for the few checks whose platform result differs there from
// Windows'. Each such check says what Wine does instead.
#pragma once

#include <windows.h>

#include "framework/platform/DynamicApi.h"

namespace lorva::test {

inline bool RunningUnderWine()
{
    return lorva::DynamicApi::FindProc(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace lorva::test
