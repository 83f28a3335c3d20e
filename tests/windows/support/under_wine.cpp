/*
 * Recognises wine by wine_get_version, a function that wine's ntdll.dll exports and Windows'
 * doesn't.
 */
#include "under_wine.h"

#include <windows.h>

namespace marvu::testing {

bool RunningUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace marvu::testing
