#include <cstring>

#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/CompressedAudioStream.h"

const char* VorbisStream::TranslateCode(int code)
{
    switch (code) {
    case -1: return "The call returned a 'false' status.\n";
    case -2: return "Reached end of file.\n";
    case -3:
        return "There was an interruption in the data (one of: garbage between pages, loss of sync followed by "
               "recapture, or a corrupt page)\n";
    case -128: return "A read from media returned an error.\n";
    case -129: return "Internal logic fault; indicates a bug or heap/stack corruption.\n";
    case -130: return "The bitstream makes use of a feature not implemented in this library version.\n";
    case -131: return "Invalid argument value.\n";
    case -132: return "Bitstream/page/packet is not Vorbis data.\n";
    case -133: return "Invalid Vorbis bitstream header.\n";
    case -134: return "Vorbis version mismatch.\n";
    case -135: return "Packet data submitted to vorbis_synthesis is not audio data.\n";
    case -136: return "Invalid packet submitted to vorbis_synthesis.\n";
    case -137:
        return "Invalid stream section supplied to libvorbis/libvorbisfile, or the requested link is corrupt.\n";
    case -138: return "Bitstream is not seekable.\n";
    default: return "Unknown error code.\n";
    }
}

bool VorbisStream::ReadMetadata(OggVorbis_File* decoder, AssetMetadata& metadata, VorbisStream* stream)
{
    const auto fail = [stream](const char* text) {
        if (stream)
            stream->CloseWithFailure(text);
        else
            zubal::log::_prelog(zubal::log::Error, "%s", text);
        return false;
    };
    vorbis_info* info = ov_info(decoder, -1);
    if (!info)
        return fail("Failed to retrieve vorbis info\n");
    if (info->rate < 1)
        return fail("Sample rate was invalid\n");
    if (info->channels < 1)
        return fail("Number of channels was invalid\n");
    const ogg_int64_t encoded = ov_raw_total(decoder, -1);
    if (encoded == OV_EINVAL)
        return fail("Failed to read the length of the encoded stream\n");
    if (encoded < 1)
        return fail("Encoded stream contained no data\n");
    const ogg_int64_t frames = ov_pcm_total(decoder, -1);
    if (frames == OV_EINVAL)
        return fail("Failed to read the length of the decoded stream\n");
    if (frames <= 0)
        return fail("Decoded stream contained no data\n");
    metadata.sampleRate = static_cast<int32_t>(info->rate);
    metadata.channels = info->channels;
    metadata.duration = static_cast<double>(frames) / info->rate;
    if (stream) {
        stream->m_dataSize = encoded;
        stream->m_length = frames;
        stream->m_loopEnd = frames;
    }
    return true;
}

void VorbisStream::CloseWithSuccess()
{
    if (IsOpen())
        ov_clear(&m_decoder);
    m_state = StateClosed;
}

void VorbisStream::CloseWithFailure(const std::string& error)
{
    if (IsOpen())
        ov_clear(&m_decoder);
    m_state = StateFailed;
    m_error = error;
}

void VorbisStream::Read(DecodingBuffer* buffer)
{
    const int channels = m_metadata.channels;
    const int64_t frameBytes = channels * 2;
    buffer->SetAttributes(m_metadata.sampleRate, channels, 2);
    buffer->PushWaypoint(buffer->GetUsedSize() / frameBytes, m_position);
    while (buffer->GetUnusedSize() > 0) {
        const int64_t request = ReadLimit(buffer->GetUnusedSize(), frameBytes);
        int section = 0;
        const long got = ov_read(&m_decoder, reinterpret_cast<char*>(buffer->GetWritePtr()),
                                 static_cast<int>(request), 0, 2, 1, &section);
        if (got == 0) {
            m_state = StateDrained;
            return;
        }
        if (got < 0) {
            CloseWithFailure(TranslateCode(static_cast<int>(got)));
            return;
        }
        buffer->WroteBytes(got);
        const int64_t before = m_position;
        m_position = ov_pcm_tell(&m_decoder);
        if (!CrossedLoopEnd(before))
            continue;
        if (int result = ov_pcm_seek(&m_decoder, m_loopStart)) {
            CloseWithFailure(TranslateCode(result));
            return;
        }
        m_position = ov_pcm_tell(&m_decoder);
        buffer->PushWaypoint(buffer->GetUsedSize() / frameBytes, m_position);
    }
}

void VorbisStream::TimeSeek(double seconds)
{
    const auto target = static_cast<int64_t>(m_metadata.sampleRate * seconds);
    if (target == m_position)
        return;
    if (int result = ov_pcm_seek(&m_decoder, target)) {
        CloseWithFailure(TranslateCode(result));
        return;
    }
    m_position = ov_pcm_tell(&m_decoder);
    CheckState();
}

VorbisMemoryStream::VorbisMemoryStream(const void* data, int64_t size)
{
    m_data = data;
    m_dataSize = size;
}

size_t VorbisMemoryStream::ReadFn(void* ptr, size_t size, size_t count, void* source)
{
    auto* stream = static_cast<VorbisMemoryStream*>(source);
    const int64_t wanted = static_cast<int64_t>(size * count);
    const int64_t bytes = std::min(wanted, stream->m_dataSize - stream->m_readPosition);
    if (bytes <= 0)
        return 0;
    std::memcpy(ptr, static_cast<const uint8_t*>(stream->m_data) + stream->m_readPosition, static_cast<size_t>(bytes));
    stream->m_readPosition += bytes;
    return static_cast<size_t>(bytes);
}

int VorbisMemoryStream::SeekFn(void* source, ogg_int64_t offset, int whence)
{
    auto* stream = static_cast<VorbisMemoryStream*>(source);
    int64_t target;
    if (whence == SEEK_SET)
        target = offset;
    else if (whence == SEEK_CUR)
        target = stream->m_readPosition + offset;
    else if (whence == SEEK_END)
        target = stream->m_dataSize - offset;
    else
        return -1;
    if (target > stream->m_dataSize) {
        stream->m_readPosition = stream->m_dataSize;
        return -1;
    }
    if (target < 0) {
        stream->m_readPosition = 0;
        return -1;
    }
    stream->m_readPosition = target;
    return 0;
}

int VorbisMemoryStream::CloseFn(void*) { return 0; }

long VorbisMemoryStream::TellFn(void* source) { return static_cast<long>(static_cast<VorbisMemoryStream*>(source)->m_readPosition); }

void VorbisMemoryStream::Open()
{
    m_state = StateOpening;
    m_readPosition = 0;
    const ov_callbacks callbacks = {ReadFn, SeekFn, CloseFn, TellFn};
    if (int result = ov_open_callbacks(this, &m_decoder, nullptr, 0, callbacks)) {
        m_state = StateFailed;
        m_error = TranslateCode(result);
        return;
    }
    m_state = StateOpen;
    ReadMetadata(&m_decoder, m_metadata, this);
}

void VorbisMemoryStream::PeekMetadata(const void* data, int64_t size, AssetMetadata& out)
{
    VorbisMemoryStream stream(data, size);
    stream.Open();
    if (!stream.IsOpen()) {
        zubal::log::_prelog(zubal::log::Error, "%s", stream.GetError().c_str());
        return;
    }
    out = stream.m_metadata;
    stream.CloseWithSuccess();
}

DecodingBuffer* VorbisMemoryStream::DecodeStream(const void* data, int64_t size)
{
    VorbisMemoryStream stream(data, size);
    stream.Open();
    if (!stream.IsOpen()) {
        zubal::log::_prelog(zubal::log::Error, "%s", stream.GetError().c_str());
        return nullptr;
    }
    const int64_t bytes = static_cast<int64_t>(stream.m_metadata.channels) * stream.m_length * 2;
    auto* block = static_cast<uint8_t*>(zubal::malloc(static_cast<size_t>(bytes)));
    auto* buffer = new DecodingBuffer(block, bytes, static_cast<uint32_t>(-1));
    stream.Read(buffer);
    if (stream.GetState() == StateFailed) {
        zubal::log::_prelog(zubal::log::Error, "%s", stream.GetError().c_str());
        zubal::free(block);
        delete buffer;
        return nullptr;
    }
    if (buffer->GetUnusedSize() != 0 || stream.m_position != stream.m_length)
        zubal::log::_prelog(zubal::log::Warning, "Warning: Memory stream did not finish where expected\n");
    stream.CloseWithSuccess();
    return buffer;
}

namespace {

size_t FileRead(void* ptr, size_t size, size_t count, void* file)
{
    return zubal::fread(ptr, size, count, static_cast<zubal::FileManager::FileHandle*>(file));
}
int FileSeek(void* file, ogg_int64_t offset, int whence)
{
    return zubal::fseek(static_cast<zubal::FileManager::FileHandle*>(file), offset, whence);
}
int FileClose(void* file) { return zubal::fclose(static_cast<zubal::FileManager::FileHandle*>(file)); }
long FileTell(void* file) { return static_cast<long>(zubal::ftell(static_cast<zubal::FileManager::FileHandle*>(file))); }

}  // namespace

const ov_callbacks VorbisFileStream::kFileCallbacks = {FileRead, FileSeek, FileClose, FileTell};

void VorbisFileStream::Open()
{
    m_state = StateOpening;
    zubal::fopen(m_path.c_str(), this, OnLoad, OnError);
}

void VorbisFileStream::OnLoad(zubal::FileManager::FileHandle* file, void* user)
{
    auto* stream = static_cast<VorbisFileStream*>(user);
    if (int result = ov_open_callbacks(file, &stream->m_decoder, nullptr, 0, kFileCallbacks)) {
        zubal::fclose(file);
        stream->m_state = StateFailed;
        stream->m_error = TranslateCode(result);
        return;
    }
    stream->m_data = file;
    stream->m_state = StateOpen;
    ReadMetadata(&stream->m_decoder, stream->m_metadata, stream);
}

void VorbisFileStream::OnError(void* user) { static_cast<VorbisFileStream*>(user)->CloseWithFailure("Failed to open file stream\n"); }

namespace {

struct Peek {
    AssetMetadata* out;
};

void PeekOnLoad(zubal::FileManager::FileHandle* file, void* user)
{
    OggVorbis_File decoder{};
    if (int result = ov_open_callbacks(file, &decoder, nullptr, 0, VorbisFileStream::kFileCallbacks)) {
        zubal::fclose(file);
        zubal::log::_prelog(zubal::log::Error, "Error: Failed to open file stream: %s\n",
                            VorbisStream::TranslateCode(result));
        return;
    }
    VorbisStream::ReadMetadata(&decoder, *static_cast<Peek*>(user)->out, nullptr);
    ov_clear(&decoder);
}

void PeekOnError(void*) { zubal::log::_prelog(zubal::log::Error, "Error: Failed to open file stream\n"); }

}  // namespace

void VorbisFileStream::PeekMetadata(const char* path, AssetMetadata& out)
{
    Peek peek{&out};
    zubal::fopen(path, &peek, PeekOnLoad, PeekOnError);
}
