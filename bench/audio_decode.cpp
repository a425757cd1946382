// Decoding a 3-minute 44.1 kHz stereo Ogg Vorbis sound through
// VorbisMemoryStream into a BufferQueue's buffers, against a bare ov_read
// loop over the same bytes: the overhead of the stream layer.
#include <benchmark/benchmark.h>

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/CompressedAudioStream.h"

namespace {

const std::vector<uint8_t>& ThreeMinutes()
{
    static const std::vector<uint8_t> ogg = [] {
        const long rate = 44100, frames = 180 * rate;
        vorbis_info info;
        vorbis_info_init(&info);
        vorbis_encode_init_vbr(&info, 2, rate, 0.4f);
        vorbis_comment comment;
        vorbis_comment_init(&comment);
        vorbis_dsp_state dsp;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block block;
        vorbis_block_init(&dsp, &block);
        ogg_stream_state os;
        ogg_stream_init(&os, 1);
        std::vector<uint8_t> out;
        ogg_page page;
        const auto append = [&out](const ogg_page& p) {
            out.insert(out.end(), p.header, p.header + p.header_len);
            out.insert(out.end(), p.body, p.body + p.body_len);
        };
        ogg_packet h1, h2, h3;
        vorbis_analysis_headerout(&dsp, &comment, &h1, &h2, &h3);
        ogg_stream_packetin(&os, &h1);
        ogg_stream_packetin(&os, &h2);
        ogg_stream_packetin(&os, &h3);
        while (ogg_stream_flush(&os, &page))
            append(page);
        long written = 0;
        bool ended = false;
        while (!ended) {
            const long chunk = std::min(4096L, frames - written);
            if (chunk > 0) {
                float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
                for (long i = 0; i < chunk; ++i) {
                    buffer[0][i] = 0.3f * std::sin((written + i) * 0.031f);
                    buffer[1][i] = 0.3f * std::sin((written + i) * 0.047f);
                }
                vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
                written += chunk;
            } else {
                vorbis_analysis_wrote(&dsp, 0);
            }
            while (vorbis_analysis_blockout(&dsp, &block) == 1) {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                    ogg_stream_packetin(&os, &packet);
                    while (ogg_stream_pageout(&os, &page)) {
                        append(page);
                        ended = ended || ogg_page_eos(&page);
                    }
                }
            }
        }
        ogg_stream_clear(&os);
        vorbis_block_clear(&block);
        vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        return out;
    }();
    return ogg;
}

void BM_ZubVorbisStream(benchmark::State& state)
{
    const std::vector<uint8_t>& ogg = ThreeMinutes();
    BufferQueue queue(nullptr);
    int64_t bytes = 0;
    for (auto _ : state) {
        VorbisMemoryStream stream(ogg.data(), static_cast<int64_t>(ogg.size()));
        stream.Open();
        while (stream.GetState() == CompressedAudioStream::StateOpen) {
            DecodingBuffer* buffer = queue.GetFreeBuffer();
            stream.Read(buffer);
            bytes += buffer->GetUsedSize();
            queue.ReturnFilledBuffer(buffer);
            queue.ReturnFreeBuffer(queue.GetFilledBuffer());
        }
        stream.CloseWithSuccess();
    }
    state.SetBytesProcessed(bytes);
}

struct Memory {
    const std::vector<uint8_t>* data;
    size_t position;
};

size_t MemRead(void* ptr, size_t size, size_t count, void* source)
{
    auto* m = static_cast<Memory*>(source);
    const size_t n = std::min(size * count, m->data->size() - m->position);
    std::memcpy(ptr, m->data->data() + m->position, n);
    m->position += n;
    return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* m = static_cast<Memory*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->position)
                                                                    : static_cast<int64_t>(m->data->size());
    m->position = static_cast<size_t>(base + offset);
    return 0;
}

long MemTell(void* source) { return static_cast<long>(static_cast<Memory*>(source)->position); }

void BM_BareOvRead(benchmark::State& state)
{
    const std::vector<uint8_t>& ogg = ThreeMinutes();
    std::vector<char> buffer(BufferQueue::BUFFER_SIZE);
    int64_t bytes = 0;
    for (auto _ : state) {
        Memory memory{&ogg, 0};
        OggVorbis_File file;
        ov_open_callbacks(&memory, &file, nullptr, 0, {MemRead, MemSeek, nullptr, MemTell});
        int section = 0;
        long got;
        while ((got = ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section)) > 0)
            bytes += got;
        ov_clear(&file);
    }
    state.SetBytesProcessed(bytes);
}

BENCHMARK(BM_ZubVorbisStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOvRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
