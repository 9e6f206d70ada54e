/*
 * Loads the codec DLL once on first use, binds its exports and gives the tests the WIC factory,
 * file access and pixel checks they share. A global test environment starts COM and creates the
 * factory before the first test runs, so Factory() is of use only from then on. A typical test
 * reads a fixture, passes the bytes and the factory to an export, and hands the resulting bitmap
 * to TakePixels, which copies the pixels out and releases it. ExpectPixel then compares single
 * pixels of that copy.
 */
#include "codec/CodecLibrary.h"

#include <cstdio>
#include <cstdlib>

namespace CodecTest {

namespace {

class ComEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(&factory));
    }
    void TearDown() override
    {
        // The factory has to be released while COM is still initialised on this thread.
        if (factory) factory->Release();
        factory = nullptr;
        CoUninitialize();
    }
    IWICImagingFactory* factory = nullptr;
};

// Registered during static initialisation, ahead of the test run. GoogleTest owns and deletes the
// environment; this pointer only borrows it.
ComEnvironment* g_com = static_cast<ComEnvironment*>(::testing::AddGlobalTestEnvironment(new ComEnvironment));

}  // namespace

const Library& Codec()
{
    // The lambda runs once, on the first call, and later calls return the same object.
    static Library library = [] {
        Library lib;
        wchar_t path[MAX_PATH];
        // Resolved against the current directory, so the tests must be started from a folder that
        // is a sibling of bin.
        GetFullPathNameW(L"..\\bin\\image.dll", MAX_PATH, path, nullptr);
        lib.module = LoadLibraryW(path);
        if (!lib.module) return lib;
        // The module is passed explicitly because the default argument of Export calls Codec(),
        // which would re-enter this static while it is still being initialised.
        lib.init = Export<decltype(lib.init)>("img_3rd_init", lib.module);
        lib.deinit = Export<decltype(lib.deinit)>("img_3rd_deinit", lib.module);
        lib.load = Export<decltype(lib.load)>("img_3rd_load", lib.module);
        lib.loadMemory = Export<decltype(lib.loadMemory)>("img_3rd_load_memory", lib.module);
        lib.save = Export<decltype(lib.save)>("img_3rd_save", lib.module);
        lib.stbLoadMemory = Export<decltype(lib.stbLoadMemory)>("img_stb_load_memory", lib.module);
        lib.heifFile = Export<decltype(lib.heifFile)>("img_load_heif_file", lib.module);
        lib.heifMemory = Export<decltype(lib.heifMemory)>("img_load_heif_memory", lib.module);
        lib.webpToMemory = Export<decltype(lib.webpToMemory)>("img_webp_save_to_memory", lib.module);
        lib.webpFree = Export<decltype(lib.webpFree)>("img_webp_free", lib.module);
        if (lib.init) lib.init();
        return lib;
    }();
    return library;
}

IWICImagingFactory* Factory()
{
    return g_com->factory;
}

std::wstring FixturePath(const char* name)
{
    std::wstring path = L"codec-fixtures\\";
    for (const char* p = name; *p; ++p) path += static_cast<wchar_t>(*p);
    wchar_t full[MAX_PATH];
    GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    return full;
}

std::vector<uint8_t> ReadFileBytes(const std::wstring& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) {
        return bytes;
    }
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    fclose(file);
    return bytes;
}

std::vector<uint8_t> ReadFixture(const char* name)
{
    const std::wstring path = FixturePath(name);
    // Checked apart from the read, since ReadFileBytes returns an empty vector both for a missing
    // file and for an empty one.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        ADD_FAILURE() << "missing fixture " << name;
        return {};
    }
    return ReadFileBytes(path);
}

std::wstring ScratchPath(const wchar_t* name)
{
    wchar_t full[MAX_PATH];
    GetFullPathNameW((std::wstring(L"codec-scratch-") + name).c_str(), MAX_PATH, full, nullptr);
    return full;
}

// Takes over the caller's reference, so the bitmap must not be used afterwards.
Pixels TakePixels(IWICBitmapSource* bitmap)
{
    Pixels p;
    if (!bitmap) return p;
    bitmap->GetSize(&p.width, &p.height);
    bitmap->GetPixelFormat(&p.format);
    // Assumes 4 bytes per pixel whatever format was reported: 32 by 32 pixels need 4096 bytes, in
    // rows of 128.
    p.bytes.resize(static_cast<size_t>(p.width) * p.height * 4);
    const HRESULT hr = bitmap->CopyPixels(nullptr, p.width * 4, static_cast<UINT>(p.bytes.size()), p.bytes.data());
    EXPECT_EQ(hr, S_OK);
    bitmap->Release();
    return p;
}

IWICBitmap* MakeBgraBitmap(UINT width, UINT height, const std::vector<uint8_t>& bgra)
{
    IWICBitmap* bitmap = nullptr;
    // The cast is there because the WIC parameter is not const; WIC copies the pixels, so the
    // vector need not outlive the bitmap.
    Factory()->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGRA, width * 4,
                                      static_cast<UINT>(bgra.size()), const_cast<BYTE*>(bgra.data()), &bitmap);
    return bitmap;
}

void ExpectPixel(const Pixels& p, UINT x, UINT y, int c0, int c1, int c2, int c3, int tolerance)
{
    // A failed assertion leaves this function before At can index outside the pixels, but the
    // calling test goes on.
    ASSERT_LT(x, p.width);
    ASSERT_LT(y, p.height);
    const uint8_t* px = p.At(x, y);
    const int want[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(px[i], want[i], tolerance) << "pixel " << x << "," << y << " byte " << i;
    }
}

}  // namespace CodecTest
