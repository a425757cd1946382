// Date-time values (days since 30 December 1899, the fraction being the time
// of day) and the date_ built-ins over the C library's calendar conversions.
#pragma once

#include <cstdint>
#include <ctime>

#include "Files/Code/RValue.h"

struct CInstance;

// 1: local time (the start value), 0: UTC.
extern uint8_t g_bLocalTime;

// The calendar fields of now in the current time-zone mode.
struct tm CurrentTimeToTM();
bool is_leap_year(int year);
// Whether day/month (1 to 12)/year name a day from 1970 on.
bool date_is_valid(int day, int month, int year);
// Seconds since 1 January 00:00:00 of the year; 0 for a negative year.
int64_t GetSecondOfYear(int year, int month, int day, int hour, int minute, int second);
// Unix seconds of UTC calendar fields, without the C library.
int64_t _zubtimegm(const struct tm& fields);

void F_DateCurrentDateTime(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateCreateDateTime(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateValidDateTime(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateIncYear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateIncMonth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateIncWeek(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateIncDay(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateIncHour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateIncMinute(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateIncSecond(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetYear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetMonth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetWeek(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetDay(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetHour(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetMinute(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetSecond(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetWeekday(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetDayOfYear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetHourOfYear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetMinuteOfYear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetSecondOfYear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateYearSpan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateMonthSpan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateWeekSpan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateDaySpan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateHourSpan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateMinuteSpan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateSecondSpan(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateCompareDateTime(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateCompareDate(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateCompareTime(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateDateOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateTimeOf(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateDateTimeString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateDateString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateTimeString(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateDaysInMonth(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateDaysInYear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateLeapYear(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateIsToday(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateSetTimezone(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
void F_DateGetTimezone(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
