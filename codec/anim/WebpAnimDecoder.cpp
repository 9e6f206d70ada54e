/*
 * Plays animated WebP by handing the whole file image to libwebp, which composes each frame onto
 * its own canvas. OpenFile maps the file and OpenMemory copies the bytes; both end in Initialize,
 * which checks the header and creates the decoder. The library keeps pointing into those bytes, so
 * the mapping or copy must stay in place as long as m_decoder exists. NextFrame copies the
 * composed canvas out and turns running timestamps into delays.
 */
#include "codec/anim/WebpAnimDecoder.h"

#include <windows.h>

#include <cstring>
#include <new>
#include <vector>

#include <webp/demux.h>

#include "codec/FileHandle.h"

namespace Anim
{
namespace
{
class WebpAnimDecoder final : public IAnimDecoder
{
public:
    ~WebpAnimDecoder() override
    {
        // The decoder reads the mapped view, which the members below release after it.
        if (m_decoder)
            WebPAnimDecoderDelete(m_decoder);
    }

    bool OpenFile(const wchar_t* path)
    {
        m_file = ImgCodec::FileHandle::OpenForReading(path, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                                      FILE_FLAG_SEQUENTIAL_SCAN);
        uint64_t size = 0;
        // Initialize reads bytes 0..11, so at least 12 are needed; the upper limit keeps the
        // length within 32 bits.
        if (!m_file || !m_file.Size(&size) || size <= 11 || size > 0xFFFFFFFFull)
            return false;
        m_mapping = ImgCodec::FileHandle(CreateFileMappingW(m_file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!m_mapping)
            return false;
        // A length of 0 maps the file from its start to its end.
        m_view.address = MapViewOfFile(m_mapping.Get(), FILE_MAP_READ, 0, 0, 0);
        if (!m_view.address)
            return false;
        return Initialize(static_cast<const uint8_t*>(m_view.address), size_t(size));
    }

    bool OpenMemory(const uint8_t* data, uint32_t size)
    {
        if (size <= 11)
            return false;
        try
        {
            m_copy.assign(data, data + size);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        return Initialize(m_copy.data(), m_copy.size());
    }

    void GetInfo(AnimInfo* out) override
    {
        out->width = m_info.canvas_width;
        out->height = m_info.canvas_height;
        out->loopCount = m_info.loop_count;
        out->frameCount = m_info.frame_count;
    }

    bool NextFrame(uint8_t* canvas, uint32_t canvasBytes, int32_t* delayMs) override
    {
        // Computed in 64 bits so that large dimensions cannot wrap and let a short buffer through.
        const uint64_t bytes = uint64_t(m_info.canvas_width) * m_info.canvas_height * 4;
        if (!m_decoder || !canvas || canvasBytes < bytes || !WebPAnimDecoderHasMoreFrames(m_decoder))
            return false;
        uint8_t* pixels = nullptr;
        int timestamp = 0;
        if (!WebPAnimDecoderGetNext(m_decoder, &pixels, &timestamp) || !pixels)
            return false;
        // The pixels belong to the decoder and are overwritten by its next call, so they are
        // copied now.
        std::memcpy(canvas, pixels, size_t(bytes));
        // A timestamp marks the end of its frame, counted from the start of the animation: 100
        // then 250 gives delays of 100 and 150 ms.
        const int delta = timestamp - m_previousTimestamp;
        if (delayMs)
            *delayMs = delta < 1 ? 0 : delta;
        m_previousTimestamp = timestamp;
        return true;
    }

    bool Reset() override
    {
        if (!m_decoder)
            return false;
        WebPAnimDecoderReset(m_decoder);
        // Timestamps start over too; with the old value the first delay would come out negative
        // and be reported as 0.
        m_previousTimestamp = 0;
        return true;
    }

private:
    bool Initialize(const uint8_t* bytes, size_t size)
    {
        if (size <= 11 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WEBP", 4) != 0)
            return false;
        WebPAnimDecoderOptions options;
        if (!WebPAnimDecoderOptionsInit(&options))
            return false;
        options.color_mode = MODE_BGRA;
        options.use_threads = 1;
        WebPData data;
        data.bytes = bytes;
        data.size = size;
        // A decoder created here is released by the destructor even if a later check makes
        // Initialize fail.
        m_decoder = WebPAnimDecoderNew(&data, &options);
        if (!m_decoder || !WebPAnimDecoderGetInfo(m_decoder, &m_info))
            return false;
        return m_info.frame_count > 1 && m_info.canvas_width && m_info.canvas_height;
    }

    // Unmaps the view on destruction. Being declared after the two handles, it goes before they
    // are closed.
    struct MappedView
    {
        void* address = nullptr;
        ~MappedView()
        {
            if (address)
                UnmapViewOfFile(address);
        }
    };
    ImgCodec::FileHandle m_file;
    ImgCodec::FileHandle m_mapping;
    MappedView m_view;
    std::vector<uint8_t> m_copy;
    WebPAnimDecoder* m_decoder = nullptr;
    WebPAnimInfo m_info = {};
    int m_previousTimestamp = 0;
};
} // namespace

std::unique_ptr<IAnimDecoder> OpenWebpAnimFile(const wchar_t* path)
{
    std::unique_ptr<WebpAnimDecoder> decoder(new (std::nothrow) WebpAnimDecoder());
    if (!decoder || !decoder->OpenFile(path))
        return nullptr;
    return decoder;
}

std::unique_ptr<IAnimDecoder> OpenWebpAnimMemory(const uint8_t* data, uint32_t size)
{
    std::unique_ptr<WebpAnimDecoder> decoder(new (std::nothrow) WebpAnimDecoder());
    if (!decoder || !decoder->OpenMemory(data, size))
        return nullptr;
    return decoder;
}
} // namespace Anim
