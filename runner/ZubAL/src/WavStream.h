// WAV files: header checks and raw PCM streamed from the file.
#pragma once

#include <cstdint>
#include <string>

#include "ZubAL/src/CompressedAudioStream.h"

class WavFile {
public:
    // Parses the header; the error text, empty on success. On failure the
    // handle is forgotten (the caller closes the file).
    std::string Open(zubal::FileManager::FileHandle* file);
    size_t Read(void* dst, size_t size, size_t count);
    int Seek(int64_t offset, int origin);
    int64_t Tell();
    void Close();
    bool Failed() const { return !m_error.empty(); }
    bool IsOpen() const { return m_file != nullptr; }
    int GetChannels() const { return m_channels; }
    int GetSampleRate() const { return static_cast<int>(m_sampleRate); }
    int GetBitDepth() const { return m_bitDepth; }
    int GetFrameSize() const { return m_blockAlign; }
    uint32_t GetDataSize() const { return m_dataSize; }
    uint32_t GetDataOffset() const { return m_dataOffset; }
    const std::string& GetError() const { return m_error; }

private:
    bool ValidateRiff();
    bool ValidateFmt();
    bool Fail(const char* text);

    char m_riffId[4] = {};
    uint32_t m_riffSize = 0;
    char m_formType[4] = {};
    uint16_t m_audioFormat = 0;
    uint16_t m_channels = 0;
    uint32_t m_sampleRate = 0;
    uint32_t m_byteRate = 0;
    uint16_t m_blockAlign = 0;
    uint16_t m_bitDepth = 0;
    uint32_t m_dataSize = 0;
    uint32_t m_dataOffset = 0;
    zubal::FileManager::FileHandle* m_file = nullptr;
    std::string m_error;
};

class WavFileStream : public CompressedAudioStream {
public:
    explicit WavFileStream(std::string path) : m_path(std::move(path)) {}
    void Open() override;
    void CloseWithSuccess() override;
    void CloseWithFailure(const std::string& error) override;
    void Read(DecodingBuffer* buffer) override;
    void TimeSeek(double seconds) override;

    static void PeekMetadata(const char* path, AssetMetadata& out);
    static void ReadMetadata(const WavFile& file, AssetMetadata& metadata, WavFileStream* stream);

private:
    static void OnLoad(zubal::FileManager::FileHandle* file, void* stream);
    static void OnError(void* stream);
    void UpdatePosition();

    std::string m_path;
    WavFile m_file;
};
