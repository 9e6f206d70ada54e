/*
 * Runs StartSearch alone, so root_ stays null after its Reset.
 */
#include "framework/vesk/FileNameFind.h"

namespace lorva {

bool FileNameFind::FindFile(const wchar_t* pattern)
{
    return StartSearch(pattern);
}

} // namespace lorva
