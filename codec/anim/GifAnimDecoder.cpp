/*
 * Decodes a GIF one record at a time and keeps the composed picture in m_canvas between calls.
 * Restart opens the stream and AdvanceToImage reads extensions up to the next image, collecting
 * delay, disposal and transparency in m_control. NextFrame first disposes of the previous frame,
 * then draws the new one and copies the canvas out. After a decoding failure the giflib handle is
 * dropped, and only Reset, which starts again from the first record, brings the decoder back.
 */
#include "codec/anim/GifAnimDecoder.h"

#include <cstring>
#include <new>
#include <vector>

#include <gif_lib.h>

#include "codec/anim/AnimCompose.h"

namespace Anim
{
namespace
{
enum class Disposal
{
    None,
    Background,
    Previous,
};

// Values of the latest graphic control extension, held until the image they belong to is decoded.
// A transparentIndex of -1 matches no pixel, since pixel indices are 0..255.
struct PendingControl
{
    Disposal disposal = Disposal::None;
    int32_t delayMs = 0;
    int transparentIndex = -1;
};

// Read callback for giflib. The source is passed as UserData, and a short count tells the library
// that the data has ended.
int ReadFromSource(GifFileType* gif, GifByteType* dst, int count)
{
    if (count <= 0)
        return 0;
    auto* source = static_cast<ByteSource*>(gif->UserData);
    return int(source->Read(dst, size_t(count)));
}

struct GifCloser
{
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifPtr = std::unique_ptr<GifFileType, GifCloser>;

// Rows of an interlaced image arrive in four passes.
uint32_t InterlacedRow(uint32_t index, uint32_t height)
{
    // For height 10 the passes hold rows 0 8, then 4, then 2 6, then 1 3 5 7 9. Index 3 drops by 2
    // and by 1 to 0 in the third pass, which gives row 2.
    static const uint32_t start[4] = {0, 4, 2, 1};
    static const uint32_t step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
    {
        // The number of rows in the pass, rounded up. The comparison keeps the unsigned
        // subtraction from wrapping when the image is shorter than the pass's first row.
        const uint32_t rows = height > start[pass] ? (height - start[pass] + step[pass] - 1) / step[pass] : 0;
        if (index < rows)
            return start[pass] + index * step[pass];
        index -= rows;
    }
    return height; // not reached for index < height
}

class GifAnimDecoder final : public IAnimDecoder
{
public:
    explicit GifAnimDecoder(std::unique_ptr<ByteSource> source) : m_source(std::move(source)) {}

    bool Open()
    {
        // Restart already stops at the first image, so the first NextFrame finds m_atImage set and
        // does not advance.
        if (!Restart())
            return false;
        const uint64_t w = uint32_t(m_gif->SWidth), h = uint32_t(m_gif->SHeight);
        if (m_gif->SWidth <= 0 || m_gif->SHeight <= 0 || !CanvasSizeAllowed(w, h))
            return false;
        m_width = uint32_t(w);
        m_height = uint32_t(h);
        try
        {
            m_canvas.assign(size_t(w * h * 4), 0);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return m_atImage; // a GIF without any image is refused
    }

    void GetInfo(AnimInfo* out) override
    {
        out->width = m_width;
        out->height = m_height;
        out->loopCount = m_loopCount;
        // Records are read as they are needed, so the total is not known here.
        out->frameCount = 0;
    }

    bool NextFrame(uint8_t* canvas, uint32_t canvasBytes, int32_t* delayMs) override
    {
        if (!m_gif || !canvas || canvasBytes < m_canvas.size())
            return false;
        if (!m_atImage && !AdvanceToImage())
            return false;
        m_atImage = false;
        // Disposal belongs to the frame already shown but is carried out only now, so the caller
        // saw that frame complete. It has to come before SaveCanvas, which must keep the canvas as
        // it stands just before this frame is drawn.
        ApplyPreviousDisposal();
        // Reads the descriptor and any local colour map without adding the frame to giflib's
        // SavedImages list, so memory does not grow with the number of frames.
        if (DGifGetImageHeader(m_gif.get()) == GIF_ERROR)
            return Fail();
        const GifImageDesc& desc = m_gif->Image;
        const PendingControl control = m_control;
        // A control extension applies to one image only; without the reset, a following image that
        // has none would inherit this delay and transparency.
        m_control = PendingControl();
        if (control.disposal == Disposal::Previous && !SaveCanvas())
            return Fail();
        if (!DecodeImage(desc, control.transparentIndex))
            return Fail();
        std::memcpy(canvas, m_canvas.data(), m_canvas.size());
        if (delayMs)
            *delayMs = control.delayMs;
        m_previousDisposal = control.disposal;
        // Kept for the next call's disposal and clipped to the canvas, because a GIF frame may
        // reach beyond the logical screen.
        m_previousRect = ClipRect(Rect{uint32_t(desc.Left), uint32_t(desc.Top), uint32_t(desc.Left + desc.Width),
                                       uint32_t(desc.Top + desc.Height)},
                                  m_width, m_height);
        m_hasPrevious = true;
        return true;
    }

    bool Reset() override
    {
        if (!Restart())
        {
            // Without a handle NextFrame returns false, so a failed restart cannot continue on a
            // half-read stream.
            m_gif.reset();
            return false;
        }
        std::memset(m_canvas.data(), 0, m_canvas.size());
        m_hasPrevious = false;
        return m_atImage;
    }

private:
    bool Fail()
    {
        // The record stream is out of step now; only Reset continues.
        m_gif.reset();
        return false;
    }

    // Reopens the stream and reads the records up to the first image descriptor.
    bool Restart()
    {
        m_gif.reset();
        m_atImage = false;
        // The extensions ahead of the first image are read again, so values from the earlier run
        // must not remain.
        m_control = PendingControl();
        m_loopCount = 0;
        if (!m_source->Seek(0))
            return false;
        int error = 0;
        m_gif.reset(DGifOpen(m_source.get(), ReadFromSource, &error));
        if (!m_gif)
            return false;
        return AdvanceToImage();
    }

    // Reads extension records until an image descriptor (true) or the end or an error (false).
    bool AdvanceToImage()
    {
        for (;;)
        {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(m_gif.get(), &type) == GIF_ERROR)
                return false;
            if (type == IMAGE_DESC_RECORD_TYPE)
            {
                m_atImage = true;
                return true;
            }
            // The terminator record ends up here too, so the normal end of the animation and an
            // unknown record both give false.
            if (type != EXTENSION_RECORD_TYPE)
                return false;
            if (!ReadExtension())
                return false;
        }
    }

    // Reads one extension with all its sub-blocks; giflib puts a sub-block's length in block[0]
    // and its data after it. Even unknown extensions are read to the end, which leaves the stream
    // at the next record.
    bool ReadExtension()
    {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(m_gif.get(), &code, &block) == GIF_ERROR)
            return false;
        bool first = true;
        bool loopBlock = false;
        while (block)
        {
            const uint32_t length = block[0];
            const GifByteType* data = block + 1;
            if (code == GRAPHICS_EXT_FUNC_CODE && first && length >= 4)
            {
                // Bits 2..4 of the packed byte hold the method and bit 0 the transparency flag:
                // 0x09 means method 2 with a transparent index. Methods other than 2 and 3 leave
                // the frame in place.
                const uint32_t method = (data[0] >> 2) & 7;
                m_control.disposal = method == 2 ? Disposal::Background
                                     : method == 3 ? Disposal::Previous
                                                   : Disposal::None;
                // The delay is a little-endian count of hundredths of a second: bytes 10, 0 give
                // 100 ms.
                m_control.delayMs = int32_t(data[1] | (data[2] << 8)) * 10;
                m_control.transparentIndex = (data[0] & 1) ? int(data[3]) : -1;
            }
            else if (code == APPLICATION_EXT_FUNC_CODE && first)
            {
                // The identifier only marks the extension; the loop count follows in a later
                // sub-block whose first byte is 1.
                loopBlock = length == 11 && (std::memcmp(data, "NETSCAPE2.0", 11) == 0 ||
                                             std::memcmp(data, "ANIMEXTS1.0", 11) == 0);
            }
            else if (loopBlock && length >= 3 && data[0] == 1)
            {
                const uint32_t n = uint32_t(data[1]) | (uint32_t(data[2]) << 8);
                // The stored number counts repeats after the first showing, so 3 becomes 4 plays.
                // Zero, which means endless, stays zero.
                m_loopCount = n ? n + 1 : 0;
            }
            first = false;
            if (DGifGetExtensionNext(m_gif.get(), &block) == GIF_ERROR)
                return false;
        }
        return true;
    }

    void ApplyPreviousDisposal()
    {
        if (!m_hasPrevious)
            return;
        const FrameDisposal disposal = m_previousDisposal == Disposal::Background ? FrameDisposal::ClearToTransparent
                                       : m_previousDisposal == Disposal::Previous ? FrameDisposal::RestorePrevious
                                                                                   : FrameDisposal::Keep;
        ApplyFrameDisposal(m_canvas, m_width, m_height, disposal, m_previousRect, m_saved);
    }

    bool SaveCanvas() { return SaveCanvasCopy(m_canvas, m_saved); }

    // Draws the current image over m_canvas. Transparent pixels and those outside the canvas leave
    // it untouched, yet every row is still pulled from giflib so that the stream ends at the next
    // record.
    bool DecodeImage(const GifImageDesc& desc, int transparentIndex)
    {
        // A frame's own colour map takes precedence over the global one. Indices beyond the map,
        // or all of them when there is no map, show as opaque black, so a pixel byte can index the
        // table unchecked.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : m_gif->SColorMap;
        uint8_t palette[256][4] = {};
        for (int i = 0; i < 256; ++i)
        {
            palette[i][3] = 255;
            if (map && i < map->ColorCount)
            {
                palette[i][0] = map->Colors[i].Blue;
                palette[i][1] = map->Colors[i].Green;
                palette[i][2] = map->Colors[i].Red;
            }
        }
        if (desc.Width <= 0 || desc.Height <= 0)
            return SkipImageData();
        const uint32_t frameWidth = uint32_t(desc.Width), frameHeight = uint32_t(desc.Height);
        try
        {
            m_row.resize(frameWidth);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        for (uint32_t i = 0; i < frameHeight; ++i)
        {
            if (DGifGetLine(m_gif.get(), m_row.data(), int(frameWidth)) == GIF_ERROR)
                return false;
            const uint32_t fy = desc.Interlace ? InterlacedRow(i, frameHeight) : i;
            const uint64_t y = uint64_t(uint32_t(desc.Top)) + fy;
            // Not a break: the remaining rows must still be read, and in an interlaced image a
            // later one can lie higher up, inside the canvas.
            if (y >= m_height)
                continue;
            uint8_t* out = m_canvas.data() + y * m_width * 4;
            for (uint32_t fx = 0; fx < frameWidth; ++fx)
            {
                const uint64_t x = uint64_t(uint32_t(desc.Left)) + fx;
                if (x >= m_width)
                    break;
                const int index = m_row[fx];
                if (index == transparentIndex)
                    continue;
                std::memcpy(out + x * 4, palette[index], 4);
            }
        }
        return true;
    }

    // Passes over the compressed blocks of an image with no area, so that the following record can
    // be read.
    bool SkipImageData()
    {
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(m_gif.get(), &codeSize, &block) == GIF_ERROR)
            return false;
        while (block)
        {
            if (DGifGetCodeNext(m_gif.get(), &block) == GIF_ERROR)
                return false;
        }
        return true;
    }

    // Declared before m_gif, which keeps a raw pointer to the source, so that the handle is closed
    // first on destruction.
    std::unique_ptr<ByteSource> m_source;
    GifPtr m_gif;
    std::vector<uint8_t> m_canvas;
    std::vector<uint8_t> m_saved;
    std::vector<GifPixelType> m_row;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_loopCount = 0;
    bool m_atImage = false; // the image descriptor's introducer has been read
    PendingControl m_control;
    bool m_hasPrevious = false;
    Disposal m_previousDisposal = Disposal::None;
    Rect m_previousRect;
};
} // namespace

std::unique_ptr<IAnimDecoder> OpenGifDecoder(std::unique_ptr<ByteSource> source)
{
    if (!source)
        return nullptr;
    std::unique_ptr<GifAnimDecoder> decoder(new (std::nothrow) GifAnimDecoder(std::move(source)));
    if (!decoder || !decoder->Open())
        return nullptr;
    return decoder;
}
} // namespace Anim
