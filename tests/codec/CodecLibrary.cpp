#include "codec/CodecLibrary.h"

#include <cstdio>
#include <cstdlib>

namespace CodecTest {

namespace {

template <class F>
void Bind(HMODULE module, F& fn, const char* name)
{
    fn = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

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
        if (factory) factory->Release();
        factory = nullptr;
        CoUninitialize();
    }
    IWICImagingFactory* factory = nullptr;
};

ComEnvironment* g_com = static_cast<ComEnvironment*>(::testing::AddGlobalTestEnvironment(new ComEnvironment));

}  // namespace

const Library& Codec()
{
    static Library library = [] {
        Library lib;
        wchar_t path[MAX_PATH];
        GetFullPathNameW(L"..\\bin\\image.dll", MAX_PATH, path, nullptr);
        lib.module = LoadLibraryW(path);
        if (!lib.module) return lib;
        Bind(lib.module, lib.init, "img_3rd_init");
        Bind(lib.module, lib.deinit, "img_3rd_deinit");
        Bind(lib.module, lib.load, "img_3rd_load");
        Bind(lib.module, lib.loadMemory, "img_3rd_load_memory");
        Bind(lib.module, lib.save, "img_3rd_save");
        Bind(lib.module, lib.stbLoadMemory, "img_stb_load_memory");
        Bind(lib.module, lib.heifFile, "img_load_heif_file");
        Bind(lib.module, lib.heifMemory, "img_load_heif_memory");
        Bind(lib.module, lib.webpToMemory, "img_webp_save_to_memory");
        Bind(lib.module, lib.webpFree, "img_webp_free");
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

Pixels TakePixels(IWICBitmapSource* bitmap)
{
    Pixels p;
    if (!bitmap) return p;
    bitmap->GetSize(&p.width, &p.height);
    bitmap->GetPixelFormat(&p.format);
    p.bytes.resize(static_cast<size_t>(p.width) * p.height * 4);
    const HRESULT hr = bitmap->CopyPixels(nullptr, p.width * 4, static_cast<UINT>(p.bytes.size()), p.bytes.data());
    EXPECT_EQ(hr, S_OK);
    bitmap->Release();
    return p;
}

IWICBitmap* MakeBgraBitmap(UINT width, UINT height, const std::vector<uint8_t>& bgra)
{
    IWICBitmap* bitmap = nullptr;
    Factory()->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGRA, width * 4,
                                      static_cast<UINT>(bgra.size()), const_cast<BYTE*>(bgra.data()), &bitmap);
    return bitmap;
}

void ExpectPixel(const Pixels& p, UINT x, UINT y, int c0, int c1, int c2, int c3, int tolerance)
{
    ASSERT_LT(x, p.width);
    ASSERT_LT(y, p.height);
    const uint8_t* px = p.At(x, y);
    const int want[4] = {c0, c1, c2, c3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(px[i], want[i], tolerance) << "pixel " << x << "," << y << " byte " << i;
    }
}

}  // namespace CodecTest
