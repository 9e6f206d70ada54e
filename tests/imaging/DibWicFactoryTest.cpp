/*
 * Checks a WIC factory that wraps another one and backs straight 32bpp BGRA bitmaps with DIB
 * sections, which TakeDibFromWicBitmap later moves out of the bitmap. A typical test gets a
 * factory from Factory(), creates bitmaps, reaches their pixels through locks, CopyPixels or a
 * converter, and then tries the take. A take succeeds only while the caller's reference is the
 * sole one and no lock is open, so locks and extra references are confined to inner scopes. The
 * other tests cover formats left to the wrapped factory, argument checks and the reuse of a spare
 * section.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Fixtures.h"
#include "framework/platform/ComPtr.h"
#include "imaging/DibWicFactory.h"
#include "imaging/ImageLibrary.h"

using namespace lorva;

namespace {

// BindNone runs first so that a codec library bound by an earlier test cannot take part. The spare
// is moved into the new factory, so the caller gives it up; the default is an empty section, which
// means no spare.
ComPtr<IWICImagingFactory> Factory(DibSection spare = {})
{
    fixtures::BindNone();  // the shared factory, no library
    return MakeDibWicFactory(SharedWicFactory(), std::move(spare));
}

// Fills the bitmap through a write lock with pixel i = (i, i + 1, i + 2, 255) and checks the lock's shape.
void Fill(IWICBitmap* bitmap, UINT width, UINT height)
{
    // The lock lives until Fill returns. Its release there is what lets the caller read, lock or
    // take the bitmap afterwards.
    ComPtr<IWICBitmapLock> lock;
    // A failing ASSERT leaves only this helper, not the test that called it, and it compiles only
    // because Fill returns void.
    ASSERT_HRESULT_SUCCEEDED(bitmap->Lock(nullptr, WICBitmapLockWrite, lock.Put()));
    UINT stride = 0, size = 0, w = 0, h = 0;
    BYTE* data = nullptr;
    ASSERT_HRESULT_SUCCEEDED(lock->GetStride(&stride));
    ASSERT_HRESULT_SUCCEEDED(lock->GetDataPointer(&size, &data));
    ASSERT_HRESULT_SUCCEEDED(lock->GetSize(&w, &h));
    // Rows of four-byte pixels need no padding: a 5 x 3 bitmap has a stride of 20 and a size of
    // 60.
    EXPECT_EQ(stride, width * 4);
    EXPECT_EQ(size, width * height * 4);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    for (UINT i = 0; i < width * height; ++i) {
        data[i * 4] = static_cast<BYTE>(i);
        data[i * 4 + 1] = static_cast<BYTE>(i + 1);
        data[i * 4 + 2] = static_cast<BYTE>(i + 2);
        data[i * 4 + 3] = 255;
    }
}

} // namespace

TEST(DibWicFactory, BgraBitmapsAreDibSectionsTakenWithTheirPixels)
{
    ComPtr<IWICImagingFactory> factory = Factory();
    ASSERT_TRUE(factory);
    ComPtr<IWICBitmap> bitmap;
    ASSERT_HRESULT_SUCCEEDED(factory->CreateBitmap(5, 3, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad,
                                                   bitmap.Put()));
    WICPixelFormatGUID format{};
    ASSERT_HRESULT_SUCCEEDED(bitmap->GetPixelFormat(&format));
    EXPECT_TRUE(IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA));
    Fill(bitmap.Get(), 5, 3);

    // Read through WIC's own converter, as any consumer of a bitmap would.
    ComPtr<IWICFormatConverter> converter;
    ASSERT_HRESULT_SUCCEEDED(factory->CreateFormatConverter(converter.Put()));
    ASSERT_HRESULT_SUCCEEDED(converter->Initialize(bitmap.Get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone,
                                                   nullptr, 0.0, WICBitmapPaletteTypeMedianCut));
    std::vector<BYTE> rgba(5 * 3 * 4);
    // Columns 1 to 4 of row 2. In a picture 5 wide these are pixels 2·5 + 1 = 11 to 14, so one row
    // of 16 bytes is both the stride and the buffer size passed below.
    const WICRect last{1, 2, 4, 1};
    ASSERT_HRESULT_SUCCEEDED(converter->CopyPixels(&last, 16, 16, rgba.data()));
    EXPECT_EQ(rgba[0], 13);  // pixel 11: B 11, G 12, R 13
    EXPECT_EQ(rgba[2], 11);
    // The converter holds a reference to its source, so without this reset the take further down
    // would be refused.
    converter.Reset();

    // Taken only while nothing else holds it or a lock on it.
    DibSection dib;
    {
        ComPtr<IWICBitmapLock> lock;
        ASSERT_HRESULT_SUCCEEDED(bitmap->Lock(nullptr, WICBitmapLockRead, lock.Put()));
        EXPECT_FALSE(TakeDibFromWicBitmap(bitmap.Get(), dib));
    }
    {
        ComPtr<IWICBitmap> second;
        // A second owner blocks the take even with no lock open; the end of the scope drops it
        // again.
        second.Share(bitmap.Get());
        EXPECT_FALSE(TakeDibFromWicBitmap(bitmap.Get(), dib));
    }
    ASSERT_TRUE(TakeDibFromWicBitmap(bitmap.Get(), dib));
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib.Width(), 5);
    EXPECT_EQ(dib.Height(), 3);
    // Row 2, column 4 is pixel 2·5 + 4 = 14, and its red byte was written as 14 + 2. Row(2) is
    // therefore the last row as WIC counts them, from the top.
    EXPECT_EQ(dib.Row(2)[4 * 4 + 2], 16);  // pixel 14's red
    BITMAP info{};
    // GetObjectW returns the number of bytes it stored. It gives a bits pointer only for a DIB
    // section, so the comparison with Bits() shows that the handle and the pixels belong together.
    ASSERT_EQ(GetObjectW(dib.Get(), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmBits, dib.Bits());
    // Both start at 1 so that a GetSize that wrote nothing would be noticed. A bitmap whose
    // section was taken stays callable and reports 0 x 0.
    UINT w = 1, h = 1;
    ASSERT_HRESULT_SUCCEEDED(bitmap->GetSize(&w, &h));
    EXPECT_EQ(w + h, 0u);
    EXPECT_FALSE(TakeDibFromWicBitmap(bitmap.Get(), dib)) << "taken twice";
}

TEST(DibWicFactory, OtherBitmapsStayTheWrappedFactorys)
{
    ComPtr<IWICImagingFactory> factory = Factory();
    DibSection dib;
    // Both formats also have 32 bits per pixel, so neither the pixel size nor the presence of
    // alpha is enough to get a DIB section: channel order and straight alpha count too.
    for (const GUID* format : {&GUID_WICPixelFormat32bppRGBA, &GUID_WICPixelFormat32bppPBGRA}) {
        ComPtr<IWICBitmap> bitmap;
        ASSERT_HRESULT_SUCCEEDED(factory->CreateBitmap(4, 4, *format, WICBitmapCacheOnLoad, bitmap.Put()));
        WICPixelFormatGUID made{};
        ASSERT_HRESULT_SUCCEEDED(bitmap->GetPixelFormat(&made));
        EXPECT_TRUE(IsEqualGUID(made, *format));
        EXPECT_FALSE(TakeDibFromWicBitmap(bitmap.Get(), dib));
    }
    // This one has the right format but comes straight from the shared factory. The take must
    // recognise the wrapper's own bitmaps and not go by the format alone.
    ComPtr<IWICBitmap> plain;
    ASSERT_HRESULT_SUCCEEDED(SharedWicFactory()->CreateBitmap(4, 4, GUID_WICPixelFormat32bppBGRA,
                                                              WICBitmapCacheOnLoad, plain.Put()));
    EXPECT_FALSE(TakeDibFromWicBitmap(plain.Get(), dib));
    EXPECT_FALSE(TakeDibFromWicBitmap(nullptr, dib));
    // None of the refused takes above may have put anything into the output section.
    EXPECT_FALSE(dib);
    EXPECT_FALSE(MakeDibWicFactory(nullptr));
}

TEST(DibWicFactory, LocksCopiesAndBadArgumentsFollowWic)
{
    ComPtr<IWICImagingFactory> factory = Factory();
    ComPtr<IWICBitmap> bitmap;
    ASSERT_HRESULT_SUCCEEDED(factory->CreateBitmap(4, 2, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad,
                                                   bitmap.Put()));
    {
        // The locks end with this scope; otherwise the write lock in the next block would be
        // refused.
        ComPtr<IWICBitmapLock> a, b, c;
        ASSERT_HRESULT_SUCCEEDED(bitmap->Lock(nullptr, WICBitmapLockRead, a.Put()));
        ASSERT_HRESULT_SUCCEEDED(bitmap->Lock(nullptr, WICBitmapLockRead, b.Put())) << "readers share";
        EXPECT_EQ(bitmap->Lock(nullptr, WICBitmapLockWrite, c.Put()), WINCODEC_ERR_ALREADYLOCKED);
    }
    {
        ComPtr<IWICBitmapLock> a, b;
        ASSERT_HRESULT_SUCCEEDED(bitmap->Lock(nullptr, WICBitmapLockWrite, a.Put()));
        EXPECT_EQ(bitmap->Lock(nullptr, WICBitmapLockRead, b.Put()), WINCODEC_ERR_ALREADYLOCKED);
    }
    // A part of the bitmap: the pointer starts at its corner, the size counts the last row short.
    {
        // With a stride of 16 the corner (1, 1) lies 16 + 4 bytes after the start. The size is
        // (rows − 1) · stride + width · 4, here 0 + 8, and not a full stride.
        const WICRect part{1, 1, 2, 1};
        ComPtr<IWICBitmapLock> lock;
        ComPtr<IWICBitmapLock> whole;
        ASSERT_HRESULT_SUCCEEDED(bitmap->Lock(&part, WICBitmapLockRead, lock.Put()));
        ASSERT_HRESULT_SUCCEEDED(bitmap->Lock(nullptr, WICBitmapLockRead, whole.Put()));
        UINT size = 0, wholeSize = 0;
        BYTE *data = nullptr, *start = nullptr;
        ASSERT_HRESULT_SUCCEEDED(lock->GetDataPointer(&size, &data));
        ASSERT_HRESULT_SUCCEEDED(whole->GetDataPointer(&wholeSize, &start));
        EXPECT_EQ(data, start + 16 + 4);
        EXPECT_EQ(size, 8u);
    }
    ComPtr<IWICBitmapLock> lock;
    // Column 3 plus width 2 ends at 5 in a bitmap 4 wide. Such a rectangle is refused, not
    // clipped.
    const WICRect outside{3, 0, 2, 1};
    EXPECT_EQ(bitmap->Lock(&outside, WICBitmapLockRead, lock.Put()), E_INVALIDARG);
    std::vector<BYTE> buffer(32);
    EXPECT_EQ(bitmap->CopyPixels(&outside, 8, 8, buffer.data()), E_INVALIDARG);
    EXPECT_EQ(bitmap->CopyPixels(nullptr, 15, 32, buffer.data()), E_INVALIDARG) << "stride below a row";
    EXPECT_EQ(bitmap->CopyPixels(nullptr, 16, 31, buffer.data()), E_INVALIDARG) << "buffer one byte short";
    EXPECT_HRESULT_SUCCEEDED(bitmap->CopyPixels(nullptr, 16, 32, buffer.data()));

    // From memory: rows read at their stride; a buffer too small is refused.
    std::vector<BYTE> rows(2 * 20, 7);
    // Each row has 16 bytes of pixels and 4 of padding, so byte 20 is the first blue byte of row
    // 1. After the packed copy it must be at byte 16; reading the source without its stride would
    // put a 7 there.
    rows[20] = 9;
    ComPtr<IWICBitmap> copy;
    // 36 is the smallest size accepted: one full stride of 20 plus the 16 pixel bytes of the last
    // row, whose padding is not required.
    ASSERT_HRESULT_SUCCEEDED(factory->CreateBitmapFromMemory(4, 2, GUID_WICPixelFormat32bppBGRA, 20, 36, rows.data(),
                                                             copy.Put()));
    std::vector<BYTE> packed(32);
    ASSERT_HRESULT_SUCCEEDED(copy->CopyPixels(nullptr, 16, 32, packed.data()));
    EXPECT_EQ(packed[16], 9);
    EXPECT_EQ(factory->CreateBitmapFromMemory(4, 2, GUID_WICPixelFormat32bppBGRA, 20, 35, rows.data(), copy.Put()),
              E_INVALIDARG);
    DibSection dib;
    EXPECT_FALSE(TakeDibFromWicBitmap(copy.Get(), dib));  // none made
}

TEST(DibWicFactory, TheSpareServesTheFirstBitmapOfItsSize)
{
    DibSection spare(6, 4);
    ASSERT_TRUE(spare);
    // Noted before the section is moved away, because the address is how the test recognises it
    // later.
    uint8_t* const bits = spare.Bits();
    ComPtr<IWICImagingFactory> factory = Factory(std::move(spare));
    ComPtr<IWICBitmap> other, first, second;
    // 4 x 6 takes as many bytes as 6 x 4, yet it must leave the spare alone: width and height each
    // have to match.
    ASSERT_HRESULT_SUCCEEDED(factory->CreateBitmap(4, 6, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad,
                                                   other.Put()));
    ASSERT_HRESULT_SUCCEEDED(factory->CreateBitmap(6, 4, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad,
                                                   first.Put()));
    // The spare went to the bitmap before this one, so an equal size now needs a new section.
    ASSERT_HRESULT_SUCCEEDED(factory->CreateBitmap(6, 4, GUID_WICPixelFormat32bppBGRA, WICBitmapCacheOnLoad,
                                                   second.Put()));
    DibSection a, b, c;
    // The three bitmaps exist together until here, so different addresses really mean different
    // sections and not memory that was freed and used again.
    ASSERT_TRUE(TakeDibFromWicBitmap(other.Get(), a));
    ASSERT_TRUE(TakeDibFromWicBitmap(first.Get(), b));
    ASSERT_TRUE(TakeDibFromWicBitmap(second.Get(), c));
    EXPECT_NE(a.Bits(), bits);
    EXPECT_EQ(b.Bits(), bits);
    EXPECT_NE(c.Bits(), bits);
}
