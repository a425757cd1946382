#include "Files/Sound/Sound_Chunks.h"

#include <cstring>

#include "Files/IO/LoadSave.h"
#include "Files/Room/Wad.h"
#include "Files/Runner/Runner_Main.h"
#include "Files/Sound/Sound_Audio.h"
#include "Platform/Console.h"
#include "ZubAL/src/AudioGroupMan.h"
#include "ZubAL/src/ZubAL.h"

namespace {

constexpr uint32_t SOUND_RECORD_BYTES = 40;
constexpr int32_t KIND_STREAMED_FILE = 100;
constexpr int32_t KIND_PLACEHOLDER = 104;

// The count of a list payload and whether all its offsets fit.
bool ListFits(const WadView& list, uint32_t& count)
{
    if (!list.Holds(0, 4))
        return false;
    count = list.U32(0);
    return list.Holds(4, static_cast<uint64_t>(count) * 4);
}

const char* TextAt(const WadView& file, uint32_t offset) { return offset != 0 ? file.Text(offset) : nullptr; }

void CreatePlaceholder()
{
    const ZubAL_Asset asset = {"unused", nullptr, KIND_PLACEHOLDER, 1.0f, static_cast<uint32_t>(-1),
                               static_cast<uint32_t>(-1), -1.0f};
    int32_t id = -1;
    CheckZubAL(ZubAL_AudioCreate(&asset, &id));
}

void CreateFromRecord(const WadView& file, uint32_t offset)
{
    const int32_t kind = file.I32(offset + 4);
    char path[1024] = {};
    const char* fileName = kind == KIND_STREAMED_FILE ? TextAt(file, file.U32(offset + 12)) : nullptr;
    if (fileName)
        LoadSave::_GetBundleFileName(path, sizeof path, fileName);
    const ZubAL_Asset asset = {TextAt(file, file.U32(offset)),
                               fileName ? path : nullptr,
                               kind,
                               file.F32(offset + 20),
                               file.U32(offset + 28),
                               file.U32(offset + 32),
                               file.F32(offset + 36)};
    int32_t id = -1;
    CheckZubAL(ZubAL_AudioCreate(&asset, &id));
}

// An audio-data entry: a 32-bit length, then that many bytes inside the
// image; null for offset 0 or an entry that does not fit.
const uint8_t* AudioEntry(const WadView& image, uint32_t offset, int32_t group, uint32_t index)
{
    if (offset == 0)
        return nullptr;
    if (image.Holds(offset, 4) && image.Holds(static_cast<uint64_t>(offset) + 4, image.U32(offset)))
        return image.base + offset;
    dbg_csol.Output("Audio data %u of group %d does not fit in its file\n", index, group);
    return nullptr;
}

}  // namespace

bool Audio_WADLoadAssets(const uint8_t* payload, uint32_t length, const uint8_t*)
{
    if (g_fNoAudio)
        return true;
    const WadView list{payload, length};
    const WadView file = WadView::Loaded();
    uint32_t count = 0;
    if (!ListFits(list, count)) {
        dbg_csol.Output("SOND chunk is damaged\n");
        return false;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t offset = list.U32(4 + 4 * static_cast<uint64_t>(k));
        if (offset == 0) {
            CreatePlaceholder();
            continue;
        }
        if (!file.Holds(offset, SOUND_RECORD_BYTES)) {
            dbg_csol.Output("SOND record %u is outside the file\n", k);
            return false;
        }
        CreateFromRecord(file, offset);
    }
    return true;
}

bool Audio_WADLoadGroups(const uint8_t* payload, uint32_t length, const uint8_t*)
{
    if (g_fNoAudio)
        return true;
    const WadView list{payload, length};
    const WadView file = WadView::Loaded();
    uint32_t count = 0;
    if (!ListFits(list, count)) {
        dbg_csol.Output("AGRP chunk is damaged\n");
        return false;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t offset = list.U32(4 + 4 * static_cast<uint64_t>(k));
        const char* name = "unused";
        const char* path = "unused.dat";
        if (offset != 0) {
            if (!file.Holds(offset, 8)) {
                dbg_csol.Output("AGRP record %u is outside the file\n", k);
                return false;
            }
            name = TextAt(file, file.U32(offset));
            path = TextAt(file, file.U32(offset + 4));
        }
        int32_t id = -1;
        CheckZubAL(ZubAL_GroupCreate(name, path, &id));
    }
    return true;
}

bool Audio_WADLoadAudioDataForGroup(const uint8_t* payload, uint32_t length, const uint8_t* base,
                                    uint64_t baseLength, int32_t group)
{
    if (g_fNoAudio)
        return true;
    const WadView list{payload, length};
    const WadView image{base, baseLength};
    uint32_t count = 0;
    if (!ListFits(list, count)) {
        dbg_csol.Output("AUDO list of group %d is damaged\n", group);
        return false;
    }
    for (uint32_t k = 0; k < count; ++k) {
        const uint8_t* data = AudioEntry(image, list.U32(4 + 4 * static_cast<uint64_t>(k)), group, k);
        CheckZubAL(ZubAL_WADLoadAssetAudioData(group, static_cast<int32_t>(k), data));
    }
    return true;
}

bool Audio_WADLoadAudioData(const uint8_t* payload, uint32_t length, const uint8_t*)
{
    const WadView file = WadView::Loaded();
    return Audio_WADLoadAudioDataForGroup(payload, length, file.base, file.length, 0);
}
