#include "Files/Run/Run_Wad.h"

#include <algorithm>

#include "Files/Background/Background_Main.h"
#include "Files/Code/Code_Link.h"
#include "Files/Code/Code_Load.h"
#include "Files/Code/Code_Variable.h"
#include "Files/Code/Javascript_Objects.h"
#include "Files/Code/VM_GC.h"
#include "Files/Font/Font_Draw.h"
#include "Files/Font/Font_Main.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Instance/ZubObject.h"
#include "Files/Language/Language_Manager.h"
#include "Files/Object/Object_Main.h"
#include "Files/Option/Option_Main.h"
#include "Files/Path/Path_Class.h"
#include "Files/Room/Room_Draw.h"
#include "Files/Room/Room_EffectsManager.h"
#include "Files/Room/Room_Main.h"
#include "Files/Runner/Runner_Form.h"
#include "Files/Script/Script_Main.h"
#include "Files/Shader/Shader_Main.h"
#include "Files/Sound/Sound_Chunks.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Tags/TagManager.h"
#include "Files/TimeLine/TimeLine_Main.h"
#include "Platform/Console.h"

namespace {

bool NineSlice_Load(const uint8_t*, uint32_t, const uint8_t*) {
    dbg_csol.Output("Nine-slice resource type not handled yet\n");
    return true;
}

constexpr int LOADING_GENERATION = 4;

// The global object holds as many slots as the compiled code has variables.
// Made here, it heads the scope chain and holds the collector's always-live
// container; it is a root of the oldest generation, so everything the
// container holds (room instances among them) outlives every pass.
void CreateGlobalObject() {
    const int members = g_pLLVMVars != nullptr
                            ? std::max(g_pLLVMVars->numGlobalVariables, g_pLLVMVars->numInstanceVariables)
                            : 0;
    if (g_pGlobal != nullptr) return;
    ZubObjectBase* global = Code_Variable_CreateGlobal(std::max(members, 0));
    global->m_pProto = Create_StandardBuiltInObjectPrototype();
    g_pGCObjectContainer = new GCObjectContainer();
    global->Add("@@ObjectContainer@@", static_cast<ZubObjectBase*>(g_pGCObjectContainer), 0);
    if (!g_fGarbageCollection) return;
    g_GCGens[LOADING_GENERATION].AddContainerRoot(global);
    StartGCThread();
}

bool WalkAndJoin(uint8_t* file, uint64_t length) {
    if (!Wad_WalkChunks(WadView{file, length}, g_WadTags, g_WadTagCount)) return false;
    SetupFallbackTexture();
    Font_Setup_SDF_Shader();
    return g_pLLVMVars == nullptr || Code_Link_Join(g_pLLVMVars);
}

}  // namespace

// Tags without a loader yet are passed over until their areas exist.
const WadTag g_WadTags[] = {
    {"GEN8", Header_Load},             {"OPTN", Option_Load},             {"LANG", CLangMan::Language_Load},
    {"EXTN", nullptr},                 {"SOND", Audio_WADLoadAssets},     {"AGRP", Audio_WADLoadGroups},
    {"AUDO", Audio_WADLoadAudioData},  {"SPRT", Sprite_Load},             {"BGND", Tileset_Load},
    {"PATH", Path_Load},               {"SCPT", Script_Load},             {"GLOB", GLOB_Load},
    {"HXEN", HXEN_Load},               {"SHDR", Shader_Load},             {"FONT", Font_Load},
    {"TMLN", TimeLine_Load},            {"OBJT", Object_Load},             {"FEDS", EffectDefs_Load},
    {"ACRV", nullptr},                 {"SEQN", nullptr},                 {"TAGS", CTagManager::Tags_Load},
    {"ROOM", Room_Load},                {"EMBI", EmbeddedImages_Load},                 {"PSEM", nullptr},
    {"PSYS", nullptr},                 {"TPAG", TPAG_Load},               {"TGIN", nullptr},
    {"TXTR", Texture_Load},            {"CODE", Code_Patch},              {"FUNC", FUNC_Load},
    {"UILR", nullptr},                 {"FEAT", FEAT_Load},               {"NINE", NineSlice_Load},
    {"STRG", nullptr},                 {"VARI", nullptr},                 {"DAFL", nullptr},
    {"HELP", nullptr},                 {"RASP", nullptr},                 {"PSPS", nullptr},
    {"STAT", nullptr},
};
const size_t g_WadTagCount = sizeof g_WadTags / sizeof g_WadTags[0];

bool LoadGameData(uint8_t* file, uint64_t length) {
    dbg_csol.Output("initialise everything! %p, %u\n", static_cast<void*>(file), static_cast<unsigned>(length));
    Sprite_Init();
    Path_Init();
    TimeLine_Init();
    Option_Init();
    if (file == nullptr) return false;
    g_NewObjGCgen = LOADING_GENERATION;
    CreateGlobalObject();
    Wad_SetBounds(file, length);
    const bool loaded = WalkAndJoin(file, length);
    if (loaded) CreateDefaultCamera();
    g_NewObjGCgen = 0;
    return loaded;
}
