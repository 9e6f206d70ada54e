/*
 * Builds the pictures and files the imaging tests read, and chooses which codec library they run
 * against. The encoders turn the tests' own types into those of the shared writers in
 * tests/support. The Bind functions first unload whatever was bound and then load a double, the
 * built library or nothing; g_double remembers the double, and the control functions look up its
 * exports there at each call, so BindDouble has to come before them.
 */
#include "Fixtures.h"

#include <gtest/gtest.h>

#include "framework/platform/ComPtr.h"
#include "imaging/CurrentImage.h"
#include "imaging/ImageLibrary.h"
#include "support/IcoWriter.h"
#include "support/WicEncoder.h"

using lorva::ComPtr;

namespace fixtures {

namespace {

// Comes from GetModuleHandleW, which adds no reference, so it is valid only while the binding
// keeps the DLL loaded. The other two Bind functions reset it to null.
HMODULE g_double = nullptr;

// GDI+ runs for the whole test program, as it does for the viewer.
class ImagingEnvironment : public ::testing::Environment {
public:
    void SetUp() override { lorva::CurrentImage::StartGdiplus(); }
    void TearDown() override
    {
        lorva::UnloadImageLibrary();
        lorva::CurrentImage::ShutdownGdiplus();
    }
};
// The variable exists only so that the registration runs during static initialisation, before the
// tests start. GoogleTest owns the environment and deletes it.
[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ImagingEnvironment);

} // namespace

Picture Solid(uint32_t width, uint32_t height, uint8_t b, uint8_t g, uint8_t r, uint8_t a)
{
    Picture p{width, height, {}};
    p.bgra.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < p.bgra.size(); i += 4) {
        p.bgra[i] = b;
        p.bgra[i + 1] = g;
        p.bgra[i + 2] = r;
        p.bgra[i + 3] = a;
    }
    return p;
}

std::vector<uint8_t> EncodeWic(const GUID& container, const std::vector<Picture>& pages)
{
    std::vector<lorva::test::BgraPage> bgra;
    for (const Picture& page : pages) {
        // Only a pointer to the pixels is passed on, so the pages must stay alive and unchanged
        // until the encoder returns.
        bgra.push_back({page.width, page.height, page.bgra.data()});
    }
    return lorva::test::EncodeWic(container, bgra);
}

std::vector<uint8_t> MakeGif(uint16_t width, uint16_t height, const std::vector<GifFrame>& frames)
{
    // Three bytes per entry in R, G, B order, unlike the B, G, R, A of Picture.
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    return lorva::test::MakeGif(width, height, palette, frames, {0});
}

std::vector<uint8_t> MakeIco(const std::vector<IconEntry>& entries)
{
    std::vector<lorva::test::IcoImage> images;
    for (const IconEntry& e : entries) {
        lorva::test::IcoImage image{e.picture.width, e.picture.height, {}, {}};
        // Only one of the two buffers is filled, and that choice decides how the entry is stored.
        if (e.png)
            image.png = EncodeWic(GUID_ContainerFormatPng, {e.picture});
        else
            image.bgra = e.picture.bgra;
        images.push_back(std::move(image));
    }
    return lorva::test::MakeIco(images);
}

std::wstring TempDir::Write(const std::wstring& name, const std::vector<uint8_t>& bytes) const
{
    const std::wstring path = Path(name);
    lorva::test::WriteFileBytes(path, bytes);
    return path;
}

std::wstring TestFolder()
{
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    std::wstring path(buffer);
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

bool BindDouble(const wchar_t* dllName)
{
    lorva::UnloadImageLibrary();
    lorva::LoadImageLibraryFrom(TestFolder() + dllName, nullptr);
    // Asking for the module by name shows whether the load worked.
    g_double = GetModuleHandleW(dllName);
    if (!g_double)
        return false;
    // Starts the test from the default script. This does nothing if the export is missing, which
    // the return value then reports.
    ConfigureDouble(DoubleScript{});
    return GetProcAddress(g_double, "double_configure") != nullptr;
}

void BindNone()
{
    lorva::UnloadImageLibrary();
    g_double = nullptr;
    lorva::LoadImageLibraryFrom(TestFolder() + L"no_such_library.dll", nullptr);
}

bool BindBuiltLibrary()
{
    lorva::UnloadImageLibrary();
    g_double = nullptr;
    wchar_t full[MAX_PATH] = {};
    // Resolves the ".." as text without looking at the disk, hence the separate attribute check.
    // The full path is also what the module lookup at the end compares.
    if (!GetFullPathNameW((TestFolder() + L"..\\bin\\image.dll").c_str(), MAX_PATH, full, nullptr) ||
        GetFileAttributesW(full) == INVALID_FILE_ATTRIBUTES)
        return false;
    lorva::LoadImageLibraryFrom(full, nullptr);
    return GetModuleHandleW(full) != nullptr;
}

void ConfigureDouble(const DoubleScript& script)
{
    if (auto fn = reinterpret_cast<DoubleConfigureFn>(
            reinterpret_cast<void*>(GetProcAddress(g_double, "double_configure"))))
        fn(&script);
}

std::string DoubleCalls()
{
    // The fallback text makes a comparison of calls fail with a readable reason when no double
    // answers.
    auto fn = reinterpret_cast<DoubleCallsFn>(reinterpret_cast<void*>(GetProcAddress(g_double, "double_calls")));
    return fn ? fn() : std::string("<no double>");
}

DoubleCounters DoubleCount()
{
    // Stays all zero if the export is missing, so zero counts alone do not prove that a double is
    // bound.
    DoubleCounters c{};
    if (auto fn = reinterpret_cast<DoubleCountersFn>(
            reinterpret_cast<void*>(GetProcAddress(g_double, "double_counters"))))
        fn(&c);
    return c;
}

} // namespace fixtures
