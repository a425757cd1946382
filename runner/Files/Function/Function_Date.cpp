#include "Files/Function/Function_Date.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>

#include "Files/Code/Code_Conversion.h"
#include "Files/Code/Code_Error.h"
#include "Files/Code/Code_String.h"

uint8_t g_bLocalTime = 1;

namespace {

constexpr double kUnixEpochDay = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr int kMonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kInvalidTime = "invalid time";

int MonthLength(int month0, int year) {
    return month0 == 1 && is_leap_year(year) ? 29 : kMonthLengths[month0];
}

int DaysBeforeMonth(int month0, int year) {
    int days = 0;
    for (int m = 0; m < month0; ++m) days += MonthLength(m, year);
    return days;
}

double FromUnixSeconds(int64_t seconds) {
    return (static_cast<double>(seconds) + 0.5) / kSecondsPerDay + kUnixEpochDay;
}

// Unix seconds of d, truncated; false when d does not fit 64 bits.
bool ToUnixSeconds(double d, time_t& seconds) {
    const double value = (d - kUnixEpochDay) * kSecondsPerDay;
    if (!(std::fabs(value) < 9.2e18)) return false;
    seconds = static_cast<time_t>(static_cast<int64_t>(value));
    return true;
}

bool BreakDown(double d, struct tm& fields) {
    time_t seconds = 0;
    if (!ToUnixSeconds(d, seconds)) return false;
    return (g_bLocalTime ? localtime_r(&seconds, &fields) : gmtime_r(&seconds, &fields)) != nullptr;
}

time_t Compose(struct tm& fields) {
    fields.tm_isdst = -1;
    return g_bLocalTime ? mktime(&fields) : timegm(&fields);
}

void SetReal(RValue& result, double value) {
    result.val = value;
    result.flags = 0;
    result.kind = VALUE_REAL;
}

void SetString(RValue& result, const char* text) {
    ZubCreateString(&result, text);
}

// Breaks down args[0], applies the change and gives the recomposed value, or -1.
template <typename Change>
void Recompose(RValue& result, RValue* args, Change change) {
    struct tm fields{};
    if (!BreakDown(ZubGetReal(args, 0), fields)) return SetReal(result, -1.0);
    change(fields);
    SetReal(result, FromUnixSeconds(Compose(fields)));
}

void Increment(RValue& result, RValue* args, int tm::*field, int scale) {
    const int n = ZubGetInt32(args, 1);
    Recompose(result, args, [&](struct tm& fields) { fields.*field += n * scale; });
}

// The field chosen by read from the broken-down args[0], or failure.
template <typename Read>
void Field(RValue& result, RValue* args, Read read, double failure) {
    struct tm fields{};
    SetReal(result, BreakDown(ZubGetReal(args, 0), fields) ? static_cast<double>(read(fields)) : failure);
}

int64_t SecondOfYear(const struct tm& f) {
    return GetSecondOfYear(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
}

// Counted from 1; 0 for a year before year 0.
int DayOfYear(const struct tm& f) {
    const int year = f.tm_year + 1900;
    return year < 0 ? 0 : DaysBeforeMonth(f.tm_mon, year) + f.tm_mday;
}

void Span(RValue& result, RValue* args, double scale) {
    SetReal(result, std::fabs(ZubGetReal(args, 0) - ZubGetReal(args, 1)) * scale);
}

int Order(int64_t a, int64_t b) {
    if (a == b) return 0;
    return a > b ? 1 : -1;
}

// Seconds since midnight, or -1 when d cannot be broken down.
int64_t SecondOfDay(double d) {
    struct tm f{};
    if (!BreakDown(d, f)) return -1;
    return f.tm_sec + f.tm_min * 60 + f.tm_hour * 3600;
}

// "%c" and "%X" go through the wide formatter, then to multibyte.
void WideFormat(RValue& result, RValue* args, const wchar_t* format) {
    struct tm fields{};
    if (!BreakDown(ZubGetReal(args, 0), fields)) return SetString(result, kInvalidTime);
    wchar_t wide[1024];
    char text[1024];
    if (wcsftime(wide, 1024, format, &fields) == 0) wide[0] = L'\0';
    if (wcstombs(text, wide, sizeof text) == static_cast<size_t>(-1)) text[0] = '\0';
    text[sizeof text - 1] = '\0';
    SetString(result, text);
}

int YearOf(RValue* args, bool& ok) {
    struct tm fields{};
    ok = BreakDown(ZubGetReal(args, 0), fields);
    return fields.tm_year + 1900;
}

}  // namespace

struct tm CurrentTimeToTM() {
    const time_t now = time(nullptr);
    struct tm fields{};
    if (g_bLocalTime)
        localtime_r(&now, &fields);
    else
        gmtime_r(&now, &fields);
    return fields;
}

bool is_leap_year(int year) {
    return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0);
}

bool date_is_valid(int day, int month, int year) {
    if (year < 1970 || month < 1 || month > 12) return false;
    return day >= 1 && day <= MonthLength(month - 1, year);
}

int64_t GetSecondOfYear(int year, int month, int day, int hour, int minute, int second) {
    if (year < 0 || month < 1 || month > 12) return 0;
    const int64_t days = DaysBeforeMonth(month - 1, year) + day;
    return (days - 1) * 86400 + hour * 3600 + minute * 60 + second;
}

int64_t _zubtimegm(const struct tm& fields) {
    const int year = fields.tm_year + 1900;
    int64_t days = 0;
    for (int y = 1970; y < year; ++y) days += is_leap_year(y) ? 366 : 365;
    days += DaysBeforeMonth(fields.tm_mon, year) + fields.tm_mday - 1;
    return days * 86400 + fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
}

void F_DateCurrentDateTime(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, FromUnixSeconds(time(nullptr)));
}

void F_DateCreateDateTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    struct tm fields{};
    const int year = ZubGetInt32(args, 0);
    fields.tm_year = year < 1900 ? 0 : year - 1900;
    fields.tm_mon = ZubGetInt32(args, 1) - 1;
    fields.tm_mday = ZubGetInt32(args, 2);
    fields.tm_hour = ZubGetInt32(args, 3);
    fields.tm_min = ZubGetInt32(args, 4);
    fields.tm_sec = ZubGetInt32(args, 5);
    const time_t seconds = Compose(fields);
    if (seconds == -1) return ZubErrorC("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
    SetReal(result, FromUnixSeconds(seconds));
}

void F_DateValidDateTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int hour = ZubGetInt32(args, 3);
    const int minute = ZubGetInt32(args, 4);
    const int second = ZubGetInt32(args, 5);
    const bool valid = date_is_valid(ZubGetInt32(args, 2), ZubGetInt32(args, 1), ZubGetInt32(args, 0)) &&
                       hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
    SetReal(result, valid ? 1.0 : 0.0);
}

void F_DateIncYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Increment(result, args, &tm::tm_year, 1);
}

void F_DateIncMonth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Increment(result, args, &tm::tm_mon, 1);
}

void F_DateIncWeek(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Increment(result, args, &tm::tm_mday, 7);
}

void F_DateIncDay(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Increment(result, args, &tm::tm_mday, 1);
}

void F_DateIncHour(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Increment(result, args, &tm::tm_hour, 1);
}

void F_DateIncMinute(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Increment(result, args, &tm::tm_min, 1);
}

void F_DateIncSecond(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Increment(result, args, &tm::tm_sec, 1);
}

void F_DateGetYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return f.tm_year + 1900; }, -1.0);
}

void F_DateGetMonth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return f.tm_mon + 1; }, -1.0);
}

void F_DateGetWeek(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return (f.tm_yday + 1) / 7; }, -1.0);
}

void F_DateGetDay(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return f.tm_mday; }, -1.0);
}

void F_DateGetHour(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return f.tm_hour; }, -1.0);
}

void F_DateGetMinute(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return f.tm_min; }, -1.0);
}

void F_DateGetSecond(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return f.tm_sec; }, -1.0);
}

void F_DateGetWeekday(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return f.tm_wday; }, -1.0);
}

void F_DateGetDayOfYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return DayOfYear(f); }, 0.0);
}

void F_DateGetHourOfYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return SecondOfYear(f) / 3600; }, 0.0);
}

void F_DateGetMinuteOfYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return SecondOfYear(f) / 60; }, 0.0);
}

void F_DateGetSecondOfYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return SecondOfYear(f); }, 0.0);
}

void F_DateYearSpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Span(result, args, 0.0027378507871321013);
}

void F_DateMonthSpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Span(result, args, 0.03285420944558522);
}

void F_DateWeekSpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Span(result, args, 0.14285714285714285);
}

void F_DateDaySpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Span(result, args, 1.0);
}

void F_DateHourSpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Span(result, args, 24.0);
}

void F_DateMinuteSpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Span(result, args, 1440.0);
}

void F_DateSecondSpan(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Span(result, args, kSecondsPerDay);
}

void F_DateCompareDateTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double d1 = ZubGetReal(args, 0);
    const double d2 = ZubGetReal(args, 1);
    SetReal(result, d1 == d2 ? 0.0 : (d1 > d2 ? 1.0 : -1.0));
}

void F_DateCompareDate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetReal(result, Order(ZubGetInt32(args, 0), ZubGetInt32(args, 1)));
}

void F_DateCompareTime(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int64_t first = SecondOfDay(ZubGetReal(args, 0));
    SetReal(result, Order(first, SecondOfDay(ZubGetReal(args, 1))));
}

void F_DateDateOf(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Recompose(result, args, [](struct tm& f) { f.tm_hour = f.tm_min = f.tm_sec = 0; });
}

void F_DateTimeOf(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Recompose(result, args, [](struct tm& f) {
        f.tm_year = 70;
        f.tm_mon = 0;
        f.tm_mday = 1;
        f.tm_wday = 4;
        f.tm_yday = 0;
    });
}

void F_DateDateTimeString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    WideFormat(result, args, L"%c");
}

void F_DateTimeString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    WideFormat(result, args, L"%X");
}

void F_DateDateString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    struct tm fields{};
    if (!BreakDown(ZubGetReal(args, 0), fields)) return SetString(result, kInvalidTime);
    char text[1024];
    if (strftime(text, sizeof text, "%x", &fields) == 0) text[0] = '\0';
    SetString(result, text);
}

void F_DateDaysInMonth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Field(result, args, [](const struct tm& f) { return MonthLength(f.tm_mon, f.tm_year + 1900); }, 0.0);
}

void F_DateDaysInYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    bool ok = false;
    const int year = YearOf(args, ok);
    SetReal(result, ok && is_leap_year(year) ? 366.0 : 365.0);
}

void F_DateLeapYear(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    bool ok = false;
    const int year = YearOf(args, ok);
    SetReal(result, ok && is_leap_year(year) ? 1.0 : 0.0);
}

void F_DateIsToday(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    struct tm fields{};
    const struct tm now = CurrentTimeToTM();
    const bool today = BreakDown(ZubGetReal(args, 0), fields) && fields.tm_year == now.tm_year &&
                       fields.tm_mon == now.tm_mon && fields.tm_yday == now.tm_yday;
    SetReal(result, today ? 1.0 : 0.0);
}

void F_DateSetTimezone(RValue&, CInstance*, CInstance*, int, RValue* args) {
    g_bLocalTime = ZubGetInt32(args, 0) == 0 ? 1 : 0;
}

void F_DateGetTimezone(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetReal(result, g_bLocalTime ? 0.0 : 1.0);
}
