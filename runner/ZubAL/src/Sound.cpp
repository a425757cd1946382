#include "ZubAL/src/Sound.h"

#include <cstring>

#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/BufferQueue.h"
#include "ZubAL/src/CompressedAudioStream.h"
#include "ZubAL/src/WavStream.h"
#include "ZubAL/src/Engine.h"
#include "ZubAL/src/Noise.h"
#include "ZubAL/src/WavImage.h"
#include "ZubAL/src/ZubOpenAL/zubal.h"

using zubal::error::set;

std::vector<cAudio_Sound*> mSounds;
std::vector<cAudio_Sound*> mBufferSounds;
std::vector<cAudio_Sound*> mQueueSounds;
std::vector<cAudio_Sound*> mStreamSounds;
std::vector<std::string> mSoundNames;
std::map<std::string, uint32_t> mSoundIdsByName;

namespace {

const char* kNull = "A given parameter was nullptr\n";
const char* kNoAsset = "Index did not map to an existing audio asset\n";
const char* kNoInstance = "Index did not map to an existing sound instance\n";

void SetFlagsByKind(cAudio_Sound& sound, int32_t kind)
{
    if ((kind >= 1 && kind <= 99) || kind == 100)
        sound.streamed = sound.compressed = 1;
    else if (kind == 102)
        sound.compressed = 1;
    else if (kind == 103)
        sound.decompressOnLoad = 1;
    else if (kind == 104)
        sound.placeholder = 1;
}

void DestroyAll(std::vector<cAudio_Sound*>& table)
{
    for (cAudio_Sound* sound : table)
        delete sound;
    table.clear();
}

}  // namespace

cAudio_Sound* Audio_GetSound(int32_t id)
{
    if (id < 0 || id >= BASE_SOUND_INDEX)
        return nullptr;
    std::vector<cAudio_Sound*>* tables[] = {&mSounds, &mBufferSounds, &mQueueSounds, &mStreamSounds};
    std::vector<cAudio_Sound*>& table = *tables[id / 100000];
    const size_t index = static_cast<size_t>(id % 100000);
    return index < table.size() ? table[index] : nullptr;
}

cAudio_Sound::~cAudio_Sound()
{
    FreeALBuffer();
    queueVoice = nullptr;
}

void cAudio_Sound::LoadFromChunk(const ZubAL_Asset& asset)
{
    name = asset.name ? asset.name : "";
    if (asset.filePath)
        filePath = asset.filePath;
    gain.Set(asset.gain, 0);
    pitch = 1.0f;
    dataIndex = static_cast<int32_t>(asset.dataIndex);
    audioData = nullptr;
    deviceBuffer = 0;
    metadata.duration = asset.duration;
    startOffset = 0.0f;
    decompressOnLoad = 0;
    groupId = static_cast<int32_t>(asset.groupId);
    SetFlagsByKind(*this, asset.kind);
    memoryStream = nullptr;
    memoryStreamSize = 0;
}

void cAudio_Sound::Prepare()
{
    if (!audioData || streamed)
        return;
    uint32_t length;
    std::memcpy(&length, audioData, 4);
    const uint8_t* data = audioData + 4;
    if (decompressOnLoad) {
        memoryStream = data;
        memoryStreamSize = length;
        deviceBuffer = DecodeMemoryStream();
        zubalBufferMarkNeedsFreed(deviceBuffer);
        CheckAL("Flagging buffer");
        return;
    }
    if (compressed) {
        memoryStream = data;
        memoryStreamSize = length;
        return;
    }
    uint32_t buffer = alutCreateBufferFromFileImage(data, length);
    if (CheckAL("Creating buffer from image") != 0 || buffer == 0) {
        zubal::log::_prelog(zubal::log::Error, "Error: Failed to create AL buffer from file image\n");
        return;
    }
    deviceBuffer = buffer;
}

uint32_t cAudio_Sound::DecodeMemoryStream()
{
    zubal::log::_prelog(zubal::log::Note, "Decoding %s...\n", name.c_str());
    uint32_t buffer = 0;
    zubalGenBuffers(1, &buffer);
    CheckAL("Generating buffer");
    DecodingBuffer* decoded = VorbisMemoryStream::DecodeStream(memoryStream, memoryStreamSize);
    if (!decoded) {
        zubalDeleteBuffers(1, &buffer);
        return 0;
    }
    zubalBufferData(buffer, decoded->GetFormat(), decoded->GetData(), static_cast<int32_t>(decoded->GetUsedSize()),
                    decoded->GetSampleRate());
    CheckAL("Buffering data");
    delete decoded;  // the device buffer owns the samples once flagged
    return buffer;
}

void cAudio_Sound::FreeALBuffer()
{
    if (deviceBuffer == NO_BUFFER || !zubalIsBuffer(deviceBuffer))
        return;
    zubalDeleteBuffers(1, &deviceBuffer);
    CheckAL("Deleting buffer");
    deviceBuffer = NO_BUFFER;
}

void cAudio_Sound::FetchMetadata()
{
    if (streamed && compressed == 1)
        VorbisFileStream::PeekMetadata(filePath.c_str(), metadata);
    else if (streamed)
        WavFileStream::PeekMetadata(filePath.c_str(), metadata);
    else if (memoryStream)
        VorbisMemoryStream::PeekMetadata(memoryStream, memoryStreamSize, metadata);
}

double cAudio_Sound::GetDuration()
{
    if (metadata.duration >= 0.0)
        return metadata.duration;
    if (DecodedWhilePlaying() || memoryStream) {
        FetchMetadata();
        return metadata.duration;
    }
    if (deviceBuffer == NO_BUFFER || !zubalIsBuffer(deviceBuffer))
        return metadata.duration;
    int32_t size = 0, frequency = 0, channels = 0, bits = 0;
    zubalGetBufferi(deviceBuffer, AL_SIZE, &size);
    zubalGetBufferi(deviceBuffer, AL_FREQUENCY, &frequency);
    zubalGetBufferi(deviceBuffer, AL_CHANNELS, &channels);
    zubalGetBufferi(deviceBuffer, AL_BITS, &bits);
    CheckAL("Getting buffer size");
    const int32_t frameBytes = channels * bits / 8;
    if (frequency > 0 && frameBytes > 0)
        metadata.duration = static_cast<double>(size / frameBytes) / frequency;
    return metadata.duration;
}

double cAudio_Sound::GetTrueLoopEnd()
{
    const double duration = GetDuration();
    if (duration < 0.0)
        return 0.0;
    return loopEnd > 0.0 ? loopEnd : duration;
}

void Audio_PrepareGroup(int32_t groupId)
{
    if (CAudioGroup* group = g_AudioGroups.GetGroup(groupId))
        for (cAudio_Sound* sound : group->sounds)
            sound->Prepare();
}

void Audio_FreeAllSounds()
{
    DestroyAll(mSounds);
    DestroyAll(mBufferSounds);
    DestroyAll(mQueueSounds);
    DestroyAll(mStreamSounds);
    mSoundNames.clear();
    mSoundIdsByName.clear();
}

zubal_result_t ZubAL_AudioCreate(const ZubAL_Asset* asset, int32_t* outId)
{
    if (!asset || !outId)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    auto* sound = new cAudio_Sound;
    sound->LoadFromChunk(*asset);
    size_t index = 0;
    while (index < mSounds.size() && mSounds[index])
        ++index;
    if (index < mSounds.size()) {
        if (!mSoundNames[index].empty()) {
            delete sound;
            return set(ZUBAL_ERR_FAILED, "Audio index already contains asset data\n");
        }
        mSounds[index] = sound;
        mSoundNames[index] = sound->name;
    } else {
        mSounds.push_back(sound);
        mSoundNames.push_back(sound->name);
    }
    mSoundIdsByName.emplace(sound->name, static_cast<uint32_t>(index));
    if (CAudioGroup* group = g_AudioGroups.GetGroup(sound->groupId))
        group->AddSound(sound);
    if (!sound->filePath.empty()) {
        if (Engine* engine = Engine::Get())
            engine->GetFileManager()->Add(sound->filePath.c_str(), static_cast<int32_t>(index));
        else
            zubal::FileManager::QueuedAdd(sound->filePath.c_str(), static_cast<int32_t>(index));
    }
    *outId = static_cast<int32_t>(index);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioFree(int32_t id)
{
    if (mSounds.size() != mSoundNames.size())
        return set(ZUBAL_ERR_FAILED, "Number of audio assets was not as expected\n");
    if (id < 0 || static_cast<size_t>(id) >= mSounds.size() || !mSounds[id])
        return set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoAsset);
    for (CNoise* voice : playingsounds)
        if (voice->active && voice->soundIndex == id)
            Audio_StopSoundNoise(voice, true);
    cAudio_Sound* sound = mSounds[id];
    CAudioGroup* group = g_AudioGroups.GetGroup(sound->groupId);
    if (!group)
        return set(ZUBAL_ERR_FAILED, "Audio asset's audio group could not be found\n");
    group->RemoveSound(sound);
    if (Engine* engine = Engine::Get(); engine && !sound->filePath.empty())
        engine->GetFileManager()->Remove(sound->filePath.c_str(), false);
    auto named = mSoundIdsByName.find(sound->name);
    if (named != mSoundIdsByName.end() && named->second == static_cast<uint32_t>(id))
        mSoundIdsByName.erase(named);
    delete sound;
    mSoundNames[id].clear();
    mSounds[id] = nullptr;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_WADLoadAssetAudioData(int32_t groupId, int32_t dataIndex, const uint8_t* data)
{
    for (cAudio_Sound* sound : mSounds) {
        if (sound && sound->groupId == groupId && sound->dataIndex == dataIndex) {
            sound->FreeALBuffer();
            sound->audioData = data;
            return ZUBAL_OK;
        }
    }
    return set(ZUBAL_ERR_INVALID_INDEX,
               "An audio asset from the given audio group with the given index could not be found\n");
}

zubal_result_t ZubAL_AudioGetIdFromName(const char* name, int32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    auto it = mSoundIdsByName.find(name ? name : "");
    if (it == mSoundIdsByName.end())
        return set(ZUBAL_ERR_INVALID_VALUE, "Name did not map to an existing audio asset\n");
    *out = static_cast<int32_t>(it->second);
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetName(int32_t id, const char** out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    if (id >= BASE_SOUND_INDEX) {
        CNoise* voice = Audio_GetNoiseFromID(id);
        if (!voice)
            return set(ZUBAL_ERR_INVALID_INSTANCE, "%s", kNoInstance);
        id = voice->soundIndex;
    }
    const bool named = id >= 0 && static_cast<size_t>(id) < mSoundNames.size() && !mSoundNames[id].empty();
    *out = named ? mSoundNames[id].c_str() : nullptr;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetFilepath(int32_t id, const char** out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    cAudio_Sound* sound = Audio_GetSound(id);
    if (!sound)
        return set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoAsset);
    *out = sound->filePath.empty() ? nullptr : sound->filePath.c_str();
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetType(int32_t id, uint32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    cAudio_Sound* sound = Audio_GetSound(id);
    if (!sound)
        return set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoAsset);
    *out = sound->streamed;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetGroupId(int32_t id, uint32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    const bool instance = id >= BASE_SOUND_INDEX;
    if (instance) {
        CNoise* voice = Audio_GetNoiseFromID(id);
        if (!voice)
            return set(ZUBAL_ERR_INVALID_INSTANCE, "%s", kNoInstance);
        id = voice->soundIndex;
    }
    cAudio_Sound* sound = Audio_GetSound(id);
    if (!sound)
        return instance ? set(ZUBAL_ERR_FAILED, "Sound instance did not map to a valid audio asset\n")
                        : set(ZUBAL_ERR_INVALID_INDEX, "%s", kNoAsset);
    *out = static_cast<uint32_t>(sound->groupId);
    return ZUBAL_OK;
}

namespace {

// Calls visit(id) for every listed sound id in the order of ZubAL_AudioGetIds.
template <typename Visit>
void ForEachSoundId(Visit visit)
{
    for (size_t i = 0; i < mSounds.size(); ++i)
        if (mSounds[i] && !mSounds[i]->placeholder)
            visit(static_cast<int32_t>(i));
    const std::vector<cAudio_Sound*>* others[] = {&mBufferSounds, &mQueueSounds, &mStreamSounds};
    for (int t = 0; t < 3; ++t)
        for (size_t i = 0; i < others[t]->size(); ++i)
            if ((*others[t])[i])
                visit(static_cast<int32_t>((t + 1) * 100000 + i));
}

}  // namespace

zubal_result_t ZubAL_AudioGetCount(int32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    int32_t count = 0;
    ForEachSoundId([&](int32_t) { ++count; });
    *out = count;
    return ZUBAL_OK;
}

zubal_result_t ZubAL_AudioGetIds(int32_t* out)
{
    if (!out)
        return set(ZUBAL_ERR_NULL_PARAMETER, "%s", kNull);
    ForEachSoundId([&](int32_t id) { *out++ = id; });
    return ZUBAL_OK;
}
