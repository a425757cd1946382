// Streams that fill decoding buffers with PCM: Ogg Vorbis in memory or in a
// file, and WAV files. Positions and loop points count sample frames; a
// looping stream jumps back to its loop start by itself.
#pragma once

#include <cstdint>
#include <string>

#include <vorbis/vorbisfile.h>

#include "ZubAL/src/FileManager.h"
#include "ZubAL/src/Sound.h"

class DecodingBuffer;

class CompressedAudioStream {
public:
    enum State { StateClosed = 0, StateOpening = 1, StateOpen = 2, StateDrained = 3, StateFailed = 4 };

    virtual ~CompressedAudioStream() = default;
    virtual void Open() = 0;
    virtual void CloseWithSuccess() = 0;
    virtual void CloseWithFailure(const std::string& error) = 0;
    virtual void Read(DecodingBuffer* buffer) = 0;
    virtual void TimeSeek(double seconds) = 0;

    int GetState() const { return m_state; }
    const std::string& GetError() const { return m_error; }
    bool IsOpen() const { return m_state == StateOpen || m_state == StateDrained; }
    bool IsInLoopSection() const { return m_loopStart <= m_position && m_position < m_loopEnd; }
    void SetLoopState(bool looping);
    void SetLoopStart(double seconds);
    void SetLoopEnd(double seconds);
    // A drained stream whose position is before the end (or inside an active
    // loop section) opens again.
    void CheckState();
    int64_t GetPosition() const { return m_position; }
    int64_t GetLength() const { return m_length; }
    int64_t GetLoopStart() const { return m_loopStart; }
    int64_t GetLoopEnd() const { return m_loopEnd; }
    const AssetMetadata& GetMetadata() const { return m_metadata; }

protected:
    // Bytes a read may ask for: all free bytes, or up to the loop end.
    int64_t ReadLimit(int64_t freeBytes, int64_t frameBytes) const;
    // True when a read moved the position from before the loop end onto it.
    bool CrossedLoopEnd(int64_t before) const;

    const void* m_data = nullptr;
    int64_t m_dataSize = 0;
    int64_t m_length = 0;
    int64_t m_readPosition = 0;
    int64_t m_position = 0;
    int64_t m_loopStart = 0;
    int64_t m_loopEnd = 0;
    bool m_looping = false;
    AssetMetadata m_metadata;
    int m_state = StateClosed;
    std::string m_error;
};

class VorbisStream : public CompressedAudioStream {
public:
    void CloseWithSuccess() override;
    void CloseWithFailure(const std::string& error) override;
    void Read(DecodingBuffer* buffer) override;
    void TimeSeek(double seconds) override;

    static const char* TranslateCode(int code);
    // Fills metadata (and the stream's lengths); false with the stream
    // failed, or the text logged without a stream.
    static bool ReadMetadata(OggVorbis_File* decoder, AssetMetadata& metadata, VorbisStream* stream);

protected:
    OggVorbis_File m_decoder{};
};

class VorbisMemoryStream : public VorbisStream {
public:
    VorbisMemoryStream(const void* data, int64_t size);
    void Open() override;

    static void PeekMetadata(const void* data, int64_t size, AssetMetadata& out);
    // The whole sound decoded into a new buffer (data from zubal::malloc),
    // or null.
    static DecodingBuffer* DecodeStream(const void* data, int64_t size);

private:
    static size_t ReadFn(void* ptr, size_t size, size_t count, void* source);
    static int SeekFn(void* source, ogg_int64_t offset, int whence);
    static int CloseFn(void* source);
    static long TellFn(void* source);
};

class VorbisFileStream : public VorbisStream {
public:
    explicit VorbisFileStream(std::string path) : m_path(std::move(path)) {}
    void Open() override;
    static void PeekMetadata(const char* path, AssetMetadata& out);
    static const ov_callbacks kFileCallbacks;

private:
    static void OnLoad(zubal::FileManager::FileHandle* file, void* stream);
    static void OnError(void* stream);
    std::string m_path;
};
