#include "SoundWriter.h"

#include <cmath>
#include <cstring>

namespace iosbuild {

namespace {

// The u32 count and one slot per entry; returns the slots.
std::vector<uint32_t> ListSlots(IosWriter& writer, size_t count)
{
    writer.U32(static_cast<uint32_t>(count));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < count; ++i)
        slots.push_back(writer.Slot());
    return slots;
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

SoundLayout WriteSounds(IosWriter& writer, const std::vector<IosSound>& sounds)
{
    SoundLayout layout;
    layout.payload = writer.BeginChunk("SOND");
    const std::vector<uint32_t> slots = ListSlots(writer, sounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        const IosSound& sound = sounds[i];
        if (sound.empty) {
            layout.records.push_back(0);
            continue;
        }
        const uint32_t at = writer.String(sound.name);
        writer.I32(sound.kind);
        writer.U32(0);
        writer.StringOrNone(sound.file);
        writer.U32(0);
        writer.F32(sound.gain);
        writer.U32(0);
        writer.I32(sound.group);
        writer.I32(sound.dataIndex);
        writer.F32(sound.duration);
        writer.Patch(slots[i], at);
        layout.records.push_back(at);
    }
    writer.EndChunk();
    return layout;
}

SoundLayout WriteAudioGroups(IosWriter& writer, const std::vector<IosAudioGroup>& groups)
{
    SoundLayout layout;
    layout.payload = writer.BeginChunk("AGRP");
    const std::vector<uint32_t> slots = ListSlots(writer, groups.size());
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].empty) {
            layout.records.push_back(0);
            continue;
        }
        const uint32_t at = writer.String(groups[i].name);
        writer.StringOrNone(groups[i].path);
        writer.Patch(slots[i], at);
        layout.records.push_back(at);
    }
    writer.EndChunk();
    return layout;
}

SoundLayout WriteAudioData(IosWriter& writer, const std::vector<std::vector<uint8_t>>& entries)
{
    SoundLayout layout;
    layout.payload = writer.BeginChunk("AUDO");
    const std::vector<uint32_t> slots = ListSlots(writer, entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty()) {
            layout.records.push_back(0);
            continue;
        }
        writer.Align();
        const uint32_t at = writer.U32(static_cast<uint32_t>(entries[i].size()));
        writer.Bytes(entries[i]);
        writer.Patch(slots[i], at);
        layout.records.push_back(at);
    }
    writer.EndChunk();
    return layout;
}

std::vector<uint8_t> BuildAudioGroupFile(const std::vector<std::vector<uint8_t>>& entries)
{
    std::vector<uint8_t> file(8, 0);
    file.insert(file.end(), {'A', 'U', 'D', 'O'});
    const size_t lengthAt = file.size();
    Put32(file, 0);
    Put32(file, static_cast<uint32_t>(entries.size()));
    const size_t table = file.size();
    for (size_t i = 0; i < entries.size(); ++i)
        Put32(file, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].empty())
            continue;
        while (file.size() % 4)
            file.push_back(0);
        const auto at = static_cast<uint32_t>(file.size());
        std::memcpy(&file[table + 4 * i], &at, 4);
        Put32(file, static_cast<uint32_t>(entries[i].size()));
        file.insert(file.end(), entries[i].begin(), entries[i].end());
    }
    const auto length = static_cast<uint32_t>(file.size() - lengthAt - 4);
    std::memcpy(&file[lengthAt], &length, 4);
    return file;
}

std::vector<uint8_t> ToneWav(float frequency, float seconds, int sampleRate, float amplitude)
{
    const auto frames = static_cast<uint32_t>(seconds * sampleRate);
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F'};
    Put32(wav, 36 + frames * 2);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(wav, 16);
    Put32(wav, 1 | (1u << 16));  // PCM, mono
    Put32(wav, static_cast<uint32_t>(sampleRate));
    Put32(wav, static_cast<uint32_t>(sampleRate * 2));
    Put32(wav, 2 | (16u << 16));  // block align 2, 16 bits
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    Put32(wav, frames * 2);
    const double pi = 3.14159265358979323846;
    for (uint32_t i = 0; i < frames; ++i) {
        const double fade = std::min(1.0, std::min(i, frames - i) / (0.01 * sampleRate));
        const auto sample =
            static_cast<int16_t>(32767 * amplitude * fade * std::sin(2 * pi * frequency * i / sampleRate));
        wav.push_back(static_cast<uint8_t>(sample & 0xFF));
        wav.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    return wav;
}

}  // namespace iosbuild
