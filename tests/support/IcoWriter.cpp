/*
 * Assembles an icon file from a header, a directory and the picture data. Every picture is encoded
 * before the directory is written, because each entry records its picture's size and offset. Data
 * then follows in directory order, which keeps those offsets true.
 */
#include "support/IcoWriter.h"

namespace lorva::test {

namespace {

void Put16(std::vector<uint8_t>& v, uint32_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void Put32(std::vector<uint8_t>& v, uint32_t x)
{
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// BITMAPINFOHEADER with the doubled height of an icon, bottom-up rows, then the AND mask.
std::vector<uint8_t> IconBmp(const IcoImage& image)
{
    const uint32_t w = image.width, h = image.height;
    std::vector<uint8_t> bmp;
    Put32(bmp, 40);
    Put32(bmp, w);
    Put32(bmp, h * 2);
    Put16(bmp, 1);
    Put16(bmp, 32);
    // Six zero fields bring the header to its stated 40 bytes; the first of them marks the pixels
    // as uncompressed.
    for (int i = 0; i < 6; ++i) {
        Put32(bmp, 0);
    }
    const size_t stride = static_cast<size_t>(w) * 4;
    for (uint32_t y = 0; y < h; ++y) {
        // Source rows run top-down and the bitmap bottom-up, so with 3 rows the first one written
        // is row 2. A row that `bgra` does not fully hold is written as zeros, which keeps the
        // data at its expected length.
        const size_t row = static_cast<size_t>(h - 1 - y) * stride;
        if (row + stride <= image.bgra.size()) {
            bmp.insert(bmp.end(), image.bgra.begin() + row, image.bgra.begin() + row + stride);
        } else {
            bmp.insert(bmp.end(), stride, 0);
        }
    }
    // The mask has one bit per pixel, with rows padded to 4 bytes: a width of 33 takes 8 bytes.
    const uint32_t maskStride = ((w + 31) / 32) * 4;
    bmp.insert(bmp.end(), static_cast<size_t>(maskStride) * h, 0);
    return bmp;
}

}  // namespace

std::vector<uint8_t> MakeIco(const std::vector<IcoImage>& images)
{
    std::vector<std::vector<uint8_t>> stored;
    stored.reserve(images.size());
    for (const IcoImage& image : images) {
        stored.push_back(image.png.empty() ? IconBmp(image) : image.png);
    }
    std::vector<uint8_t> v;
    Put16(v, 0);
    Put16(v, 1);
    Put16(v, static_cast<uint32_t>(images.size()));
    // Data starts after the 6-byte header and 16 bytes per entry, at 38 for two images.
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        v.push_back(static_cast<uint8_t>(images[i].width >= 256 ? 0 : images[i].width));
        v.push_back(static_cast<uint8_t>(images[i].height >= 256 ? 0 : images[i].height));
        v.push_back(0);
        v.push_back(0);
        Put16(v, 1);
        Put16(v, 32);
        Put32(v, static_cast<uint32_t>(stored[i].size()));
        Put32(v, offset);
        offset += static_cast<uint32_t>(stored[i].size());
    }
    for (const std::vector<uint8_t>& bytes : stored) {
        v.insert(v.end(), bytes.begin(), bytes.end());
    }
    return v;
}

}  // namespace lorva::test
