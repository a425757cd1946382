#include "ZubAL/src/WavStream.h"

#include <cstring>

#include "ZubAL/src/BufferQueue.h"

namespace {

uint16_t LE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t LE32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool SupportedRate(uint32_t rate)
{
    for (uint32_t r : {5512u, 11025u, 22050u, 32000u, 44100u, 48000u})
        if (rate == r)
            return true;
    return false;
}

}  // namespace

bool WavFile::Fail(const char* text)
{
    m_error = text;
    return false;
}

bool WavFile::ValidateRiff()
{
    uint8_t header[12];
    if (Read(header, 1, 12) != 12)
        return Fail("Failed to read RIFF header\n");
    std::memcpy(m_riffId, header, 4);
    m_riffSize = LE32(header + 4);
    std::memcpy(m_formType, header + 8, 4);
    if (std::memcmp(m_riffId, "RIFF", 4) != 0)
        return Fail("File is not of RIFF format\n");
    if (m_riffSize <= 3)
        return Fail("RIFF chunk size is invalid\n");
    if (std::memcmp(m_formType, "WAVE", 4) != 0)
        return Fail("File is not of WAV format\n");
    return true;
}

bool WavFile::ValidateFmt()
{
    uint8_t fmt[16];
    if (Read(fmt, 1, 16) != 16)
        return Fail("Failed to read 'fmt' subchunk\n");
    m_audioFormat = LE16(fmt);
    m_channels = LE16(fmt + 2);
    m_sampleRate = LE32(fmt + 4);
    m_byteRate = LE32(fmt + 8);
    m_blockAlign = LE16(fmt + 12);
    m_bitDepth = LE16(fmt + 14);
    if (m_audioFormat != 1)
        return Fail("Invalid 'fmt' subchunk: Format is not uncompressed PCM\n");
    if (m_channels != 1 && m_channels != 2)
        return Fail("Invalid 'fmt' subchunk: Number of channels is not supported\n");
    if (!SupportedRate(m_sampleRate))
        return Fail("Invalid 'fmt' subchunk: Sample rate is not supported\n");
    if (m_bitDepth != 8 && m_bitDepth != 16)
        return Fail("Invalid 'fmt' subchunk: Bit depth is not supported\n");
    const uint32_t bytes = m_bitDepth / 8u;
    if (m_byteRate != m_sampleRate * m_channels * bytes)
        return Fail("Invalid 'fmt' subchunk: Byte rate is invalid\n");
    if (m_blockAlign != bytes * m_channels)
        return Fail("Invalid 'fmt' subchunk: Block align is invalid\n");
    return true;
}

std::string WavFile::Open(zubal::FileManager::FileHandle* file)
{
    m_file = file;
    m_error.clear();
    bool haveFmt = false, haveData = false;
    if (ValidateRiff()) {
        while (!(haveFmt && haveData)) {
            uint8_t chunk[8];
            if (Read(chunk, 1, 8) != 8)
                break;
            const uint32_t size = LE32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                if (!ValidateFmt())
                    break;
                haveFmt = true;
                if (size > 16)
                    Seek(size - 16, SEEK_CUR);
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                haveData = true;
                m_dataSize = size;
                m_dataOffset = static_cast<uint32_t>(Tell());
            } else {
                Seek(size, SEEK_CUR);
            }
        }
        if (!Failed() && !haveFmt)
            Fail("Failed to find 'fmt' subchunk\n");
        else if (!Failed() && !haveData)
            Fail("Failed to find 'data' subchunk\n");
    }
    if (Failed())
        m_file = nullptr;
    return m_error;
}

size_t WavFile::Read(void* dst, size_t size, size_t count) { return zubal::fread(dst, size, count, m_file); }
int WavFile::Seek(int64_t offset, int origin) { return zubal::fseek(m_file, offset, origin); }
int64_t WavFile::Tell() { return zubal::ftell(m_file); }

void WavFile::Close()
{
    if (m_file)
        zubal::fclose(m_file);
    *this = WavFile();
}

void WavFileStream::ReadMetadata(const WavFile& file, AssetMetadata& metadata, WavFileStream* stream)
{
    const int64_t frames = file.GetFrameSize() ? file.GetDataSize() / file.GetFrameSize() : 0;
    metadata.sampleRate = file.GetSampleRate();
    metadata.channels = file.GetChannels();
    metadata.duration = static_cast<double>(file.GetDataSize()) / (file.GetFrameSize() * file.GetSampleRate());
    if (stream)
        stream->m_dataSize = stream->m_length = stream->m_loopEnd = frames;
}

void WavFileStream::Open()
{
    m_state = StateOpening;
    zubal::fopen(m_path.c_str(), this, OnLoad, OnError);
}

void WavFileStream::OnLoad(zubal::FileManager::FileHandle* file, void* user)
{
    auto* stream = static_cast<WavFileStream*>(user);
    const std::string error = stream->m_file.Open(file);
    if (!error.empty()) {
        zubal::fclose(file);
        stream->CloseWithFailure(error);
        return;
    }
    stream->m_data = file;
    stream->m_state = StateOpen;
    ReadMetadata(stream->m_file, stream->m_metadata, stream);
}

void WavFileStream::OnError(void* user) { static_cast<WavFileStream*>(user)->CloseWithFailure("Failed to open file stream\n"); }

void WavFileStream::CloseWithSuccess()
{
    if (m_file.IsOpen())
        m_file.Close();
    m_state = StateClosed;
}

void WavFileStream::CloseWithFailure(const std::string& error)
{
    if (m_file.IsOpen())
        m_file.Close();
    m_state = StateFailed;
    m_error = error;
}

void WavFileStream::UpdatePosition()
{
    m_position = (m_file.Tell() - m_file.GetDataOffset()) / m_file.GetFrameSize();
}

void WavFileStream::Read(DecodingBuffer* buffer)
{
    const int64_t frameBytes = m_file.GetFrameSize();
    buffer->SetAttributes(m_metadata.sampleRate, m_metadata.channels, m_file.GetBitDepth() / 8);
    buffer->PushWaypoint(buffer->GetUsedSize() / frameBytes, m_position);
    while (buffer->GetUnusedSize() > 0) {
        // Never past the data chunk.
        const int64_t left = (m_length - m_position) * frameBytes;
        const int64_t request = std::min(ReadLimit(buffer->GetUnusedSize(), frameBytes), left);
        const size_t got = request > 0 ? m_file.Read(buffer->GetWritePtr(), 1, static_cast<size_t>(request)) : 0;
        if (got == 0) {
            m_state = StateDrained;
            return;
        }
        buffer->WroteBytes(static_cast<int64_t>(got));
        const int64_t before = m_position;
        UpdatePosition();
        if (!CrossedLoopEnd(before))
            continue;
        m_file.Seek(m_file.GetDataOffset() + frameBytes * m_loopStart, SEEK_SET);
        UpdatePosition();
        buffer->PushWaypoint(buffer->GetUsedSize() / frameBytes, m_position);
    }
}

void WavFileStream::TimeSeek(double seconds)
{
    const auto target = static_cast<int64_t>(m_metadata.sampleRate * seconds);
    if (target == m_position)
        return;
    m_file.Seek(m_file.GetDataOffset() + target * m_file.GetFrameSize(), SEEK_SET);
    UpdatePosition();
    CheckState();
    if (m_file.Failed())
        CloseWithFailure(m_file.GetError());
}

namespace {

void PeekOnLoad(zubal::FileManager::FileHandle* file, void* user)
{
    WavFile wav;
    const std::string error = wav.Open(file);
    if (!error.empty()) {
        zubal::fclose(file);
        zubal::log::_prelog(zubal::log::Error, "Error: Failed to open file stream: %s\n", error.c_str());
        return;
    }
    WavFileStream::ReadMetadata(wav, *static_cast<AssetMetadata*>(user), nullptr);
    wav.Close();
}

void PeekOnError(void*) { zubal::log::_prelog(zubal::log::Error, "Error: Failed to open file stream\n"); }

}  // namespace

void WavFileStream::PeekMetadata(const char* path, AssetMetadata& out) { zubal::fopen(path, &out, PeekOnLoad, PeekOnError); }
