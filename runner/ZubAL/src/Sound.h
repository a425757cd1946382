// Sound records: assets, buffer sounds, audio queues and streams share one
// record and one id space; ids from 400000 name sound instances instead.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ZubAL/src/TimeRampedParam.h"
#include "ZubAL/src/ZubAL.h"

struct CNoise;

struct AssetMetadata {
    double duration = -1.0;
    int32_t sampleRate = 0;
    int32_t channels = 0;
};

struct cAudio_Sound {
    static constexpr uint32_t NO_BUFFER = 0xFFFFFFFFu;

    std::string name;
    TimeRampedParamLinear gain{1.0f};
    float pitch = 1.0f;
    double loopStart = 0.0;
    double loopEnd = 0.0;
    const uint8_t* audioData = nullptr;
    int32_t bufferId = 0;
    int32_t dataIndex = 0;
    uint32_t deviceBuffer = NO_BUFFER;
    uint8_t streamed = 0;
    uint8_t compressed = 0;
    uint8_t decompressOnLoad = 0;
    uint8_t placeholder = 0;
    const uint8_t* memoryStream = nullptr;
    uint32_t memoryStreamSize = 0;
    std::string filePath;
    AssetMetadata metadata;
    float startOffset = 0.0f;
    int32_t groupId = 0;
    int32_t queueFormat = 0;
    int32_t queueChannelMode = 0;
    CNoise* queueVoice = nullptr;
    uint8_t isQueue = 0;
    uint8_t queueEvents = 0;

    cAudio_Sound() = default;
    cAudio_Sound(const cAudio_Sound&) = delete;
    cAudio_Sound& operator=(const cAudio_Sound&) = delete;
    ~cAudio_Sound();

    void LoadFromChunk(const ZubAL_Asset& asset);
    void Prepare();
    uint32_t DecodeMemoryStream();
    void FreeALBuffer();
    void FetchMetadata();
    // Seconds; read from the device buffer while undetermined; -1 when unknown.
    double GetDuration();
    double GetTrueLoopEnd();
    bool DecodedWhilePlaying() const { return streamed || compressed == 1; }
};

extern std::vector<cAudio_Sound*> mSounds;
extern std::vector<cAudio_Sound*> mBufferSounds;
extern std::vector<cAudio_Sound*> mQueueSounds;
extern std::vector<cAudio_Sound*> mStreamSounds;
extern std::vector<std::string> mSoundNames;
extern std::map<std::string, uint32_t> mSoundIdsByName;

// The record of a sound id, or null; instance ids name no record.
cAudio_Sound* Audio_GetSound(int32_t id);
void Audio_PrepareGroup(int32_t groupId);
// Destroys every record and name (library shutdown).
void Audio_FreeAllSounds();
