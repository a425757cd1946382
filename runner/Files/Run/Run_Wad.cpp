#include "Files/Run/Run_Wad.h"

#include "Files/Language/Language_Manager.h"
#include "Files/Object/Object_Main.h"
#include "Files/Option/Option_Main.h"
#include "Files/Tags/TagManager.h"
#include "Platform/Console.h"

namespace {

bool NineSlice_Load(const uint8_t*, uint32_t, const uint8_t*) {
    dbg_csol.Output("Nine-slice resource type not handled yet\n");
    return true;
}

}  // namespace

// Tags without a loader yet are passed over until their areas exist.
const WadTag g_WadTags[] = {
    {"GEN8", nullptr}, {"OPTN", Option_Load}, {"LANG", CLangMan::Language_Load}, {"EXTN", nullptr},
    {"SOND", nullptr}, {"AGRP", nullptr},     {"AUDO", nullptr},                 {"SPRT", nullptr},
    {"BGND", nullptr}, {"PATH", nullptr},     {"SCPT", nullptr},                 {"GLOB", nullptr},
    {"HXEN", nullptr}, {"SHDR", nullptr},     {"FONT", nullptr},                 {"TMLN", nullptr},
    {"OBJT", Object_Load}, {"FEDS", nullptr}, {"ACRV", nullptr},                 {"SEQN", nullptr},
    {"TAGS", CTagManager::Tags_Load}, {"ROOM", nullptr}, {"EMBI", nullptr},      {"PSEM", nullptr},
    {"PSYS", nullptr}, {"TPAG", nullptr},     {"TGIN", nullptr},                 {"TXTR", nullptr},
    {"CODE", nullptr}, {"FUNC", nullptr},     {"UILR", nullptr},                 {"FEAT", nullptr},
    {"NINE", NineSlice_Load}, {"STRG", nullptr}, {"VARI", nullptr},             {"DAFL", nullptr},
    {"HELP", nullptr}, {"RASP", nullptr},     {"PSPS", nullptr},                 {"STAT", nullptr},
};
const size_t g_WadTagCount = sizeof g_WadTags / sizeof g_WadTags[0];

bool LoadGameData(uint8_t* file, uint64_t length) {
    if (file == nullptr) return false;
    Wad_SetBounds(file, length);
    Option_Init();
    return Wad_WalkChunks(WadView{file, length}, g_WadTags, g_WadTagCount);
}
