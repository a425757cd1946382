#include "ManifestSounds.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "SoundWriter.h"

namespace iosbuild {

namespace {

constexpr float TONE_SECONDS = 0.25f, MUSIC_SECONDS = 3.0f;
constexpr int32_t NO_DATA = -1;
constexpr int32_t KIND_IN_MEMORY = 0, KIND_STREAMED = 100;

// A pitch of its own for each slot, two octaves from A3 up.
float ToneFrequency(int32_t slot) { return 220.0f * std::pow(2.0f, static_cast<float>(slot % 24) / 12.0f); }

int32_t GroupOf(const GameManifest& manifest, const ManifestSound& sound) {
    const auto found = std::find(manifest.audioGroups.begin(), manifest.audioGroups.end(), sound.group);
    if (found == manifest.audioGroups.end())
        throw ManifestError("sound " + sound.name + " names no audio group: " + sound.group);
    return static_cast<int32_t>(found - manifest.audioGroups.begin());
}

// The records by slot and each group's audio data by data index.
struct SoundPlan {
    std::vector<IosSound> records;
    std::vector<std::vector<std::vector<uint8_t>>> groupData;
};

SoundPlan Plan(const GameManifest& manifest) {
    const std::vector<int32_t> slots = SoundSlots(manifest);
    SoundPlan plan;
    plan.groupData.resize(manifest.audioGroups.size());
    int32_t count = 0;
    for (int32_t slot : slots) count = std::max(count, slot + 1);
    IosSound empty;
    empty.empty = true;
    plan.records.resize(static_cast<size_t>(count), empty);
    std::vector<size_t> order(slots.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return slots[a] < slots[b]; });
    for (size_t i : order) {
        const ManifestSound& source = manifest.sounds[i];
        IosSound& sound = plan.records[static_cast<size_t>(slots[i])];
        sound = IosSound();
        sound.name = source.name;
        sound.group = GroupOf(manifest, source);
        if (source.music) {
            sound.kind = KIND_STREAMED;
            sound.file = MusicFileName(source.name);
            sound.dataIndex = NO_DATA;
            sound.duration = MUSIC_SECONDS;
            continue;
        }
        auto& data = plan.groupData[static_cast<size_t>(sound.group)];
        sound.kind = KIND_IN_MEMORY;
        sound.dataIndex = static_cast<int32_t>(data.size());
        sound.duration = TONE_SECONDS;
        data.push_back(ToneWav(ToneFrequency(slots[i]), TONE_SECONDS));
    }
    return plan;
}

}  // namespace

std::string AudioGroupFileName(int32_t group) { return "audiogroup" + std::to_string(group) + ".dat"; }

std::string MusicFileName(const std::string& sound) {
    std::string name = sound;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + ".ogg";
}

void WriteManifestSounds(IosWriter& writer, const GameManifest& manifest) {
    if (manifest.sounds.empty() && manifest.audioGroups.empty()) return;
    const SoundPlan plan = Plan(manifest);
    WriteSounds(writer, plan.records);
    std::vector<IosAudioGroup> groups;
    for (size_t g = 0; g < manifest.audioGroups.size(); ++g) {
        IosAudioGroup group;
        group.name = manifest.audioGroups[g];
        if (g > 0) group.path = AudioGroupFileName(static_cast<int32_t>(g));
        groups.push_back(group);
    }
    WriteAudioGroups(writer, groups);
    WriteAudioData(writer, plan.groupData.empty() ? std::vector<std::vector<uint8_t>>{} : plan.groupData[0]);
}

std::vector<AudioFile> AudioFiles(const GameManifest& manifest) {
    const SoundPlan plan = Plan(manifest);
    std::vector<AudioFile> files;
    for (size_t g = 1; g < plan.groupData.size(); ++g)
        files.push_back({AudioGroupFileName(static_cast<int32_t>(g)), BuildAudioGroupFile(plan.groupData[g])});
    const std::vector<int32_t> slots = SoundSlots(manifest);
    for (size_t i = 0; i < manifest.sounds.size(); ++i)
        if (manifest.sounds[i].music)
            files.push_back({MusicFileName(manifest.sounds[i].name), ToneOgg(ToneFrequency(slots[i]), MUSIC_SECONDS)});
    return files;
}

}  // namespace iosbuild
