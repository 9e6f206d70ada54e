/*
 * Holds one process-wide binding that the accessors read and the load and unload functions change.
 * Loading enters COM, creates the WIC factory, loads the library and fills the table of entry
 * points, in that order; a library that fails to load leaves the factory usable. Unloading lets go
 * of the library and the factory before it leaves COM. Nothing here takes a lock, so loading and
 * unloading must not overlap with use.
 */
#include "imaging/ImageLibrary.h"

#include <windows.h>

#include "framework/platform/ComPtr.h"
#include "framework/platform/DynamicApi.h"

namespace lorva {

namespace {

// `attempted` records that a load was tried, not that it worked: after a failure, further loads
// return at once until UnloadImageLibrary clears it. `programFolder` survives an unload.
struct Binding {
    bool attempted = false;
    bool comInitialised = false;
    ComPtr<IWICImagingFactory> sharedFactory;
    HMODULE module = nullptr;
    std::wstring programFolder;
    ImageLibraryApi api;
};

// Never destroyed: UnloadImageLibrary is the binding's one undo, and a factory released by a static
// destructor after the apartment ended would call into an uninitialised COM.
Binding& State()
{
    static Binding& binding = *new Binding;
    return binding;
}

// Application folder and system folders only: a library planted in the current directory never runs.
constexpr DWORD kSafeSearch = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;

HMODULE LoadSafely(const wchar_t* name, bool absolute)
{
    // With a full path, the library's own folder is searched too, so DLLs it depends on may lie
    // beside it.
    const DWORD flags = absolute ? (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)
                                 : kSafeSearch;
    // The error mode belongs to the whole process, so it is changed only around the load, to keep
    // a missing DLL from raising a message box, and then put back.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExW(name, nullptr, flags);
    SetErrorMode(oldMode);
    return module;
}

template <class Fn>
void Bind(HMODULE module, const char* name, Fn& slot)
{
    slot = DynamicApi::FindFunction<Fn>(module, name);
}

std::wstring ReadProgramFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A result equal to the buffer size means the path was cut off, so it is treated like a
    // failure.
    if (length == 0 || length >= MAX_PATH)
        return L".\\";
    std::wstring path(buffer, length);
    const size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return L".\\";
    return path.substr(0, slash + 1);
}

} // namespace

bool IsHeifAvailable()
{
    return State().api.img_load_heif_file != nullptr;
}

const ImageLibraryApi& ImageLib()
{
    return State().api;
}

IWICImagingFactory* SharedWicFactory()
{
    return State().sharedFactory.Get();
}

const std::wstring& ProgramFolder()
{
    Binding& s = State();
    // Empty means not read yet: ReadProgramFolder returns at least ".\", so the read happens once.
    if (s.programFolder.empty())
        s.programFolder = ReadProgramFolder();
    return s.programFolder;
}

bool LoadImageLibrary()
{
    return LoadImageLibraryFrom(ProgramFolder() + L"image.dll", L"image.dll");
}

bool LoadImageLibraryFrom(const std::wstring& firstPath, const wchar_t* plainName)
{
    Binding& s = State();
    if (s.attempted)
        return IsHeifAvailable();
    s.attempted = true;

    s.comInitialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_OK;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory2, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(s.sharedFactory.Put()))))
        s.sharedFactory.Reset();
    ProgramFolder();

    s.module = firstPath.empty() ? nullptr : LoadSafely(firstPath.c_str(), true);
    if (!s.module && plainName)
        s.module = LoadSafely(plainName, false);
    if (!s.module)
        return false;

    ImageLibraryApi& a = s.api;
    Bind(s.module, "img_3rd_init", a.img_3rd_init);
    Bind(s.module, "img_3rd_deinit", a.img_3rd_deinit);
    Bind(s.module, "img_load_heif_file", a.img_load_heif_file);
    Bind(s.module, "img_3rd_load", a.img_3rd_load);
    Bind(s.module, "img_svg_load_file", a.img_svg_load_file);
    Bind(s.module, "img_svg_render", a.img_svg_render);
    Bind(s.module, "img_svg_close", a.img_svg_close);
    Bind(s.module, "img_anim_open", a.img_anim_open);
    Bind(s.module, "img_anim_next_frame", a.img_anim_next_frame);
    Bind(s.module, "img_anim_reset", a.img_anim_reset);
    Bind(s.module, "img_anim_close", a.img_anim_close);
    Bind(s.module, "img_load_heif_memory", a.img_load_heif_memory);
    Bind(s.module, "img_svg_load_memory", a.img_svg_load_memory);
    Bind(s.module, "img_3rd_load_memory", a.img_3rd_load_memory);
    Bind(s.module, "img_anim_open_memory", a.img_anim_open_memory);

    // Runs after the whole table is bound and before any other entry point is called.
    if (a.img_3rd_init)
        a.img_3rd_init();
    // False can also mean that the library is loaded but lacks the HEIF export; its other entry
    // points stay bound.
    return IsHeifAvailable();
}

void UnloadImageLibrary()
{
    Binding& s = State();
    // Must run while the library is still mapped, hence before FreeLibrary.
    if (s.api.img_3rd_deinit) {
        s.api.img_3rd_deinit();
        s.api.img_3rd_deinit = nullptr;
    }
    s.sharedFactory.Reset();
    if (s.module) {
        FreeLibrary(s.module);
        s.module = nullptr;
    }
    // The old pointers lead into the freed module, so all of them go back to null.
    s.api = ImageLibraryApi{};
    if (s.comInitialised) {
        CoUninitialize();
        s.comInitialised = false;
    }
    s.attempted = false;
}

} // namespace lorva
