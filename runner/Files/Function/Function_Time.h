// The time source registry and the built-ins over it: time_source_*,
// time_seconds_to_bpm, time_bpm_to_seconds, call_later and call_cancel.
#pragma once

#include <cstdint>

#include "Files/Code/RValue.h"
#include "Files/Time/Time_Source.h"

struct CInstance;

// Reference type of time source handles.
constexpr uint32_t REF_TIME_SOURCE = 0x8000005;

// Creates the roots and the registry (only what is missing); deletes them.
void INITIALIZE_Time_Main();
void FINALIZE_Time_Main();

// The source registered under the id, or null.
CTimeSource* TimeSource_Find(int id);

// Operations behind the built-ins; lookups that fail print the index message.
int TimeSource_Create(int parentId, const TimeSourceConfig& config);
void TimeSource_Destroy(int id);
void TimeSource_DestroyTree(int id);
void TimeSource_Start(int id);
void TimeSource_Stop(int id);
void TimeSource_Pause(int id);
void TimeSource_Resume(int id);
void TimeSource_Reset(int id);
void TimeSource_Reconfigure(int id, const TimeSourceConfig& config);
double TimeSource_GetPeriod(int id);
int64_t TimeSource_GetRepsCompleted(int id);
int64_t TimeSource_GetRepsRemaining(int id);
int TimeSource_GetUnits(int id);
double TimeSource_GetTimeRemaining(int id);
int TimeSource_GetState(int id);
int TimeSource_GetParent(int id);
const std::vector<CTimeSource*>* TimeSource_GetChildren(int id);
bool TimeSource_Exists(int id);
double Time_SecondsToBPM(double seconds);
double Time_BPMToSeconds(double bpm);
int CallLater(int units, const RValue& callback, bool loop, double period);
void CallCancel(int id);
int CountTimeSources();

// Registers the built-ins in their fixed order.
void InitTimeFunctions();

void F_TimeSourceCreate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceDestroy(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceStart(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceStop(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourcePause(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceResume(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceReset(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceReconfigure(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceGetPeriod(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceGetRepsCompleted(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceGetRepsRemaining(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceGetUnits(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceGetTimeRemaining(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceGetState(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceGetParent(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceGetChildren(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSourceExists(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeSecondsToBPM(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_TimeBPMToSeconds(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CallLater(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_CallCancel(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
