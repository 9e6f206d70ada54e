// SVG through img_svg_: the size rules, rendering at a scale from the top-left corner composited over
// the target's pixels, refused documents, external references, and the Direct2D path (which draws
// nothing where Direct2D has no SVG support, as under Wine).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "codec/CodecLibrary.h"
#include "codec/svg/SvgLibrary.h"
#include "support/TempFolder.h"

using namespace SvgTest;
using lorva::test::WriteFileBytes;
using CodecTest::Factory;

namespace {

struct SvgDoc {
    void* h = nullptr;
    SvgSizeRecord size{-1.0f, -1.0f};
    explicit SvgDoc(const std::string& text)
    {
        h = Api().memory(text.data(), uint32_t(text.size()), &size);
    }
    ~SvgDoc()
    {
        if (h) Api().close(h);
    }
};

// A new premultiplied B, G, R, A bitmap filled with one value.
IWICBitmap* Target(UINT w, UINT h, const uint8_t bgra[4], REFWICPixelFormatGUID format = GUID_WICPixelFormat32bppPBGRA)
{
    IWICBitmap* bitmap = nullptr;
    if (FAILED(Factory()->CreateBitmap(w, h, format, WICBitmapCacheOnLoad, &bitmap))) return nullptr;
    if (bgra) {
        WICRect all = {0, 0, INT(w), INT(h)};
        IWICBitmapLock* lock = nullptr;
        bitmap->Lock(&all, WICBitmapLockWrite, &lock);
        UINT size = 0;
        BYTE* p = nullptr;
        lock->GetDataPointer(&size, &p);
        for (UINT i = 0; i + 4 <= size; i += 4) memcpy(p + i, bgra, 4);
        lock->Release();
    }
    return bitmap;
}

CodecTest::Pixels Render(const SvgDoc& doc, UINT w, UINT h, float scale, const uint8_t* fill = nullptr)
{
    static const uint8_t zero[4] = {0, 0, 0, 0};
    IWICBitmap* target = Target(w, h, fill ? fill : zero);
    Api().render(target, doc.h, scale);
    return CodecTest::TakePixels(target);
}

const char kNs[] = "xmlns=\"http://www.w3.org/2000/svg\"";

std::string Svg(const std::string& attributes, const std::string& body = "")
{
    return std::string("<svg ") + kNs + " " + attributes + ">" + body + "</svg>";
}

}  // namespace

TEST(Svg, SizeTable)
{
    struct Case {
        std::string text;
        float width, height;
    } cases[] = {
        {Svg("width=\"40\" height=\"30\""), 40, 30},
        {Svg("width=\"40px\" height=\"1in\""), 40, 96},
        {Svg("width=\"12pt\" height=\"2.54cm\""), 16, 96},
        {Svg("viewBox=\"0 0 120 60\""), 120, 60},
        {Svg("viewBox=\"10 20 30 40\""), 30, 40},
        {Svg("width=\"50\" viewBox=\"0 0 100 20\""), 50, 20},
        {Svg("width=\"100%\" height=\"100%\" viewBox=\"0 0 80 40\""), 80, 40},
        {Svg("width=\"50%\" height=\"25%\" viewBox=\"0 0 80 40\""), 80, 40},
        {"<?xml version=\"1.0\"?>\n<!-- a comment -->\n<!DOCTYPE svg [ <!ELEMENT svg ANY> ]>\n" +
             Svg("width=\"7\" height=\"9\""),
         7, 9},
    };
    for (const Case& c : cases) {
        SvgDoc doc(c.text);
        ASSERT_NE(doc.h, nullptr) << c.text;
        EXPECT_NEAR(doc.size.width, c.width, 0.01f) << c.text;
        EXPECT_NEAR(doc.size.height, c.height, 0.01f) << c.text;
    }
    // Neither size nor viewBox: whatever the drawing spans, possibly 0 x 0, and the caller decides.
    SvgDoc empty(std::string("<svg ") + kNs + "/>");
    ASSERT_NE(empty.h, nullptr);
    EXPECT_EQ(empty.size.width, 0.0f);
    EXPECT_EQ(empty.size.height, 0.0f);
}

TEST(Svg, RenderAtScaleTwoFillsTwiceTheSize)
{
    SvgDoc doc(Svg("width=\"10\" height=\"10\"", "<rect width=\"10\" height=\"10\" fill=\"#ff0000\"/>"));
    ASSERT_NE(doc.h, nullptr);
    const CodecTest::Pixels p = Render(doc, 20, 20, 2.0f);
    ASSERT_EQ(p.width, 20u);
    for (UINT y : {0u, 9u, 10u, 19u}) {
        for (UINT x : {0u, 10u, 19u}) CodecTest::ExpectPixel(p, x, y, 0, 0, 255, 255);
    }
    // At scale 1 the same target is filled only in its top-left quarter.
    const CodecTest::Pixels q = Render(doc, 20, 20, 1.0f);
    CodecTest::ExpectPixel(q, 0, 0, 0, 0, 255, 255);
    CodecTest::ExpectPixel(q, 9, 9, 0, 0, 255, 255);
    CodecTest::ExpectPixel(q, 10, 10, 0, 0, 0, 0);
    CodecTest::ExpectPixel(q, 19, 0, 0, 0, 0, 0);
}

TEST(Svg, DrawsOverWhatIsThere)
{
    SvgDoc doc(Svg("width=\"4\" height=\"2\"",
                   "<rect width=\"2\" height=\"2\" fill=\"#ff0000\"/>"
                   "<rect x=\"2\" width=\"1\" height=\"2\" fill=\"#ff0000\" fill-opacity=\"0.5\"/>"));
    ASSERT_NE(doc.h, nullptr);
    const uint8_t blue[4] = {255, 0, 0, 255};
    const CodecTest::Pixels p = Render(doc, 4, 2, 1.0f, blue);
    CodecTest::ExpectPixel(p, 0, 0, 0, 0, 255, 255);
    CodecTest::ExpectPixel(p, 2, 1, 127, 0, 128, 255, 2);
    CodecTest::ExpectPixel(p, 3, 0, 255, 0, 0, 255);
}

TEST(Svg, TargetsThatReceiveNothing)
{
    SvgDoc doc(Svg("width=\"2\" height=\"2\"", "<rect width=\"2\" height=\"2\" fill=\"#ff0000\"/>"));
    ASSERT_NE(doc.h, nullptr);
    // Not 32 bits per pixel: the stride is not width * 4.
    IWICBitmap* rgb = Target(2, 2, nullptr, GUID_WICPixelFormat24bppBGR);
    ASSERT_NE(rgb, nullptr);
    Api().render(rgb, doc.h, 1.0f);
    BYTE px[12] = {};
    rgb->CopyPixels(nullptr, 6, sizeof px, px);
    rgb->Release();
    for (BYTE b : px) EXPECT_EQ(b, 0);
    // Scales that draw nothing, a null handle, a null target.
    for (float scale : {0.0f, -1.0f, NAN, INFINITY}) {
        const CodecTest::Pixels p = Render(doc, 2, 2, scale);
        CodecTest::ExpectPixel(p, 0, 0, 0, 0, 0, 0);
    }
    IWICBitmap* target = Target(2, 2, nullptr);
    Api().render(target, nullptr, 1.0f);
    CodecTest::ExpectPixel(CodecTest::TakePixels(target), 0, 0, 0, 0, 0, 0);
    Api().render(nullptr, doc.h, 1.0f);
}

TEST(Svg, MalformedDocumentsAreRefusedAndTheSizeZeroed)
{
    const std::string cases[] = {
        "",
        "not an svg at all",
        "<html><body></body></html>",
        "<sv",
        "<svg",
        "<svg width=\"10\" height=\"10\"",
        "<svgx width=\"10\"/>",
        "<?xml version=\"1.0\"",
        "<!-- unterminated comment <svg width=\"3\" height=\"3\"/>",
        std::string("\0\x01\x02\xFF\xFE<svg", 9),
    };
    for (const std::string& text : cases) {
        SvgSizeRecord size{123.0f, 456.0f};
        void* h = Api().memory(text.empty() ? "" : text.data(), uint32_t(text.size()), &size);
        EXPECT_EQ(h, nullptr) << text;
        if (h) Api().close(h);
        EXPECT_EQ(size.width, 0.0f) << text;
        EXPECT_EQ(size.height, 0.0f) << text;
    }
    // Bytes of every value inserted after "<svg xmlns=...": the root element still opens the text,
    // so it takes nanosvg's path, whose parser stops at the first NUL, before the size and the path.
    // What remains is a document of 0 x 0 that draws nothing.
    std::string noisy = Svg("width=\"8\" height=\"8\"", "<path d=\"M0 0 L8 8 Z\"/>");
    for (int i = 0; i < 256; ++i) noisy.insert(noisy.begin() + 40 + (i * 7) % 60, char(i));
    SvgDoc doc(noisy);
    ASSERT_NE(doc.h, nullptr);
    EXPECT_EQ(doc.size.width, 0.0f);
    EXPECT_EQ(doc.size.height, 0.0f);
    const uint8_t grey[4] = {10, 20, 30, 255};
    const CodecTest::Pixels drawn = Render(doc, 8, 8, 1.0f, grey);
    ASSERT_EQ(drawn.width, 8u);
    for (UINT y = 0; y < 8; ++y) {
        for (UINT x = 0; x < 8; ++x) CodecTest::ExpectPixel(drawn, x, y, 10, 20, 30, 255);
    }
    SvgSizeRecord size{};
    EXPECT_EQ(Api().memory(nullptr, 10, &size), nullptr);
    EXPECT_EQ(Api().memory("<svg/>", 6, nullptr), nullptr);
    Api().close(nullptr);
}

TEST(Svg, ExternalReferencesLoadNothing)
{
    const std::wstring secret = CodecTest::ScratchPath(L"secret.png");
    ASSERT_TRUE(WriteFileBytes(secret, {0x89, 'P', 'N', 'G'}));
    std::string fileUrl = "file:///";
    for (wchar_t c : secret) fileUrl += c == L'\\' ? '/' : char(c);
    // An external image draws nothing; the document's own shapes still render.
    SvgDoc doc(Svg("width=\"4\" height=\"4\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"",
                   "<image href=\"" + fileUrl + "\" width=\"4\" height=\"4\"/>"
                   "<image xlink:href=\"http://127.0.0.1:9/x.png\" width=\"4\" height=\"4\"/>"
                   "<rect x=\"2\" width=\"2\" height=\"4\" fill=\"#00ff00\"/>"));
    ASSERT_NE(doc.h, nullptr);
    const CodecTest::Pixels p = Render(doc, 4, 4, 1.0f);
    CodecTest::ExpectPixel(p, 0, 0, 0, 0, 0, 0);
    CodecTest::ExpectPixel(p, 3, 3, 0, 255, 0, 255);
    // The Direct2D path refuses documents that name anything outside themselves.
    const std::string junk = "junk" + Svg("width=\"4\" height=\"4\"", "<image href=\"" + fileUrl + "\"/>");
    SvgSizeRecord size{};
    EXPECT_EQ(Api().memory(junk.data(), uint32_t(junk.size()), &size), nullptr);
    EXPECT_TRUE(DeleteFileW(secret.c_str()));
}

TEST(Svg, Direct2DPathLeavesTheTargetAsItWas)
{
    // Text before the root element: not for nanosvg's path, but nanosvg learns its size, so the
    // handle holds the text for Direct2D. Nothing draws it: where Direct2D has no SVG documents
    // (ID2D1DeviceContext5 is missing, as under Wine) the path stops, and where it has them its XML
    // parser refuses text outside the root element. Either way the target keeps its pixels.
    const std::string text = "junk" + Svg("width=\"6\" height=\"5\"", "<rect width=\"6\" height=\"5\" fill=\"red\"/>");
    SvgDoc doc(text);
    ASSERT_NE(doc.h, nullptr);
    EXPECT_EQ(doc.size.width, 6.0f);
    EXPECT_EQ(doc.size.height, 5.0f);
    const uint8_t gray[4] = {10, 20, 30, 255};
    for (float scale : {2.0f, 1.0f}) {
        SCOPED_TRACE(scale);
        const CodecTest::Pixels p = Render(doc, 6, 5, scale, gray);
        ASSERT_EQ(p.width, 6u);
        for (UINT y = 0; y < 5; ++y) {
            for (UINT x = 0; x < 6; ++x) CodecTest::ExpectPixel(p, x, y, 10, 20, 30, 255);
        }
    }
}

TEST(Svg, LoadFile)
{
    const std::wstring path = CodecTest::ScratchPath(L"doc.svg");
    const std::string text = Svg("width=\"11\" height=\"12\"");
    ASSERT_TRUE(WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end())));
    SvgSizeRecord size{99.0f, 99.0f};
    void* h = Api().file(path.c_str(), &size);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(size.width, 11.0f);
    EXPECT_EQ(size.height, 12.0f);
    Api().close(h);
    const std::wstring emptyPath = CodecTest::ScratchPath(L"empty.svg");
    ASSERT_TRUE(WriteFileBytes(emptyPath, {}));
    size = {99.0f, 99.0f};
    EXPECT_EQ(Api().file(emptyPath.c_str(), &size), nullptr);
    EXPECT_EQ(size.width, 0.0f);
    EXPECT_EQ(Api().file(L"Z:\\no\\such.svg", &size), nullptr);
    EXPECT_EQ(Api().file(nullptr, &size), nullptr);
    DeleteFileW(path.c_str());
    DeleteFileW(emptyPath.c_str());
}
