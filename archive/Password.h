// The per-handle password cache, fed by the host's password callback and shared by opening, the
// unpacking of a nested tar and extraction.
#pragma once

#include "archive/ArchiveApi.h"

#include <windows.h>

namespace lorva::arch {

struct PasswordProvider {
    ArchivePasswordFn callback;
    void* user;
    wchar_t cache[512];
    bool valid;

    void Clear()
    {
        SecureZeroMemory(cache, sizeof(cache));
        valid = false;
    }
};

// What one caller (an open trial, a nested-tar unpacking, an extraction) saw of password requests.
struct PasswordFlags {
    bool asked = false;
    bool refused = false;
};

// Answers 7-Zip's password request from the cache, asking the host when nothing is cached.
HRESULT RequestPassword(PasswordProvider* provider, PasswordFlags& flags, BSTR* password);

} // namespace lorva::arch
