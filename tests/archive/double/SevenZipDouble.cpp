// A stand-in for 7z.dll with scripted handlers, for the binding rules of the archive plug-in: it exports
// the three functions the plug-in binds and reports the handlers listed in "handlers.txt" beside it, one
// a line as "name|extensions|additional extensions". It creates no archive objects.
#include <windows.h>
#include <oleauto.h>
#include <propidl.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One line of handlers.txt. A field whose separator is absent from the line stays empty.
struct Handler {
    std::wstring name;
    std::wstring extensions;
    std::wstring addExtensions;
};

// Set by DllMain on process attach, before an export can be called. With null here,
// GetModuleFileNameW would give the path of the host program instead of this DLL.
HMODULE g_self = nullptr;
std::vector<Handler> g_handlers;
// Set before the file is opened, so a failed attempt is not repeated and the handler list stays
// empty for the life of the process.
bool g_loaded = false;

// Turns each byte into one wide character with no code page conversion, so names and extensions in
// the list should be ASCII.
std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

void LoadHandlers()
{
    if (g_loaded) {
        return;
    }
    g_loaded = true;
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(g_self, path, MAX_PATH);
    wchar_t* slash = wcsrchr(path, L'\\');
    if (slash == nullptr) {
        return;
    }
    // Overwrites only the part after the last backslash, so C:\t\7z.dll becomes C:\t\handlers.txt.
    lstrcpyW(slash + 1, L"handlers.txt");
    FILE* file = _wfopen(path, L"rb");
    if (file == nullptr) {
        return;
    }
    char line[512];
    while (std::fgets(line, sizeof(line), file) != nullptr) {
        std::string text(line);
        // The file is opened in binary mode, which leaves CR LF pairs intact; both characters have
        // to go or they would end up in the last field.
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        if (text.empty()) {
            continue;
        }
        Handler handler;
        const size_t first = text.find('|');
        const size_t second = first == std::string::npos ? std::string::npos : text.find('|', first + 1);
        // For "zip|zip jar|x" the separators are at 3 and 11, giving "zip", "zip jar" (11 - 3 - 1
        // = 7 characters) and "x". With no separator, first is npos and the whole line becomes the
        // name.
        handler.name = Widen(text.substr(0, first));
        if (first != std::string::npos) {
            handler.extensions = Widen(text.substr(first + 1, second == std::string::npos ? std::string::npos
                                                                                        : second - first - 1));
        }
        if (second != std::string::npos) {
            handler.addExtensions = Widen(text.substr(second + 1));
        }
        g_handlers.push_back(handler);
    }
    std::fclose(file);
}

} // namespace

extern "C" __declspec(dllexport) HRESULT WINAPI CreateObject(const GUID*, const GUID*, void** object)
{
    if (object != nullptr) {
        *object = nullptr;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" __declspec(dllexport) HRESULT WINAPI GetNumberOfFormats(UINT32* count)
{
    LoadHandlers();
    *count = static_cast<UINT32>(g_handlers.size());
    return S_OK;
}

extern "C" __declspec(dllexport) HRESULT WINAPI GetHandlerProperty2(UINT32 index, PROPID property, PROPVARIANT* value)
{
    LoadHandlers();
    // Done before the index check, so the caller gets a VT_EMPTY value that it can clear even when
    // the call fails.
    PropVariantInit(value);
    if (index >= g_handlers.size()) {
        return E_INVALIDARG;
    }
    const Handler& handler = g_handlers[index];
    switch (property) {
    case 0: // name
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(handler.name.c_str());
        break;
    case 1: { // class id: 16 bytes
        // The index goes into one byte of the id, so handlers 0 to 255 get distinct ids.
        GUID id = {0x23170F69, 0x40C1, 0x278A, {0x10, 0x00, 0x00, 0x01, 0x10, static_cast<BYTE>(index), 0, 0}};
        value->vt = VT_BSTR;
        // The id is raw binary with zero bytes inside. The byte-length form keeps all 16 bytes,
        // where SysAllocString would stop at the first zero character.
        value->bstrVal = SysAllocStringByteLen(reinterpret_cast<const char*>(&id), sizeof(id));
        break;
    }
    case 2:
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(handler.extensions.c_str());
        break;
    case 3:
        value->vt = VT_BSTR;
        value->bstrVal = SysAllocString(handler.addExtensions.c_str());
        break;
    default:
        // An unknown property is still a success; the empty variant tells the caller that there is
        // no value.
        break; // VT_EMPTY
    }
    return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
