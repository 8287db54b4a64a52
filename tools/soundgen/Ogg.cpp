/*
 * Encodes a mono sample buffer to Ogg Vorbis in memory, then writes it to disk in one go. Encoder
 * owns the libvorbis and libogg state; its encode method sends the headers, then feeds samples in
 * chunks, and drain moves finished blocks through packets into pages that are appended to one
 * string. writeOgg opens the file only after encoding succeeds, so refused settings leave an
 * existing file untouched.
 */
#include "Ogg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vorbis/vorbisenc.h>

namespace sound {

namespace {

// libvorbis keeps its state in C structs that must be cleared in the reverse
// order of their set-up, whichever way the encoding ends.
class Encoder {
public:
    Encoder(float quality, uint32_t serial)
    {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, 1, sampleRate, quality) != 0)
            return;
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, int(serial));
        ready_ = true;
    }
    // Not copyable: the libvorbis structs point at one another and own memory, so a copy would
    // clear it twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder()
    {
        // When the settings are refused, only info_ has been set up, so only it is cleared.
        if (ready_) {
            ogg_stream_clear(&stream_);
            vorbis_block_clear(&block_);
            vorbis_dsp_clear(&dsp_);
            vorbis_comment_clear(&comment_);
        }
        vorbis_info_clear(&info_);
    }

    // Call once per Encoder, since it writes the headers and ends the stream. Output is appended
    // to out.
    bool encode(const Samples& samples, std::string& out)
    {
        if (!ready_)
            return false;
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &identification);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // The headers stand on pages of their own, as decoders expect.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0)
            append(page, out);
        // The last chunk may be shorter: 2500 samples go in as 1024, 1024 and 452.
        constexpr size_t chunk = 1024;
        for (size_t at = 0; at < samples.size(); at += chunk) {
            const size_t count = std::min(chunk, samples.size() - at);
            float** buffer = vorbis_analysis_buffer(&dsp_, int(count));
            for (size_t i = 0; i < count; ++i)
                buffer[0][i] = std::fmax(-1.0f, std::fmin(1.0f, samples[at + i]));
            vorbis_analysis_wrote(&dsp_, int(count));
            drain(out);
        }
        vorbis_analysis_wrote(&dsp_, 0); // the end of the stream
        drain(out);
        while (ogg_stream_flush(&stream_, &page) != 0)
            append(page, out);
        return true;
    }

private:
    static void append(const ogg_page& page, std::string& out)
    {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }

    // Takes every block libvorbis can form from the samples so far. Pageout yields only pages that
    // are due, so a part-filled one waits for later packets or the final flush in encode.
    void drain(std::string& out)
    {
        ogg_packet packet;
        ogg_page page;
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                while (ogg_stream_pageout(&stream_, &page) != 0)
                    append(page, out);
            }
        }
    }

    bool ready_ = false;
    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
};

} // namespace

bool writeOgg(const std::string& path, const Samples& samples, float quality, uint32_t serial)
{
    std::string bytes;
    Encoder encoder(quality, serial);
    if (!encoder.encode(samples, bytes))
        return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first so that it runs even after a short write; it can also report a failure to
    // write buffered data.
    return std::fclose(out) == 0 && written;
}

} // namespace sound
