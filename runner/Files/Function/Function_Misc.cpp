#include "Files/Function/Function_Misc.h"

#include <iterator>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"
#include "Files/Extension/Extension_Package.h"
#include "Files/Function/Function_Date.h"
#include "Files/Function/Function_Event.h"
#include "Files/Function/Function_GC.h"
#include "Files/Function/Function_Gif.h"
#include "Files/Function/Function_String.h"
#include "Files/Function/Function_Variable.h"
#include "Files/Instance/Instance_Class.h"
#include "Files/Run/Run_Main.h"

bool g_SteamWorkshop = false;

namespace {

void SetReal(RValue& result, double value) {
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

CInstance* SelfInstance(CInstance* self, const char* error) {
    if (self == nullptr || self->m_kind != OBJECT_KIND_CINSTANCE) {
        ZubError("%s", error);
        return nullptr;
    }
    return self;
}

// The package named by the only argument; -1 when unknown or after the
// count error.
int PackageArgument(int argc, RValue* args, const char* builtin) {
    if (argc != 1) {
        ZubError("%s() - requires one argument to be passed in", builtin);
        return -1;
    }
    return Extension_FindName(ZubGetString(args, 0));
}

// The extension and option names as temporary string values.
struct NameValues {
    RValue extension{};
    RValue option{};

    NameValues(const char* extensionName, const char* optionName) {
        extension.kind = VALUE_UNDEFINED;
        option.kind = VALUE_UNDEFINED;
        ZubCreateString(&extension, extensionName);
        if (optionName != nullptr) ZubCreateString(&option, optionName);
    }
    ~NameValues() {
        FREE_RValue(&extension);
        FREE_RValue(&option);
    }
    NameValues(const NameValues&) = delete;
    NameValues& operator=(const NameValues&) = delete;
};

// The text form of a value as a heap copy.
char* TextCopy(const RValue& value) {
    const char* text = ZubKez_string(&value);
    return value.Kind() == VALUE_STRING ? ZubStrDup(text) : const_cast<char*>(text);
}

constexpr BuiltinRow kEventRows[] = {
    {"event_inherited", F_EventInherited, 0, false},
    {"event_perform", F_EventPerform, 2, false},
    {"event_perform_async", F_EventPerformAsync, 2, false},
    {"event_user", F_EventUser, 1, false},
    {"event_perform_object", F_EventPerformObject, 3, false},
};

constexpr BuiltinRow kExternalRows[] = {
    {"external_define", F_ExternalDefine, -1, true},
    {"external_call", F_ExternalCall, -1, true},
    {"external_free", F_ExternalFree, 1, true},
};

constexpr BuiltinRow kMiscRows[] = {
    {"window_handle", F_WindowHandle, 0, false},
    {"window_device", F_WindowD3DDevice, 0, false},
    {"window_post_message", F_WindowPostMessage, 1, false},
    {"show_debug_message", F_ShowDebugMessage, -1, false},
    {"show_debug_message_ext", F_ShowDebugMessageExt, 2, false},
    {"show_debug_overlay", F_ShowDebugOverlay, -1, false},
    {"is_debug_overlay_open", F_IsDebugOverlayOpen, 0, false},
    {"show_debug_log", F_ShowDebugLog, 1, false},
    {"debug_event", F_DebugEvent, -1, false},
    {"debug_get_callstack", F_DebugGetCallstack, 0, false},
    {"gif_add_surface", F_GifAddSurface, 3, false},
    {"gif_save", F_GifSave, 2, false},
    {"gif_save_buffer", F_GifSaveBuffer, 1, false},
    {"gif_open", F_GifOpen, -1, false},
    {"alarm_set", F_AlarmSet, 2, false},
    {"alarm_get", F_AlarmGet, 1, false},
    {"variable_global_exists", F_VariableGlobalExists, 1, false},
    {"variable_global_get", F_VariableGlobalGet, 1, false},
    {"variable_global_set", F_VariableGlobalSet, 2, false},
    {"variable_instance_exists", F_VariableInstanceExists, 2, false},
    {"variable_instance_get", F_VariableInstanceGet, 2, false},
    {"variable_instance_set", F_VariableInstanceSet, 3, false},
    {"variable_instance_get_names", F_VariableInstanceGetNames, 1, false},
    {"variable_instance_names_count", F_VariableInstanceNamesCount, 1, false},
    {"variable_struct_exists", F_VariableInstanceExists, 2, false},
    {"variable_struct_get", F_VariableInstanceGet, 2, false},
    {"variable_struct_set", F_VariableInstanceSet, 3, false},
    {"variable_struct_set_pre", F_VariableInstanceSetPre, 3, false},
    {"variable_struct_set_post", F_VariableInstanceSetPost, 3, false},
    {"variable_struct_get_names", F_VariableInstanceGetNames, 1, false},
    {"variable_struct_names_count", F_VariableInstanceNamesCount, 1, false},
    {"variable_struct_remove", F_VariableInstanceRemove, 2, false},
    {"variable_clone", F_VariableClone, -1, false},
    {"variable_get_hash", F_VariableGetHash, 1, false},
    {"struct_exists", F_VariableInstanceExists, 2, false},
    {"struct_exists_from_hash", F_VariableInstanceExistsFromHash, 2, false},
    {"struct_get", F_VariableInstanceGet, 2, false},
    {"struct_get_from_hash", F_VariableInstanceGetFromHash, 2, false},
    {"struct_set", F_VariableInstanceSet, 3, false},
    {"struct_set_from_hash", F_VariableInstanceSetFromHash, 3, false},
    {"struct_get_names", F_VariableInstanceGetNames, 1, false},
    {"struct_names_count", F_VariableInstanceNamesCount, 1, false},
    {"struct_remove", F_VariableInstanceRemove, 2, false},
    {"struct_remove_from_hash", F_VariableInstanceRemoveFromHash, 2, false},
    {"struct_foreach", F_VariableInstanceForeach, 2, false},
    {"static_get", F_StaticGet, 1, false},
    {"static_set", F_StaticSet, 2, false},
    {"gc_collect", F_GCCollect, 0, false},
    {"gc_enable", F_GCEnable, 1, false},
    {"gc_is_enabled", F_GCIsEnabled, 0, false},
    {"gc_get_stats", F_GCGetStats, 0, false},
    {"gc_target_frame_time", F_GCTargetFrameTime, 1, false},
    {"gc_get_target_frame_time", F_GCGetTargetFrameTime, 1, false},
    {"clipboard_has_text", F_ClipboardHasText, 0, false},
    {"clipboard_set_text", F_ClipboardSetText, 1, false},
    {"clipboard_get_text", F_ClipboardGetText, 0, false},
    {"date_current_datetime", F_DateCurrentDateTime, 0, false},
    {"date_create_datetime", F_DateCreateDateTime, 6, false},
    {"date_valid_datetime", F_DateValidDateTime, 6, false},
    {"date_inc_year", F_DateIncYear, 2, false},
    {"date_inc_month", F_DateIncMonth, 2, false},
    {"date_inc_week", F_DateIncWeek, 2, false},
    {"date_inc_day", F_DateIncDay, 2, false},
    {"date_inc_hour", F_DateIncHour, 2, false},
    {"date_inc_minute", F_DateIncMinute, 2, false},
    {"date_inc_second", F_DateIncSecond, 2, false},
    {"date_get_year", F_DateGetYear, 1, false},
    {"date_get_month", F_DateGetMonth, 1, false},
    {"date_get_week", F_DateGetWeek, 1, false},
    {"date_get_day", F_DateGetDay, 1, false},
    {"date_get_hour", F_DateGetHour, 1, false},
    {"date_get_minute", F_DateGetMinute, 1, false},
    {"date_get_second", F_DateGetSecond, 1, false},
    {"date_get_weekday", F_DateGetWeekday, 1, false},
    {"date_get_day_of_year", F_DateGetDayOfYear, 1, false},
    {"date_get_hour_of_year", F_DateGetHourOfYear, 1, false},
    {"date_get_minute_of_year", F_DateGetMinuteOfYear, 1, false},
    {"date_get_second_of_year", F_DateGetSecondOfYear, 1, false},
    {"date_year_span", F_DateYearSpan, 2, false},
    {"date_month_span", F_DateMonthSpan, 2, false},
    {"date_week_span", F_DateWeekSpan, 2, false},
    {"date_day_span", F_DateDaySpan, 2, false},
    {"date_hour_span", F_DateHourSpan, 2, false},
    {"date_minute_span", F_DateMinuteSpan, 2, false},
    {"date_second_span", F_DateSecondSpan, 2, false},
    {"date_compare_datetime", F_DateCompareDateTime, 2, false},
    {"date_compare_date", F_DateCompareDate, 2, false},
    {"date_compare_time", F_DateCompareTime, 2, false},
    {"date_date_of", F_DateDateOf, 1, false},
    {"date_time_of", F_DateTimeOf, 1, false},
    {"date_datetime_string", F_DateDateTimeString, 1, false},
    {"date_date_string", F_DateDateString, 1, false},
    {"date_time_string", F_DateTimeString, 1, false},
    {"date_days_in_month", F_DateDaysInMonth, 1, false},
    {"date_days_in_year", F_DateDaysInYear, 1, false},
    {"date_leap_year", F_DateLeapYear, 1, false},
    {"date_is_today", F_DateIsToday, 1, false},
    {"date_set_timezone", F_DateSetTimezone, 1, false},
    {"date_get_timezone", F_DateGetTimezone, 0, false},
    {"game_set_speed", F_GameSetSpeed, 2, true},
    {"game_get_speed", F_GameGetSpeed, 2, true},
    {"extension_exists", F_ExtensionExists, 1, false},
    {"extension_get_version", F_ExtensionGetVersion, 1, false},
    {"extension_get_options", F_ExtensionGetOptions, 1, false},
    {"extension_get_option_count", F_ExtensionGetOptionCount, 1, false},
    {"extension_get_option_names", F_ExtensionGetOptionNames, 1, false},
    {"extension_get_option_value", F_ExtensionGetOptionValue, 2, false},
};
static_assert(std::size(kEventRows) + std::size(kExternalRows) + std::size(kMiscRows) == 115,
              "the misc table has 115 rows");

}  // namespace

void RegisterBuiltins(const BuiltinRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) Function_Add(rows[i].name, rows[i].function, rows[i].argc, rows[i].pure);
}

void InitMiscFunctions() {
    InitYogaFunctions();
    RegisterBuiltins(kEventRows, std::size(kEventRows));
    if (!g_SteamWorkshop) RegisterBuiltins(kExternalRows, std::size(kExternalRows));
    RegisterBuiltins(kMiscRows, std::size(kMiscRows));
}

void F_AlarmSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    CInstance* instance = SelfInstance(self, "alarm_set() can only be called from an instance\n");
    if (instance != nullptr) instance->SetTimer(ZubGetInt32(args, 0), ZubGetInt32(args, 1));
}

void F_AlarmGet(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    SetReal(result, 0.0);
    const CInstance* instance = SelfInstance(self, "alarm_get() can only be called from an instance\n");
    if (instance != nullptr) SetReal(result, instance->GetTimer(ZubGetInt32(args, 0)));
}

void F_GameSetSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const double value = ZubGetReal(args, 0);
    const int32_t type = ZubGetInt32(args, 1);
    if (value < 0.0) {
        ZubError("game_set_speed() - game time can't run backwards");
        return;
    }
    if (value == 0.0)
        g_GameTimer.SetFrameRate(0.0);
    else if (type == 1)
        g_GameTimer.SetFrameRate(1000000.0 / value);
    else if (type == 0)
        g_GameTimer.SetFrameRate(value);
}

void F_GameGetSpeed(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double rate = g_GameTimer.GetFPS();
    SetReal(result, ZubGetInt32(args, 0) == 0 ? rate : 1000000.0 / rate);
}

void F_ExtensionExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, 0.0);
    if (PackageArgument(argc, args, "extension_exists") >= 0) SetReal(result, 1.0);
}

void F_ExtensionGetVersion(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int package = PackageArgument(argc, args, "extension_get_version");
    if (argc == 1) Extension_GetVersion(package, result);
}

void F_ExtensionGetOptions(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int package = PackageArgument(argc, args, "extension_get_options");
    if (argc == 1) Extension_Option_GetOptions(package, result);
}

void F_ExtensionGetOptionCount(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int package = PackageArgument(argc, args, "extension_get_option_count");
    if (argc == 1) Extension_Option_GetCount(package, result);
}

void F_ExtensionGetOptionNames(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    const int package = PackageArgument(argc, args, "extension_get_option_names");
    if (argc == 1) Extension_Option_GetNames(package, result);
}

void F_ExtensionGetOptionValue(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc != 2) {
        ZubError("extension_get_option_value() - requires two arguments to be passed in");
        return;
    }
    const int package = Extension_FindName(ZubGetString(args, 0));
    Extension_Option_GetValue(package, ZubGetString(args, 1), result);
}

void F_WindowPostMessage(RValue&, CInstance*, CInstance*, int, RValue*) {}

void extOptGetRValue(RValue& result, const char* extension, const char* option) {
    const NameValues names(extension, option);
    FREE_RValue(&result);
    RValue args[2] = {names.extension, names.option};
    result.kind = VALUE_UNDEFINED;
    F_ExtensionGetOptionValue(result, nullptr, nullptr, 2, args);
}

char* extOptGetString(const char* extension, const char* option) {
    RValue value{};
    value.kind = VALUE_UNDEFINED;
    extOptGetRValue(value, extension, option);
    char* text = TextCopy(value);
    FREE_RValue(&value);
    return text;
}

double extOptGetReal(const char* extension, const char* option) {
    RValue value{};
    value.kind = VALUE_UNDEFINED;
    extOptGetRValue(value, extension, option);
    const double number = value.Kind() == VALUE_UNDEFINED ? 0.0 : REAL_RValue_Ex(&value);
    FREE_RValue(&value);
    return number;
}

void extGetVersionRValue(RValue& result, const char* extension) {
    const NameValues names(extension, nullptr);
    FREE_RValue(&result);
    RValue args[1] = {names.extension};
    result.kind = VALUE_UNDEFINED;
    F_ExtensionGetVersion(result, nullptr, nullptr, 1, args);
}

char* extGetVersion(const char* extension) {
    RValue value{};
    value.kind = VALUE_UNDEFINED;
    extGetVersionRValue(value, extension);
    char* text = TextCopy(value);
    FREE_RValue(&value);
    return text;
}
