#include "Files/Function/Function_Time.h"

#include <limits>
#include <unordered_map>

#include "Files/Code/Code_Array.h"
#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_Function.h"

namespace {

std::unordered_map<int, CTimeSource*>* g_pTimeSourceRegistry = nullptr;

constexpr const char* kIndexMessage = "Error: Index %d does not correspond to an existing time source\n";
constexpr const char* kNoHiddenRoot = "Error: Failed to find the self-destructing time source parent\n";
constexpr const char* kCreateFailed = "Error: Failed to create the time source\n";
constexpr const char* kBuiltInDestroy = "Error: Cannot destroy a built-in time source\n";
constexpr const char* kStateless = "Error: Cannot change the state of a stateless built-in time source\n";
constexpr const char* kBuiltInStop = "Error: Cannot stop a built-in time source\n";
constexpr const char* kBuiltInReset = "Error: Cannot reset a built-in time source\n";

bool IsConfigurable(const CTimeSource* source) {
    return source->GetType() == TS_KIND_CONFIGURABLE || source->GetType() == TS_KIND_SELF_DESTRUCTING;
}

// The registered source, or null after the index message.
CTimeSource* Lookup(int id) {
    CTimeSource* source = TimeSource_Find(id);
    if (source == nullptr) dbg_csol.Output(kIndexMessage, id);
    return source;
}

CConfigurableTimeSource* LookupConfigurable(int id, const char* rootMessage) {
    CTimeSource* source = Lookup(id);
    if (source == nullptr) return nullptr;
    if (!IsConfigurable(source)) {
        dbg_csol.Output("%s", rootMessage);
        return nullptr;
    }
    return static_cast<CConfigurableTimeSource*>(source);
}

// Kinds 1 and 2: the game root and sources made by time_source_create.
CStatefulTimeSource* LookupStateful(int id) {
    CTimeSource* source = Lookup(id);
    if (source == nullptr) return nullptr;
    if (source->GetType() != TS_KIND_STATEFUL_ROOT && source->GetType() != TS_KIND_CONFIGURABLE) {
        dbg_csol.Output("%s", kStateless);
        return nullptr;
    }
    return static_cast<CStatefulTimeSource*>(source);
}

// The configurable source for a getter, or null (no message for roots).
CConfigurableTimeSource* GetterSource(int id) {
    CTimeSource* source = Lookup(id);
    return source != nullptr && IsConfigurable(source) ? static_cast<CConfigurableTimeSource*>(source) : nullptr;
}

void Unregister(CTimeSource* source) {
    if (source->GetId() > 1) g_pTimeSourceRegistry->erase(source->GetId());
    for (CTimeSource* child : source->GetChildren()) Unregister(child);
}

// A source whose callback runs is marked; otherwise its parent deletes it now.
void DestroyOrMark(CConfigurableTimeSource* source) {
    if (source->IsLocked())
        source->MarkForDestruction(false);
    else
        source->GetParent()->Destroy(source);
}

void SetReal(RValue& result, double value) {
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void SetUndefined(RValue& result) {
    result.ptr = nullptr;
    result.flags = 0;
    result.kind = VALUE_UNDEFINED;
}

void SetHandle(RValue& result, int id) {
    result.v64 = static_cast<int64_t>((static_cast<uint64_t>(REF_TIME_SOURCE) << 32) | static_cast<uint32_t>(id));
    result.flags = 0;
    result.kind = VALUE_REF;
}

void SetRealOrUndefined(RValue& result, double value) {
    if (value == -1.0)
        SetUndefined(result);
    else
        SetReal(result, value);
}

int SourceArg(const RValue* args) { return ZubGetRef(args, 0, REF_TIME_SOURCE, nullptr, true); }

// Settings from (…, period, units, callback [, arguments [, repetitions [, expiry type]]]).
TimeSourceConfig ConfigFromArgs(int argc, RValue* args) {
    TimeSourceConfig config;
    config.period = ZubGetReal(args, 1);
    config.units = ZubGetInt32(args, 2);
    config.callback = &args[3];
    if (argc > 4) config.arguments = &args[4];
    if (argc > 5) config.repetitions = ZubGetInt64(args, 5);
    if (argc > 6) config.expiryType = ZubGetInt32(args, 6);
    return config;
}

bool CheckSettingsCount(int argc, const char* name) {
    if (argc >= 4 && argc <= 7) return true;
    ZubError("%s: 4-7 arguments are required", name);
    return false;
}

}  // namespace

void INITIALIZE_Time_Main() {
    if (g_pGlobalTimeSource == nullptr) g_pGlobalTimeSource = new CTimeSource(0);
    if (g_pGameTimeSource == nullptr) g_pGameTimeSource = new CStatefulTimeSource(1);
    if (g_pSDTimeSourceParent == nullptr) g_pSDTimeSourceParent = new CTimeSource(2);
    if (g_pTimeSourceRegistry == nullptr) {
        g_pTimeSourceRegistry = new std::unordered_map<int, CTimeSource*>();
        g_pTimeSourceRegistry->max_load_factor(1.0f);
        (*g_pTimeSourceRegistry)[0] = g_pGlobalTimeSource;
        (*g_pTimeSourceRegistry)[1] = g_pGameTimeSource;
    }
}

void FINALIZE_Time_Main() {
    delete g_pGlobalTimeSource;
    delete g_pGameTimeSource;
    delete g_pSDTimeSourceParent;
    delete g_pTimeSourceRegistry;
    g_pGlobalTimeSource = nullptr;
    g_pGameTimeSource = nullptr;
    g_pSDTimeSourceParent = nullptr;
    g_pTimeSourceRegistry = nullptr;
    // A restarted engine numbers its sources from the roots again.
    CTimeSource::idCtr = 0;
}

CTimeSource* TimeSource_Find(int id) {
    if (g_pTimeSourceRegistry == nullptr) return nullptr;
    auto it = g_pTimeSourceRegistry->find(id);
    return it == g_pTimeSourceRegistry->end() ? nullptr : it->second;
}

int TimeSource_Create(int parentId, const TimeSourceConfig& config) {
    CTimeSource* parent = Lookup(parentId);
    if (parent == nullptr) return -1;
    CConfigurableTimeSource* source = parent->AddChild(config);
    if (source == nullptr) {
        dbg_csol.Output("%s", kCreateFailed);
        return -1;
    }
    (*g_pTimeSourceRegistry)[source->GetId()] = source;
    return source->GetId();
}

void TimeSource_Destroy(int id) {
    CTimeSource* source = Lookup(id);
    if (source == nullptr) return;
    if (!IsConfigurable(source)) {
        dbg_csol.Output("%s", kBuiltInDestroy);
        return;
    }
    if (source->GetNumChildren() > 0) {
        dbg_csol.Output("Error: Cannot destroy the time source (index %d) until its children have been destroyed\n", id);
        return;
    }
    g_pTimeSourceRegistry->erase(id);
    DestroyOrMark(static_cast<CConfigurableTimeSource*>(source));
}

void TimeSource_DestroyTree(int id) {
    CTimeSource* source = Lookup(id);
    if (source == nullptr) return;
    Unregister(source);
    if (source->FindLockedSource() != nullptr)
        source->MarkForDestruction(true);
    else
        source->GetDestroyingSource()->Destroy(source);
}

void TimeSource_Start(int id) {
    if (CStatefulTimeSource* source = LookupStateful(id)) source->Start();
}

void TimeSource_Pause(int id) {
    if (CStatefulTimeSource* source = LookupStateful(id)) source->Pause();
}

void TimeSource_Resume(int id) {
    if (CStatefulTimeSource* source = LookupStateful(id)) source->Resume();
}

void TimeSource_Stop(int id) {
    if (CConfigurableTimeSource* source = LookupConfigurable(id, kBuiltInStop)) source->Stop();
}

void TimeSource_Reset(int id) {
    if (CConfigurableTimeSource* source = LookupConfigurable(id, kBuiltInReset)) source->Reset();
}

void TimeSource_Reconfigure(int id, const TimeSourceConfig& config) {
    if (CConfigurableTimeSource* source = LookupConfigurable(id, kBuiltInReset)) source->Reconfigure(config);
}

double TimeSource_GetPeriod(int id) {
    const CConfigurableTimeSource* source = GetterSource(id);
    return source != nullptr ? source->GetPeriod() : -1.0;
}

int64_t TimeSource_GetRepsCompleted(int id) {
    const CConfigurableTimeSource* source = GetterSource(id);
    return source != nullptr ? source->GetRepsCompleted() : -1;
}

int64_t TimeSource_GetRepsRemaining(int id) {
    const CConfigurableTimeSource* source = GetterSource(id);
    return source != nullptr ? source->GetRepsRemaining() : -1;
}

int TimeSource_GetUnits(int id) {
    const CConfigurableTimeSource* source = GetterSource(id);
    return source != nullptr ? source->GetUnits() : -1;
}

double TimeSource_GetTimeRemaining(int id) {
    const CConfigurableTimeSource* source = GetterSource(id);
    return source != nullptr ? source->GetTimeRemaining() : -1.0;
}

int TimeSource_GetState(int id) {
    const CTimeSource* source = Lookup(id);
    if (source == nullptr) return -1;
    if (source->GetType() != TS_KIND_STATEFUL_ROOT && source->GetType() != TS_KIND_CONFIGURABLE) return -1;
    return static_cast<const CStatefulTimeSource*>(source)->GetState();
}

int TimeSource_GetParent(int id) {
    const CConfigurableTimeSource* source = GetterSource(id);
    return source != nullptr ? source->GetParent()->GetId() : -1;
}

const std::vector<CTimeSource*>* TimeSource_GetChildren(int id) {
    const CTimeSource* source = Lookup(id);
    return source != nullptr ? &source->GetChildren() : nullptr;
}

bool TimeSource_Exists(int id) { return TimeSource_Find(id) != nullptr; }

double Time_SecondsToBPM(double seconds) {
    return seconds > 0.0 ? 60.0 / seconds : std::numeric_limits<double>::infinity();
}

double Time_BPMToSeconds(double bpm) { return bpm > 0.0 ? 60.0 / bpm : std::numeric_limits<double>::infinity(); }

int CallLater(int units, const RValue& callback, bool loop, double period) {
    if (g_pSDTimeSourceParent == nullptr) {
        dbg_csol.Output("%s", kNoHiddenRoot);
        return -1;
    }
    CSelfDestructingTimeSource* source = g_pSDTimeSourceParent->AddChild(period, units, callback, loop);
    if (source == nullptr) {
        dbg_csol.Output("%s", kCreateFailed);
        return -1;
    }
    return source->GetId();
}

void CallCancel(int id) {
    if (g_pSDTimeSourceParent == nullptr) {
        dbg_csol.Output("%s", kNoHiddenRoot);
        return;
    }
    CTimeSource* source = g_pSDTimeSourceParent->FindSourceWithId(id);
    if (source == nullptr) {
        dbg_csol.Output(kIndexMessage, id);
        return;
    }
    if (!IsConfigurable(source)) {
        dbg_csol.Output("%s", kBuiltInDestroy);
        return;
    }
    DestroyOrMark(static_cast<CConfigurableTimeSource*>(source));
}

int CountTimeSources() {
    const int timers = g_pSDTimeSourceParent != nullptr ? g_pSDTimeSourceParent->GetNumChildren() : 0;
    const int registered = g_pTimeSourceRegistry != nullptr ? static_cast<int>(g_pTimeSourceRegistry->size()) : 0;
    return timers + registered - 2;
}

void F_TimeSourceCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1.0);
    if (!CheckSettingsCount(argc, "time_source_create")) return;
    const int id = TimeSource_Create(SourceArg(args), ConfigFromArgs(argc, args));
    if (id >= 0) SetHandle(result, id);
}

void F_TimeSourceDestroy(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    const int id = SourceArg(args);
    if (argc > 1 && ZubGetBool(args, 1))
        TimeSource_DestroyTree(id);
    else
        TimeSource_Destroy(id);
}

void F_TimeSourceStart(RValue&, CInstance*, CInstance*, int, RValue* args) { TimeSource_Start(SourceArg(args)); }
void F_TimeSourceStop(RValue&, CInstance*, CInstance*, int, RValue* args) { TimeSource_Stop(SourceArg(args)); }
void F_TimeSourcePause(RValue&, CInstance*, CInstance*, int, RValue* args) { TimeSource_Pause(SourceArg(args)); }
void F_TimeSourceResume(RValue&, CInstance*, CInstance*, int, RValue* args) { TimeSource_Resume(SourceArg(args)); }
void F_TimeSourceReset(RValue&, CInstance*, CInstance*, int, RValue* args) { TimeSource_Reset(SourceArg(args)); }

void F_TimeSourceReconfigure(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    if (!CheckSettingsCount(argc, "time_source_reconfigure")) return;
    TimeSource_Reconfigure(SourceArg(args), ConfigFromArgs(argc, args));
}

void F_TimeSourceGetPeriod(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetRealOrUndefined(result, TimeSource_GetPeriod(SourceArg(args)));
}

void F_TimeSourceGetRepsCompleted(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetRealOrUndefined(result, static_cast<double>(TimeSource_GetRepsCompleted(SourceArg(args))));
}

void F_TimeSourceGetRepsRemaining(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetRealOrUndefined(result, static_cast<double>(TimeSource_GetRepsRemaining(SourceArg(args))));
}

void F_TimeSourceGetUnits(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetRealOrUndefined(result, TimeSource_GetUnits(SourceArg(args)));
}

void F_TimeSourceGetTimeRemaining(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetRealOrUndefined(result, TimeSource_GetTimeRemaining(SourceArg(args)));
}

void F_TimeSourceGetState(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetRealOrUndefined(result, TimeSource_GetState(SourceArg(args)));
}

void F_TimeSourceGetParent(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetRealOrUndefined(result, TimeSource_GetParent(SourceArg(args)));
}

void F_TimeSourceGetChildren(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const std::vector<CTimeSource*>* children = TimeSource_GetChildren(SourceArg(args));
    if (children == nullptr) return;
    CreateArray(&result, 0);
    for (const CTimeSource* child : *children) {
        RValue id{};
        SetReal(id, child->GetId());
        AddRValueToArray(&result, &id);
    }
}

void F_TimeSourceExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int id = ZubGetRef(args, 0, REF_TIME_SOURCE, nullptr, true, true);
    result.val = TimeSource_Exists(id) ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = VALUE_BOOL;
}

void F_TimeSecondsToBPM(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, Time_SecondsToBPM(ZubGetReal(args, 0)));
}

void F_TimeBPMToSeconds(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, Time_BPMToSeconds(ZubGetReal(args, 0)));
}

void F_CallLater(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    SetReal(result, -1.0);
    if (argc < 3) return;
    const bool loop = argc > 3 && ZubGetBool(args, 3);
    const int id = CallLater(ZubGetInt32(args, 1), args[2], loop, ZubGetReal(args, 0));
    if (id >= 0) SetHandle(result, id);
}

void F_CallCancel(RValue&, CInstance*, CInstance*, int, RValue* args) { CallCancel(SourceArg(args)); }

void InitTimeFunctions() {
    Function_Add("time_source_create", F_TimeSourceCreate, -1, false);
    Function_Add("time_source_destroy", F_TimeSourceDestroy, -1, false);
    Function_Add("time_source_start", F_TimeSourceStart, 1, false);
    Function_Add("time_source_stop", F_TimeSourceStop, 1, false);
    Function_Add("time_source_pause", F_TimeSourcePause, 1, false);
    Function_Add("time_source_resume", F_TimeSourceResume, 1, false);
    Function_Add("time_source_reset", F_TimeSourceReset, 1, false);
    Function_Add("time_source_reconfigure", F_TimeSourceReconfigure, -1, false);
    Function_Add("time_source_get_period", F_TimeSourceGetPeriod, 1, false);
    Function_Add("time_source_get_reps_completed", F_TimeSourceGetRepsCompleted, 1, false);
    Function_Add("time_source_get_reps_remaining", F_TimeSourceGetRepsRemaining, 1, false);
    Function_Add("time_source_get_units", F_TimeSourceGetUnits, 1, false);
    Function_Add("time_source_get_time_remaining", F_TimeSourceGetTimeRemaining, 1, false);
    Function_Add("time_source_get_state", F_TimeSourceGetState, 1, false);
    Function_Add("time_source_get_parent", F_TimeSourceGetParent, 1, false);
    Function_Add("time_source_get_children", F_TimeSourceGetChildren, 1, false);
    Function_Add("time_source_exists", F_TimeSourceExists, 1, false);
    Function_Add("time_seconds_to_bpm", F_TimeSecondsToBPM, 1, false);
    Function_Add("time_bpm_to_seconds", F_TimeBPMToSeconds, 1, false);
    Function_Add("call_later", F_CallLater, -1, false);
    Function_Add("call_cancel", F_CallCancel, 1, false);
}
