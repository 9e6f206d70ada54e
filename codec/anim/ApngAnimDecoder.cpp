/*
 * Plays an animated PNG by recasting each frame as a still PNG that libspng can decode. Open
 * collects the header, palette and transparency and notes where the frames start. NextFrame finds
 * the next frame control, undoes the previous frame, streams the new one through FrameStream into
 * m_work, blends it onto m_canvas and copies that out. File position, sequence number and canvas
 * advance together, so frames come strictly in order, and a failure partway blocks further frames
 * until Reset rewinds all three.
 */
#include "codec/anim/ApngAnimDecoder.h"

#include <cstring>
#include <new>
#include <vector>

#include <spng.h>
#include <zlib.h>

#include "codec/anim/AnimCompose.h"
#include "codec/anim/PngChunks.h"

namespace Anim
{
namespace
{
constexpr uint32_t kIdat = ChunkType("IDAT");
constexpr uint32_t kFdat = ChunkType("fdAT");
constexpr uint32_t kFctl = ChunkType("fcTL");
constexpr uint32_t kIend = ChunkType("IEND");

// The CRC covers the type and the data but not the length, so it starts at head + 4 and is carried
// on over data. IEND comes with null data and length 0, which the two guards allow for.
void AppendChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, uint32_t length)
{
    uint8_t head[8];
    WriteBe32(head, length);
    std::memcpy(head + 4, type, 4);
    out.insert(out.end(), head, head + 8);
    if (length)
        out.insert(out.end(), data, data + length);
    uLong crc = crc32(0, head + 4, 4);
    if (length)
        crc = crc32(crc, data, length);
    uint8_t tail[4];
    WriteBe32(tail, uint32_t(crc));
    out.insert(out.end(), tail, tail + 4);
}

// The bytes libspng reads for one frame. The prefix (signature, IHDR, PLTE, tRNS) is built in memory;
// the frame's data chunks are read from the source as libspng asks for them, each fdAT's sequence
// number and CRC checked, and handed on as IDAT chunks; the first chunk that is not a data chunk of
// the frame ends it with IEND.
class FrameStream
{
public:
    // Holds references to the source and prefix and a pointer to the caller's sequence counter, so
    // all three must outlive the stream. firstDataChunk is the file offset of a chunk's head, not
    // of its data.
    FrameStream(ByteSource& source, const std::vector<uint8_t>& prefix, uint64_t firstDataChunk, uint32_t dataType,
                uint32_t* sequence)
        : m_source(source), m_prefix(prefix), m_next(firstDataChunk), m_dataType(dataType), m_sequence(sequence)
    {
    }

    // Fills up to count bytes; fewer at the end of the frame's datastream or on an error.
    size_t Read(uint8_t* dst, size_t count)
    {
        // Queued bytes go first, then chunk data straight from the source into dst, and Produce is
        // called only when both are used up. This order puts each chunk's head before its data and
        // its CRC after.
        size_t done = 0;
        while (done < count && !m_failed)
        {
            if (m_outPos < m_out.size())
            {
                size_t n = m_out.size() - m_outPos;
                if (n > count - done)
                    n = count - done;
                std::memcpy(dst + done, m_out.data() + m_outPos, n);
                m_outPos += n;
                done += n;
                continue;
            }
            if (m_dataLeft)
            {
                size_t n = m_dataLeft < count - done ? m_dataLeft : count - done;
                if (!m_source.ReadExact(dst + done, n))
                    return Fail(done);
                // The same bytes feed two checksums: m_newCrc for the IDAT handed on, m_oldCrc for
                // comparison with the CRC in the file, which for fdAT also covers the sequence
                // number.
                m_newCrc = crc32(m_newCrc, dst + done, uInt(n));
                m_oldCrc = crc32(m_oldCrc, dst + done, uInt(n));
                m_dataLeft -= uint32_t(n);
                done += n;
                if (!m_dataLeft && !FinishChunk())
                    return Fail(done);
                continue;
            }
            if (!Produce())
                break;
        }
        return done;
    }

    // Reads the rest of the frame's data chunks (libspng may stop before their end).
    bool Drain()
    {
        uint8_t scratch[4096];
        // A short read means the end or a failure, and only a stream that got as far as IEND
        // passes. Reading on also checks the CRCs of data libspng left alone and makes FrameEnd
        // valid.
        while (Read(scratch, sizeof scratch) == sizeof scratch)
        {
        }
        return !m_failed && m_ended;
    }

    bool Failed() const { return m_failed; }
    uint64_t FrameEnd() const { return m_frameEnd; }

private:
    // Hands back the count so that Read can report the bytes delivered before the failure.
    size_t Fail(size_t done)
    {
        m_failed = true;
        return done;
    }

    // Queues the next piece of output; false at the end of the datastream.
    bool Produce()
    {
        m_out.clear();
        m_outPos = 0;
        if (!m_prefixSent)
        {
            m_prefixSent = true;
            m_out = m_prefix;
            return true;
        }
        if (m_ended)
            return false;
        // FindFrame has already read past the head of the first data chunk, so the position must
        // be set back to it.
        if (!m_source.Seek(m_next))
            return Fail(0), false;
        ChunkHead chunk;
        if (!ReadChunkHead(m_source, &chunk))
            return Fail(0), false;
        if (chunk.type != m_dataType)
        {
            m_ended = true;
            // The next frame search resumes at this foreign chunk, usually the following fcTL, so
            // its offset is kept.
            m_frameEnd = chunk.offset;
            AppendChunk(m_out, "IEND", nullptr, 0);
            return true;
        }
        uint8_t type[4];
        WriteBe32(type, chunk.type);
        m_oldCrc = crc32(0, type, 4);
        uint32_t length = chunk.length;
        if (chunk.type == kFdat)
        {
            uint8_t seq[4];
            if (length < 4 || !m_source.ReadExact(seq, 4) || ReadBe32(seq) != *m_sequence)
                return Fail(0), false;
            ++*m_sequence;
            m_oldCrc = crc32(m_oldCrc, seq, 4);
            length -= 4;
        }
        // Uses the full chunk.length, not the shortened one; 12 is length, type and CRC. An fdAT
        // at offset 1000 with length 104 is followed by a chunk at 1116 and goes out as an IDAT of
        // 100 bytes.
        m_next = chunk.offset + 12 + chunk.length;
        uint8_t head[8];
        WriteBe32(head, length);
        std::memcpy(head + 4, "IDAT", 4);
        m_newCrc = crc32(0, head + 4, 4);
        m_out.assign(head, head + 8);
        m_dataLeft = length;
        // An fdAT of length 4 holds only its sequence number. Read finishes a chunk only after
        // copying data from it, so an empty one has to be finished here.
        if (!length && !FinishChunk())
            return Fail(0), false;
        return true;
    }

    // Checks the source chunk's CRC and queues the re-wrapped chunk's CRC.
    bool FinishChunk()
    {
        uint8_t stored[4];
        if (!m_source.ReadExact(stored, 4) || ReadBe32(stored) != uint32_t(m_oldCrc))
            return false;
        uint8_t tail[4];
        WriteBe32(tail, uint32_t(m_newCrc));
        // Appended, not assigned: after a chunk with data m_outPos stands at 8, past the head
        // already read, so only these 4 bytes go out next. For an empty chunk the head and CRC go
        // out together.
        m_out.insert(m_out.end(), tail, tail + 4);
        return true;
    }

    ByteSource& m_source;
    const std::vector<uint8_t>& m_prefix;
    uint64_t m_next;
    uint32_t m_dataType;
    uint32_t* m_sequence;
    std::vector<uint8_t> m_out;
    size_t m_outPos = 0;
    bool m_prefixSent = false;
    bool m_ended = false;
    bool m_failed = false;
    uint32_t m_dataLeft = 0;
    uLong m_newCrc = 0;
    uLong m_oldCrc = 0;
    uint64_t m_frameEnd = 0;
};

// The callback must fill the whole length or return an error, so a short read is reported as end
// of file, or as an I/O error when the stream itself failed.
int ReadFrameStream(spng_ctx*, void* user, void* dest, size_t length)
{
    auto* stream = static_cast<FrameStream*>(user);
    try
    {
        if (stream->Read(static_cast<uint8_t*>(dest), length) == length)
            return 0;
    }
    catch (...)
    {
        return SPNG_IO_ERROR; // nothing may unwind through the library's C frames
    }
    return stream->Failed() ? SPNG_IO_ERROR : SPNG_IO_EOF;
}

struct SpngFree
{
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};

// Between successful calls m_position is where the next search starts and m_sequence is the number
// the next fcTL or fdAT must carry. FindFrame advances the counter for fcTL, FrameStream for fdAT
// through a pointer.
class ApngAnimDecoder final : public IAnimDecoder
{
public:
    explicit ApngAnimDecoder(std::unique_ptr<ByteSource> source) : m_source(std::move(source)) {}

    bool Open()
    {
        uint8_t sig[8];
        if (!m_source->Seek(0) || !m_source->ReadExact(sig, 8) || std::memcmp(sig, kPngSignature, 8) != 0)
            return false;
        ChunkHead chunk;
        if (!ReadChunkHead(*m_source, &chunk) || chunk.type != ChunkType("IHDR") || chunk.length != 13 ||
            !m_source->ReadExact(m_ihdr, 13) || !m_source->Skip(4))
            return false;
        const uint32_t w = ReadBe32(m_ihdr), h = ReadBe32(m_ihdr + 4);
        if (!CanvasSizeAllowed(w, h))
            return false;
        m_width = w;
        m_height = h;
        bool haveActl = false;
        for (;;)
        {
            if (!ReadChunkHead(*m_source, &chunk))
                return false;
            // An IDAT ahead of any fcTL is a default image outside the animation; FindFrame passes
            // over it later.
            if (chunk.type == kFctl || chunk.type == kIdat)
            {
                m_firstFrame = chunk.offset;
                break;
            }
            if (chunk.type == kIend || chunk.type == kFdat)
                return false;
            // A second acTL falls through to the skip below, so the first one counts.
            if (chunk.type == ChunkType("acTL") && !haveActl)
            {
                uint8_t actl[8];
                if (chunk.length != 8 || !m_source->ReadExact(actl, 8) || !m_source->Skip(4))
                    return false;
                m_frameCount = ReadBe32(actl);
                m_loopCount = ReadBe32(actl + 4);
                haveActl = true;
                continue;
            }
            if (chunk.type == ChunkType("PLTE") || chunk.type == ChunkType("tRNS"))
            {
                // 768 is a full palette of 256 entries of 3 bytes, and also the size of the buffer
                // below.
                if (chunk.length > 768)
                    return false;
                uint8_t data[768];
                if (!m_source->ReadExact(data, chunk.length) || !m_source->Skip(4))
                    return false;
                if (chunk.type == ChunkType("PLTE"))
                    m_plte.assign(data, data + chunk.length);
                else
                    m_trns.assign(data, data + chunk.length);
                continue;
            }
            if (!m_source->Skip(uint64_t(chunk.length) + 4))
                return false;
        }
        if (!haveActl || m_frameCount < 2)
            return false;
        try
        {
            m_canvas.assign(size_t(uint64_t(w) * h * 4), 0);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        Rewind();
        return true;
    }

    void GetInfo(AnimInfo* out) override
    {
        out->width = m_width;
        out->height = m_height;
        out->loopCount = m_loopCount;
        out->frameCount = m_frameCount;
    }

    bool NextFrame(uint8_t* canvas, uint32_t canvasBytes, int32_t* delayMs) override
    {
        // These refusals change no state, so a call with too small a canvas can be repeated.
        // Running out of frames is the normal end; looping is up to the caller, by way of Reset.
        if (!canvas || canvasBytes < m_canvas.size() || m_broken || m_framesDone >= m_frameCount)
            return false;
        FrameControl fc;
        uint64_t dataChunk = 0;
        uint32_t dataType = 0;
        if (!FindFrame(&fc, &dataChunk, &dataType))
            return Fail();
        // Must come before SaveCanvas, so that the copy shows the canvas as this frame finds it,
        // without the leftovers of the previous one.
        ApplyPreviousDisposal();
        uint8_t dispose = fc.dispose;
        // Before the first frame the canvas is blank, so clearing the frame's rectangle gives the
        // same result as restoring and spares the copy.
        if (m_framesDone == 0 && dispose == kDisposePrevious)
            dispose = kDisposeBackground;
        if (dispose == kDisposePrevious && !SaveCanvas())
            return Fail();
        uint64_t frameEnd = 0;
        if (!DecodeFrame(fc, dataChunk, dataType, &frameEnd))
            return Fail();
        Compose(fc);
        m_position = frameEnd;
        ++m_framesDone;
        // The whole canvas goes out each time, so the caller's buffer need not keep the previous
        // frame.
        std::memcpy(canvas, m_canvas.data(), m_canvas.size());
        if (delayMs)
            *delayMs = FrameDelayMs(fc.delayNum, fc.delayDen);
        m_hasPrevious = true;
        // Stores the adjusted value, not fc.dispose; the next call acts on it.
        m_previousDispose = dispose;
        m_previousRect = Rect{fc.x, fc.y, fc.x + fc.width, fc.y + fc.height};
        return true;
    }

    bool Reset() override
    {
        Rewind();
        return true;
    }

private:
    bool Fail()
    {
        m_broken = true; // out of step with the chunk stream until Reset
        return false;
    }

    // Numbering restarts at 0 with the first fcTL. m_saved may keep old pixels, because a restore
    // is only asked for after a new save.
    void Rewind()
    {
        m_position = m_firstFrame;
        m_sequence = 0;
        m_framesDone = 0;
        m_defaultImagePassed = false;
        m_broken = false;
        m_hasPrevious = false;
        std::memset(m_canvas.data(), 0, m_canvas.size());
    }

    // Walks from the current position to the next frame control chunk and the frame's first data chunk.
    bool FindFrame(FrameControl* fc, uint64_t* dataChunk, uint32_t* dataType)
    {
        if (!m_source->Seek(m_position))
            return false;
        ChunkHead chunk;
        for (;;)
        {
            if (!ReadChunkHead(*m_source, &chunk))
                return false;
            if (chunk.type == kFctl)
                break;
            if (chunk.type == kIend || chunk.type == kFdat)
                return false;
            if (chunk.type == kIdat)
            {
                // The default image without a frame control is not part of the animation.
                if (m_defaultImagePassed && m_framesDone)
                    return false;
                // Before the first frame, a default image split over several IDAT chunks is passed
                // one chunk at a time.
                m_defaultImagePassed = true;
            }
            if (!m_source->Skip(uint64_t(chunk.length) + 4))
                return false;
        }
        uint8_t data[26];
        if (chunk.length != 26 || !m_source->ReadExact(data, 26) || !m_source->Skip(4))
            return false;
        if (!ParseFrameControl(data, m_width, m_height, fc) || fc->sequence != m_sequence)
            return false;
        ++m_sequence;
        for (;;)
        {
            if (!ReadChunkHead(*m_source, &chunk))
                return false;
            if (chunk.type == kIdat || chunk.type == kFdat)
                break;
            if (chunk.type == kFctl || chunk.type == kIend)
                return false; // a frame without data
            if (!m_source->Skip(uint64_t(chunk.length) + 4))
                return false;
        }
        if (chunk.type == kIdat)
        {
            // The default image is a frame only for the first frame control, and covers the canvas.
            if (m_framesDone != 0 || m_defaultImagePassed || fc->x || fc->y || fc->width != m_width ||
                fc->height != m_height)
                return false;
            m_defaultImagePassed = true;
        }
        *dataChunk = chunk.offset;
        *dataType = chunk.type;
        return true;
    }

    bool DecodeFrame(const FrameControl& fc, uint64_t dataChunk, uint32_t dataType, uint64_t* frameEnd)
    {
        // Computed in 64 bits before the check. A 4096 x 4096 frame needs 67108864 bytes, exactly
        // the limit, and passes; a larger one is refused even if the canvas is allowed.
        const uint64_t bytes = uint64_t(fc.width) * fc.height * 4;
        if (bytes > kMaxWorkBytes)
            return false;
        std::vector<uint8_t> prefix;
        try
        {
            prefix.assign(kPngSignature, kPngSignature + 8);
            uint8_t ihdr[13];
            // Only width and height change for the frame; bit depth, colour type and the rest are
            // shared with the file's header.
            std::memcpy(ihdr, m_ihdr, 13);
            WriteBe32(ihdr, fc.width);
            WriteBe32(ihdr + 4, fc.height);
            AppendChunk(prefix, "IHDR", ihdr, 13);
            if (!m_plte.empty())
                AppendChunk(prefix, "PLTE", m_plte.data(), uint32_t(m_plte.size()));
            if (!m_trns.empty())
                AppendChunk(prefix, "tRNS", m_trns.data(), uint32_t(m_trns.size()));
            m_work.resize(size_t(bytes));
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        // Declared before ctx, which keeps a pointer to it, so that the context is destroyed
        // first.
        FrameStream stream(*m_source, prefix, dataChunk, dataType, &m_sequence);
        std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
        if (!ctx)
            return false;
        size_t length = 0;
        // The limits and the stream have to be set before the size is asked for, since libspng
        // reads the header to answer. Requiring length to equal bytes keeps the decode within
        // m_work and its rows packed.
        if (spng_set_image_limits(ctx.get(), kMaxSide, kMaxSide) != 0 ||
            spng_set_png_stream(ctx.get(), ReadFrameStream, &stream) != 0 ||
            spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &length) != 0 || length != bytes ||
            spng_decode_image(ctx.get(), m_work.data(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
            return false;
        ctx.reset();
        try
        {
            // Needed even after a good decode: it leaves m_sequence past the frame's last fdAT and
            // supplies the offset for frameEnd.
            if (!stream.Drain())
                return false;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        *frameEnd = stream.FrameEnd();
        return true;
    }

    void Compose(const FrameControl& fc)
    {
        for (uint32_t y = 0; y < fc.height; ++y)
        {
            const uint8_t* src = m_work.data() + uint64_t(y) * fc.width * 4;
            // Source rows are fc.width pixels long, canvas rows m_width. On a canvas 100 wide, a
            // frame at x 10, y 20 starts at byte (20 * 100 + 10) * 4 = 8040.
            uint8_t* dst = m_canvas.data() + ((uint64_t(fc.y) + y) * m_width + fc.x) * 4;
            for (uint32_t x = 0; x < fc.width; ++x, src += 4, dst += 4)
            {
                // libspng delivers R,G,B,A; the swap comes before blending so that both pixels
                // have the canvas order.
                const uint8_t bgra[4] = {src[2], src[1], src[0], src[3]};
                if (fc.blend == kBlendSource)
                    std::memcpy(dst, bgra, 4);
                else
                    BlendOverPixel(dst, bgra);
            }
        }
    }

    void ApplyPreviousDisposal()
    {
        if (!m_hasPrevious)
            return;
        const FrameDisposal disposal = m_previousDispose == kDisposeBackground ? FrameDisposal::ClearToTransparent
                                       : m_previousDispose == kDisposePrevious ? FrameDisposal::RestorePrevious
                                                                                : FrameDisposal::Keep;
        ApplyFrameDisposal(m_canvas, m_width, m_height, disposal, m_previousRect, m_saved);
    }

    bool SaveCanvas() { return SaveCanvasCopy(m_canvas, m_saved); }

    std::unique_ptr<ByteSource> m_source;
    uint8_t m_ihdr[13] = {};
    std::vector<uint8_t> m_plte;
    std::vector<uint8_t> m_trns;
    // The decoder's own composed picture; disposal and blending work on it, never on the caller's
    // buffer.
    std::vector<uint8_t> m_canvas;
    std::vector<uint8_t> m_saved;
    // One frame's packed R,G,B,A pixels, reused from frame to frame.
    std::vector<uint8_t> m_work;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_frameCount = 0;
    uint32_t m_loopCount = 0;
    uint64_t m_firstFrame = 0;
    uint64_t m_position = 0;
    uint32_t m_sequence = 0;
    uint32_t m_framesDone = 0;
    // Set once an IDAT has been met, whether passed over or used as the first frame; after that no
    // frame may take its data from IDAT.
    bool m_defaultImagePassed = false;
    bool m_broken = false;
    bool m_hasPrevious = false;
    uint8_t m_previousDispose = kDisposeNone;
    Rect m_previousRect;
};
} // namespace

std::unique_ptr<IAnimDecoder> OpenApngDecoder(std::unique_ptr<ByteSource> source)
{
    if (!source)
        return nullptr;
    // A decoder that fails to open is destroyed here together with the source it took over.
    std::unique_ptr<ApngAnimDecoder> decoder(new (std::nothrow) ApngAnimDecoder(std::move(source)));
    if (!decoder || !decoder->Open())
        return nullptr;
    return decoder;
}
} // namespace Anim
