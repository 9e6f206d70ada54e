// Password requests of 7-Zip answered from the handle's cache or the host's callback.
#include "archive/Password.h"

#include <oleauto.h>

namespace lorva::arch {

// Supplies the password as a new BSTR, calling the host just when the cache is not valid. The
// answer is then kept until Clear, so later requests do not ask again. A missing or declining
// callback sets refused and returns E_ABORT.
HRESULT RequestPassword(PasswordProvider* provider, PasswordFlags& flags, BSTR* password)
{
    if (password == nullptr) {
        return E_INVALIDARG;
    }
    *password = nullptr;
    flags.asked = true;
    if (provider == nullptr || (provider->callback == nullptr && !provider->valid)) {
        flags.refused = true;
        return E_ABORT;
    }
    if (!provider->valid) {
        wchar_t answer[512];
        SecureZeroMemory(answer, sizeof(answer));
        if (provider->callback(provider->user, answer, 512) == 0) {
            SecureZeroMemory(answer, sizeof(answer));
            flags.refused = true;
            return E_ABORT;
        }
        // Guarantees a terminator before the copy, even if the callback filled all 512 characters.
        answer[511] = 0;
        wcsncpy_s(provider->cache, 512, answer, _TRUNCATE);
        provider->valid = true;
        SecureZeroMemory(answer, sizeof(answer));
    }
    *password = SysAllocString(provider->cache);
    return *password == nullptr ? E_OUTOFMEMORY : S_OK;
}

} // namespace lorva::arch
