// The global built-in variables: script arguments, room, views, score and
// the other process-wide values.
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Main.h"
#include "Files/Code/Code_String.h"
#include "Files/Function/Zarn_Functions.h"
#include "Files/IO/IO_Input.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Event.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/Room_Main.h"
#include "Files/Run/Run_Main.h"
#include "Files/Support/Support_Various.h"
#include "Files/Platform/Platform_Services.h"
#include "Files/Room/Wad.h"
#include "Files/Base/Utf8.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Platform/Console.h"
#include "Platform/Platform_Paths.h"
#include "Platform/Timing.h"

RValue Argument[MAX_SCRIPT_ARGUMENTS];

namespace {

constexpr uint32_t REF_ROOM = 0x1000003;
constexpr uint32_t REF_SURFACE = 0x8000004;

void SetReal(RValue* out, double value) {
    FREE_RValue(out);
    out->val = value;
    out->flags = 0;
    out->kind = VALUE_REAL;
}

void SetRef(RValue* out, uint32_t code, int32_t index) {
    FREE_RValue(out);
    out->v64 = static_cast<int64_t>((static_cast<uint64_t>(code) << 32) | static_cast<uint32_t>(index));
    out->flags = 0;
    out->kind = VALUE_REF;
}

void SetUndefined(RValue* out) {
    FREE_RValue(out);
    out->v64 = 0;
    out->flags = 0;
    out->kind = VALUE_UNDEFINED;
}

int NearestInt(const RValue* value) { return static_cast<int>(std::nearbyint(REAL_RValue_Ex(value))); }

// ---- arguments ----

bool GV_Argument(CInstance*, int index, RValue* out) {
    if (index < 0 || index >= g_ArgumentCount) {
        ZubError("illegal access of argument, argument is not provided to script");
        return false;
    }
    COPY_RValue(out, &Argument[index]);
    return true;
}

bool SV_Argument(CInstance*, int index, RValue* value) {
    if (index < 0 || index >= MAX_SCRIPT_ARGUMENTS) index = 0;
    COPY_RValue(&Argument[index], value);
    return true;
}

template <int K>
bool GV_ArgumentK(CInstance* self, int index, RValue* out) {
    if (g_ArgumentCount <= K) {
        SetUndefined(out);
        return true;
    }
    if (index == ARRAY_INDEX_NO_INDEX) {
        COPY_RValue(out, &Argument[K]);
        return true;
    }
    return GET_RValue(out, &Argument[K], self, index);
}

template <int K>
bool SV_ArgumentK(CInstance* self, int index, RValue* value) {
    if (index == ARRAY_INDEX_NO_INDEX)
        COPY_RValue(&Argument[K], value);
    else
        SET_RValue(&Argument[K], value, self, index);
    return true;
}

template <int... K>
void AddArguments(std::integer_sequence<int, K...>) {
    static const char* const names[] = {"argument0",  "argument1",  "argument2",  "argument3",
                                        "argument4",  "argument5",  "argument6",  "argument7",
                                        "argument8",  "argument9",  "argument10", "argument11",
                                        "argument12", "argument13", "argument14", "argument15"};
    (Variable_BuiltIn_Add(names[K], GV_ArgumentK<K>, SV_ArgumentK<K>, true), ...);
}

bool GV_ArgumentCount(CInstance*, int, RValue* out) {
    SetReal(out, g_ArgumentCount);
    return true;
}

bool GV_ArgumentRelative(CInstance*, int, RValue* out) {
    SetReal(out, Code_Main_GET_Argument_Relative() ? 1.0 : 0.0);
    return true;
}

// ---- constants ----

bool GV_PointerInvalid(CInstance*, int, RValue* out) {
    FREE_RValue(out);
    out->v64 = -1;
    out->flags = 0;
    out->kind = VALUE_PTR;
    return true;
}

bool GV_PointerNull(CInstance*, int, RValue* out) {
    FREE_RValue(out);
    out->v64 = 0;
    out->flags = 0;
    out->kind = VALUE_PTR;
    return true;
}

bool GV_Undefined(CInstance*, int, RValue* out) {
    SetUndefined(out);
    return true;
}

bool GV_NaN(CInstance*, int, RValue* out) {
    SetReal(out, std::numeric_limits<double>::quiet_NaN());
    return true;
}

bool GV_Infinity(CInstance*, int, RValue* out) {
    SetReal(out, std::numeric_limits<double>::infinity());
    return true;
}

// ---- room and game state ----

bool GV_Room(CInstance*, int, RValue* out) {
    SetRef(out, REF_ROOM, Current_Room);
    return true;
}

bool SV_Room(CInstance*, int, RValue* value) {
    New_Room = NearestInt(value);
    return true;
}

bool GV_TransitionKind(CInstance*, int, RValue* out) {
    SetReal(out, Transition_Kind);
    return true;
}

bool SV_TransitionKind(CInstance*, int, RValue* value) {
    Transition_Kind = NearestInt(value);
    dbg_csol.Output("Room transitions are not supported; transition_kind is ignored\n");
    Transition_Kind = 0;
    return true;
}

bool GV_TransitionSteps(CInstance*, int, RValue* out) {
    SetReal(out, 0.0);
    return true;
}

bool SV_TransitionSteps(CInstance*, int, RValue*) { return true; }

bool GV_Score(CInstance*, int, RValue* out) {
    SetReal(out, Score);
    return true;
}

bool SV_Score(CInstance*, int, RValue* value) {
    Score = NearestInt(value);
    return true;
}

bool GV_Lives(CInstance*, int, RValue* out) {
    SetReal(out, Lives);
    return true;
}

constexpr int OTHER_NO_MORE_LIVES = 6;
constexpr int OTHER_NO_MORE_HEALTH = 9;

bool SV_Lives(CInstance*, int, RValue* value) {
    const int previous = Lives;
    Lives = NearestInt(value);
    if (previous > 0 && Lives <= 0) Perform_Event_All(EVENT_OTHER, OTHER_NO_MORE_LIVES);
    return true;
}

bool GV_Health(CInstance*, int, RValue* out) {
    SetReal(out, Health);
    return true;
}

bool SV_Health(CInstance*, int, RValue* value) {
    const double previous = Health;
    Health = REAL_RValue_Ex(value);
    if (previous > 0.0 && Health <= 0.0) Perform_Event_All(EVENT_OTHER, OTHER_NO_MORE_HEALTH);
    return true;
}

bool GV_InstanceCount(CInstance*, int, RValue* out) {
    SetReal(out, Run_Room != nullptr ? Run_Room->m_Active.m_Count : -1);
    return true;
}

bool GV_InstanceId(CInstance*, int index, RValue* out) {
    CInstance* found = nullptr;
    if (Run_Room != nullptr && index >= 0) {
        found = Run_Room->m_Active.m_pFirst;
        for (int i = 0; i < index && found != nullptr; ++i) found = found->i_roomnext;
    }
    SetRef(out, REF_INSTANCE, found != nullptr ? found->i_id : -4);
    return true;
}

// The room's int field, -1 without a room.
template <int CRoom::*Field>
bool GV_RoomInt(CInstance*, int, RValue* out) {
    SetReal(out, Run_Room != nullptr ? Run_Room->*Field : -1);
    return true;
}

template <int CRoom::*Field>
bool SV_RoomInt(CInstance*, int, RValue* value) {
    if (Run_Room != nullptr) Run_Room->*Field = NearestInt(value);
    return true;
}

template <bool CRoom::*Field>
bool GV_RoomFlag(CInstance*, int, RValue* out) {
    SetReal(out, Run_Room == nullptr ? -1.0 : (Run_Room->*Field ? 1.0 : 0.0));
    return true;
}

template <bool CRoom::*Field>
bool SV_RoomFlag(CInstance*, int, RValue* value) {
    if (Run_Room != nullptr) Run_Room->*Field = NearestInt(value) > 0;
    return true;
}

bool GV_RoomCaption(CInstance*, int, RValue* out) {
    ZubSetString(out, Run_Room != nullptr && Run_Room->m_pCaption != nullptr ? Run_Room->m_pCaption : "");
    return true;
}

bool SV_RoomCaption(CInstance*, int, RValue* value) {
    if (Run_Room == nullptr) return true;
    ZubStrFree(Run_Room->m_pCaption);
    Run_Room->m_pCaption = value->Kind() == VALUE_STRING ? ZubStrDup(ZubGetString(value, 0)) : nullptr;
    return true;
}

bool GV_RoomSpeed(CInstance*, int, RValue* out) {
    SetReal(out, g_GameTimer.GetFPS());
    return true;
}

bool SV_RoomSpeed(CInstance*, int, RValue* value) {
    if (NearestInt(value) < 1) {
        ZubError("Trying to set the room speed to a value <= 0.");
        return false;
    }
    g_GameTimer.SetFrameRate(REAL_RValue_Ex(value));
    return true;
}

bool GV_ViewCurrent(CInstance*, int, RValue* out) {
    SetReal(out, Run_Room != nullptr ? Current_View : -1);
    return true;
}

// View i of the current room; an index outside 0 to 7 means view 0.
CViewHox* View(int index) {
    if (Run_Room == nullptr) return nullptr;
    if (index < 0 || index >= ROOM_VIEW_COUNT) index = 0;
    return Run_Room->m_Views[index];
}

template <float CViewHox::*Field>
bool GV_ViewFloat(CInstance*, int index, RValue* out) {
    const CViewHox* view = View(index);
    SetReal(out, view != nullptr ? view->*Field : -1.0);
    return true;
}

template <float CViewHox::*Field>
bool SV_ViewFloat(CInstance*, int index, RValue* value) {
    if (CViewHox* view = View(index)) view->*Field = static_cast<float>(REAL_RValue_Ex(value));
    return true;
}

template <int32_t CViewHox::*Field>
bool GV_ViewInt(CInstance*, int index, RValue* out) {
    const CViewHox* view = View(index);
    SetReal(out, view != nullptr ? view->*Field : -1);
    return true;
}

template <int32_t CViewHox::*Field>
bool SV_ViewInt(CInstance*, int index, RValue* value) {
    if (CViewHox* view = View(index)) view->*Field = NearestInt(value);
    return true;
}

bool GV_ViewVisible(CInstance*, int index, RValue* out) {
    const CViewHox* view = View(index);
    SetReal(out, view == nullptr ? -1.0 : (view->m_visible ? 1.0 : 0.0));
    return true;
}

bool SV_ViewVisible(CInstance*, int index, RValue* value) {
    if (CViewHox* view = View(index)) view->m_visible = REAL_RValue_Ex(value) > 0.0;
    return true;
}

bool GV_ViewCamera(CInstance*, int index, RValue* out) {
    const CViewHox* view = View(index);
    SetReal(out, view != nullptr ? view->m_cameraId : 0);
    return true;
}

template <int* Field>
bool GV_Int(CInstance*, int, RValue* out) {
    SetReal(out, *Field);
    return true;
}

template <int* Field>
bool SV_Int(CInstance*, int, RValue* value) {
    *Field = NearestInt(value);
    return true;
}

template <bool* Field>
bool GV_Flag(CInstance*, int, RValue* out) {
    SetReal(out, *Field ? 1.0 : 0.0);
    return true;
}

template <bool* Field>
bool SV_Flag(CInstance*, int, RValue* value) {
    *Field = NearestInt(value) > 0;
    return true;
}

bool SV_ShowScore(CInstance* self, int index, RValue* value) {
    Score_ShowCaptionSet = true;
    return SV_Flag<&Score_ShowCaption>(self, index, value);
}

bool GV_FpsReal(CInstance*, int, RValue* out) {
    SetReal(out, g_curRoomFPS);
    return true;
}

bool GV_EventObject(CInstance*, int, RValue* out) {
    SetRef(out, REF_OBJECT, Current_Object);
    return true;
}

bool GV_ErrorOccurred(CInstance*, int, RValue* out) {
    SetReal(out, Display_Error_Occurred != 0 ? 1.0 : 0.0);
    return true;
}

bool SV_ErrorOccurred(CInstance*, int, RValue* value) {
    Display_Error_Occurred = REAL_RValue_Ex(value) >= 0.5 ? 1 : 0;
    return true;
}

// A kept text as a string, empty for none.
template <RefString** Text>
bool GV_Caption(CInstance*, int, RValue* out) {
    if (*Text != nullptr)
        ZubSetString(out, *Text);
    else
        ZubSetString(out, "");
    return true;
}

// Keeps a counted reference to a string value's text; other kinds change
// nothing.
template <RefString** Text>
bool SV_Caption(CInstance*, int, RValue* value) {
    if (value->Kind() != VALUE_STRING) return true;
    if (value->pRefString != nullptr) value->pRefString->inc();
    if (*Text != nullptr) (*Text)->dec();
    *Text = value->pRefString;
    return true;
}

bool GV_DebugMode(CInstance*, int, RValue* out) {
    SetReal(out, g_pWADBaseAddress != nullptr && (g_pWADBaseAddress[0] & 1) == 0 ? 1.0 : 0.0);
    return true;
}

bool GV_RoomFirst(CInstance*, int, RValue* out) {
    SetRef(out, REF_ROOM, Room_First());
    return true;
}

bool GV_RoomLast(CInstance*, int, RValue* out) {
    int last = Room_Number() - 1;
    while (last >= 0 && !Room_Exists(last)) --last;
    SetRef(out, REF_ROOM, last);
    return true;
}

bool GV_GameId(CInstance*, int, RValue* out) {
    SetReal(out, Game_Id);
    return true;
}

template <const char** Text>
bool GV_Text(CInstance*, int, RValue* out) {
    ZubSetString(out, *Text != nullptr ? *Text : "");
    return true;
}

// The folder as a string ending in a separator.
void SetFolder(RValue* out, const char* folder) {
    std::string text = folder != nullptr ? folder : "";
    if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += '/';
    ZubSetString(out, text.c_str());
}

bool GV_GameSaveId(CInstance*, int, RValue* out) {
    SetFolder(out, GetSavePrePend());
    return true;
}

bool GV_WorkingDirectory(CInstance*, int, RValue* out) {
    SetFolder(out, g_pWorkingDirectory);
    return true;
}

bool GV_ProgramDirectory(CInstance*, int, RValue* out) {
    SetFolder(out, GetFilePrePend());
    return true;
}

bool GV_TempDirectory(CInstance*, int, RValue* out) {
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr) folder = "/tmp/";
    ZubSetString(out, folder);
    return true;
}

bool GV_CacheDirectory(CInstance*, int, RValue* out) {
    const char* folder = sysGetCacheDir();
    if (folder == nullptr)
        SetUndefined(out);
    else
        ZubSetString(out, folder);
    return true;
}

bool GV_ViewSurfaceId(CInstance*, int index, RValue* out) {
    const CViewHox* view = View(index);
    SetRef(out, REF_SURFACE, view != nullptr ? view->m_spare : -1);
    return true;
}

bool SV_ViewSurfaceId(CInstance*, int index, RValue* value) {
    if (CViewHox* view = View(index)) view->m_spare = ZubGetRef(value, 0, REF_SURFACE, 0, nullptr, true);
    return true;
}

bool GV_KeyboardLastChar(CInstance*, int, RValue* out) {
    char text[8] = {};
    char* cursor = text;
    if (IO_LastChar != 0) utf8_add_char(&cursor, IO_LastChar);
    ZubSetString(out, text);
    return true;
}

bool SV_KeyboardLastChar(CInstance*, int, RValue* value) {
    if (value->Kind() != VALUE_STRING) return true;
    const char* text = ZubGetString(value, 0);
    IO_LastChar = text != nullptr ? static_cast<unsigned char>(text[0]) : 0;
    return true;
}

bool GV_KeyboardString(CInstance*, int, RValue* out) {
    ZubSetString(out, IO_String_Get());
    return true;
}

bool SV_KeyboardString(CInstance*, int, RValue* value) {
    if (value->Kind() == VALUE_STRING)
        IO_String_Set(ZubGetString(value, 0));
    else
        IO_String_Clear();
    return true;
}

// The mouse position in the room through view 0.
bool GV_MouseX(CInstance*, int, RValue* out) {
    SetReal(out, GR_Window_Views_Mouse_Get_X(0));
    return true;
}

bool GV_MouseY(CInstance*, int, RValue* out) {
    SetReal(out, GR_Window_Views_Mouse_Get_Y(0));
    return true;
}

bool GV_CurrentTime(CInstance*, int, RValue* out) {
    SetReal(out, static_cast<double>(Timing_Time() / 1000));
    return true;
}

// A calendar field of now, in local time.
template <int std::tm::*Field, int Offset>
bool GV_Calendar(CInstance*, int, RValue* out) {
    const std::time_t now = std::time(nullptr);
    std::tm fields{};
    localtime_r(&now, &fields);
    SetReal(out, fields.*Field + Offset);
    return true;
}

bool GV_ApplicationSurface(CInstance*, int, RValue* out) {
    SetRef(out, REF_SURFACE, g_ApplicationSurface);
    return true;
}

bool GV_FontTexturePageSize(CInstance*, int, RValue* out) {
    FREE_RValue(out);
    out->v64 = g_nFontTextureSize;
    out->flags = 0;
    out->kind = VALUE_INT64;
    return true;
}

bool SV_FontTexturePageSize(CInstance*, int, RValue* value) {
    g_nFontTextureSize = INT32_RValue(value);
    return true;
}

// No audio engine yet: the main bus reads undefined.
bool GV_AudioBusMain(CInstance*, int, RValue* out) {
    SetUndefined(out);
    return true;
}

}  // namespace

void InitGlobalVariables() {
    g_nStartGlobalVariables = builtin_numb;
    Variable_BuiltIn_Add("argument_relative", GV_ArgumentRelative, nullptr, false);
    Variable_BuiltIn_Add("argument", GV_Argument, SV_Argument, true);
    AddArguments(std::make_integer_sequence<int, MAX_SCRIPT_ARGUMENTS>());
    Variable_BuiltIn_Add("argument_count", GV_ArgumentCount, nullptr, false);
    Variable_BuiltIn_Add("debug_mode", GV_DebugMode, nullptr, false);
    Variable_BuiltIn_Add("pointer_invalid", GV_PointerInvalid, nullptr, false);
    Variable_BuiltIn_Add("pointer_null", GV_PointerNull, nullptr, false);
    Variable_BuiltIn_Add("undefined", GV_Undefined, nullptr, false);
    Variable_BuiltIn_Add("NaN", GV_NaN, nullptr, false);
    Variable_BuiltIn_Add("infinity", GV_Infinity, nullptr, false);
    Variable_BuiltIn_Add("room", GV_Room, SV_Room, true);
    Variable_BuiltIn_Add("room_first", GV_RoomFirst, nullptr, false);
    Variable_BuiltIn_Add("room_last", GV_RoomLast, nullptr, false);
    Variable_BuiltIn_Add("transition_kind", GV_TransitionKind, SV_TransitionKind, true);
    Variable_BuiltIn_Add("transition_steps", GV_TransitionSteps, SV_TransitionSteps, true);
    Variable_BuiltIn_Add("score", GV_Score, SV_Score, true);
    Variable_BuiltIn_Add("lives", GV_Lives, SV_Lives, true);
    Variable_BuiltIn_Add("health", GV_Health, SV_Health, true);
    Variable_BuiltIn_Add("game_id", GV_GameId, nullptr, false);
    Variable_BuiltIn_Add("game_display_name", GV_Text<&g_pGameDisplayName>, nullptr, false);
    Variable_BuiltIn_Add("game_project_name", GV_Text<&g_pGameProjectName>, nullptr, false);
    Variable_BuiltIn_Add("game_save_id", GV_GameSaveId, nullptr, false);
    Variable_BuiltIn_Add("working_directory", GV_WorkingDirectory, nullptr, false);
    Variable_BuiltIn_Add("temp_directory", GV_TempDirectory, nullptr, false);
    Variable_BuiltIn_Add("cache_directory", GV_CacheDirectory, nullptr, false);
    Variable_BuiltIn_Add("program_directory", GV_ProgramDirectory, nullptr, false);
    Variable_BuiltIn_Add("instance_count", GV_InstanceCount, nullptr, false);
    Variable_BuiltIn_Add("instance_id", GV_InstanceId, nullptr, false);
    Variable_BuiltIn_Add("room_width", GV_RoomInt<&CRoom::m_width>, SV_RoomInt<&CRoom::m_width>, true);
    Variable_BuiltIn_Add("room_height", GV_RoomInt<&CRoom::m_height>, SV_RoomInt<&CRoom::m_height>, true);
    Variable_BuiltIn_Add("room_caption", GV_RoomCaption, SV_RoomCaption, true);
    Variable_BuiltIn_Add("room_speed", GV_RoomSpeed, SV_RoomSpeed, true);
    Variable_BuiltIn_Add("room_persistent", GV_RoomFlag<&CRoom::m_persistent>, SV_RoomFlag<&CRoom::m_persistent>,
                         true);
    Variable_BuiltIn_Add("view_enabled", GV_RoomFlag<&CRoom::m_enableViews>, SV_RoomFlag<&CRoom::m_enableViews>,
                         true);
    Variable_BuiltIn_Add("view_current", GV_ViewCurrent, nullptr, false);
    Variable_BuiltIn_Add("view_visible", GV_ViewVisible, SV_ViewVisible, true);
    Variable_BuiltIn_Add("view_xview", GV_ViewFloat<&CViewHox::m_viewX>, SV_ViewFloat<&CViewHox::m_viewX>, true);
    Variable_BuiltIn_Add("view_yview", GV_ViewFloat<&CViewHox::m_viewY>, SV_ViewFloat<&CViewHox::m_viewY>, true);
    Variable_BuiltIn_Add("view_wview", GV_ViewFloat<&CViewHox::m_viewW>, SV_ViewFloat<&CViewHox::m_viewW>, true);
    Variable_BuiltIn_Add("view_hview", GV_ViewFloat<&CViewHox::m_viewH>, SV_ViewFloat<&CViewHox::m_viewH>, true);
    Variable_BuiltIn_Add("view_xport", GV_ViewInt<&CViewHox::m_portX>, SV_ViewInt<&CViewHox::m_portX>, true);
    Variable_BuiltIn_Add("view_yport", GV_ViewInt<&CViewHox::m_portY>, SV_ViewInt<&CViewHox::m_portY>, true);
    Variable_BuiltIn_Add("view_wport", GV_ViewInt<&CViewHox::m_portW>, SV_ViewInt<&CViewHox::m_portW>, true);
    Variable_BuiltIn_Add("view_hport", GV_ViewInt<&CViewHox::m_portH>, SV_ViewInt<&CViewHox::m_portH>, true);
    Variable_BuiltIn_Add("view_angle", GV_ViewFloat<&CViewHox::m_angle>, SV_ViewFloat<&CViewHox::m_angle>, true);
    Variable_BuiltIn_Add("view_hborder", GV_ViewInt<&CViewHox::m_borderH>, SV_ViewInt<&CViewHox::m_borderH>, true);
    Variable_BuiltIn_Add("view_vborder", GV_ViewInt<&CViewHox::m_borderV>, SV_ViewInt<&CViewHox::m_borderV>, true);
    Variable_BuiltIn_Add("view_hspeed", GV_ViewInt<&CViewHox::m_speedH>, SV_ViewInt<&CViewHox::m_speedH>, true);
    Variable_BuiltIn_Add("view_vspeed", GV_ViewInt<&CViewHox::m_speedV>, SV_ViewInt<&CViewHox::m_speedV>, true);
    Variable_BuiltIn_Add("view_object", GV_ViewInt<&CViewHox::m_objectIndex>, SV_ViewInt<&CViewHox::m_objectIndex>,
                         true);
    Variable_BuiltIn_Add("view_surface_id", GV_ViewSurfaceId, SV_ViewSurfaceId, true);
    Variable_BuiltIn_Add("view_camera", GV_ViewCamera, SV_ViewInt<&CViewHox::m_cameraId>, true);
    Variable_BuiltIn_Add("mouse_x", GV_MouseX, nullptr, false);
    Variable_BuiltIn_Add("mouse_y", GV_MouseY, nullptr, false);
    Variable_BuiltIn_Add("mouse_button", GV_Int<&IO_CurrentButton[0]>, SV_Int<&IO_CurrentButton[0]>, true);
    Variable_BuiltIn_Add("mouse_lastbutton", GV_Int<&IO_LastButton[0]>, SV_Int<&IO_LastButton[0]>, true);
    Variable_BuiltIn_Add("keyboard_key", GV_Int<&IO_CurrentKey>, SV_Int<&IO_CurrentKey>, true);
    Variable_BuiltIn_Add("keyboard_lastkey", GV_Int<&IO_LastKey>, SV_Int<&IO_LastKey>, true);
    Variable_BuiltIn_Add("keyboard_lastchar", GV_KeyboardLastChar, SV_KeyboardLastChar, true);
    Variable_BuiltIn_Add("keyboard_string", GV_KeyboardString, SV_KeyboardString, true);
    Variable_BuiltIn_Add("cursor_sprite", GV_Int<&Cursor_Sprite>, SV_Int<&Cursor_Sprite>, true);
    Variable_BuiltIn_Add("show_score", GV_Flag<&Score_ShowCaption>, SV_ShowScore, true);
    Variable_BuiltIn_Add("show_lives", GV_Flag<&Lives_ShowCaption>, SV_Flag<&Lives_ShowCaption>, true);
    Variable_BuiltIn_Add("show_health", GV_Flag<&Health_ShowCaption>, SV_Flag<&Health_ShowCaption>, true);
    Variable_BuiltIn_Add("caption_score", GV_Caption<&Score_Caption>, SV_Caption<&Score_Caption>, true);
    Variable_BuiltIn_Add("caption_lives", GV_Caption<&Lives_Caption>, SV_Caption<&Lives_Caption>, true);
    Variable_BuiltIn_Add("caption_health", GV_Caption<&Health_Caption>, SV_Caption<&Health_Caption>, true);
    Variable_BuiltIn_Add("fps", GV_Int<&Fps>, nullptr, false);
    Variable_BuiltIn_Add("fps_real", GV_FpsReal, nullptr, false);
    Variable_BuiltIn_Add("current_time", GV_CurrentTime, nullptr, false);
    Variable_BuiltIn_Add("current_year", GV_Calendar<&std::tm::tm_year, 1900>, nullptr, false);
    Variable_BuiltIn_Add("current_month", GV_Calendar<&std::tm::tm_mon, 1>, nullptr, false);
    Variable_BuiltIn_Add("current_day", GV_Calendar<&std::tm::tm_mday, 0>, nullptr, false);
    Variable_BuiltIn_Add("current_weekday", GV_Calendar<&std::tm::tm_wday, 0>, nullptr, false);
    Variable_BuiltIn_Add("current_hour", GV_Calendar<&std::tm::tm_hour, 0>, nullptr, false);
    Variable_BuiltIn_Add("current_minute", GV_Calendar<&std::tm::tm_min, 0>, nullptr, false);
    Variable_BuiltIn_Add("current_second", GV_Calendar<&std::tm::tm_sec, 0>, nullptr, false);
    Variable_BuiltIn_Add("event_type", GV_Int<&Current_Event_Type>, nullptr, false);
    Variable_BuiltIn_Add("event_number", GV_Int<&Current_Event_Number>, nullptr, false);
    Variable_BuiltIn_Add("event_object", GV_EventObject, nullptr, false);
    Variable_BuiltIn_Add("event_action", GV_Int<&Current_Action_Index>, nullptr, false);
    Variable_BuiltIn_Add("error_occurred", GV_ErrorOccurred, SV_ErrorOccurred, true);
    Variable_BuiltIn_Add("error_last", GV_Caption<&Display_Error_Message>, SV_Caption<&Display_Error_Message>, true);
    Variable_BuiltIn_Add("application_surface", GV_ApplicationSurface, nullptr, false);
    Variable_BuiltIn_Add("font_texture_page_size", GV_FontTexturePageSize, SV_FontTexturePageSize, true);
    Variable_BuiltIn_Add("audio_bus_main", GV_AudioBusMain, nullptr, false);
    InitZarnBuiltInVariables();
}
