// The date built-ins under a pinned time zone (UTC, or Berlin in local mode)
// and the C.UTF-8 time locale.
#include <cmath>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Date.h"
#include "StringFixture.h"

namespace {

constexpr double kHalfSecond = 0.5 / 86400;
constexpr double kUnreadable = 1e300;

class Date : public StringFixture {
protected:
    void SetUp() override {
        StringFixture::SetUp();
        const char* zone = std::getenv("TZ");
        m_hadZone = zone != nullptr;
        if (m_hadZone) m_zone = zone;
        const char* locale = std::setlocale(LC_TIME, nullptr);
        m_locale = locale != nullptr ? locale : "C";
        std::setlocale(LC_TIME, "C.UTF-8");
        m_mode = g_bLocalTime;
        UseZone("UTC", 1);
    }

    void TearDown() override {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        std::setlocale(LC_TIME, m_locale.c_str());
        g_bLocalTime = m_mode;
        StringFixture::TearDown();
    }

    // Sets the process zone and the mode (0: local, else UTC) by the built-in.
    void UseZone(const char* zone, int mode) {
        setenv("TZ", zone, 1);
        tzset();
        Call(F_DateSetTimezone, {N(mode)});
    }

    double Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        return Real(F_DateCreateDateTime, {N(year), N(month), N(day), N(hour), N(minute), N(second)});
    }

    double Get(TRoutine routine, double d) { return Real(routine, {N(d)}); }

private:
    bool m_hadZone = false;
    std::string m_zone;
    std::string m_locale;
    uint8_t m_mode = 1;
};

TEST_F(Date, CreateCountsDaysFromTheEpochWithAHalfSecond) {
    const double epoch = Make(1970, 1, 1);
    EXPECT_DOUBLE_EQ(epoch, 25569 + kHalfSecond);
    EXPECT_EQ(Get(F_DateGetDay, epoch), 1);
    EXPECT_EQ(Get(F_DateGetYear, epoch), 1970);
    EXPECT_EQ(Get(F_DateGetWeekday, epoch), 4);
    EXPECT_DOUBLE_EQ(Make(2021, 13, 1), Make(2022, 1, 1));
    EXPECT_EQ(ErrorOf([&] { Make(1969, 12, 31, 23, 59, 59); }),
              "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
}

TEST_F(Date, StepsCarryIntoLargerFields) {
    const double jan31 = Make(2021, 1, 31);
    const double march3 = Real(F_DateIncMonth, {N(jan31), N(1)});
    EXPECT_EQ(Get(F_DateGetMonth, march3), 3);
    EXPECT_EQ(Get(F_DateGetDay, march3), 3);
    EXPECT_EQ(Get(F_DateGetDay, Real(F_DateIncMonth, {N(Make(2020, 1, 31)), N(1)})), 2);
    EXPECT_DOUBLE_EQ(Real(F_DateIncWeek, {N(jan31), N(2)}), Make(2021, 2, 14));
    EXPECT_DOUBLE_EQ(Real(F_DateIncYear, {N(jan31), N(-1)}), Make(2020, 1, 31));
    EXPECT_DOUBLE_EQ(Real(F_DateIncSecond, {N(jan31), N(3661)}), Make(2021, 1, 31, 1, 1, 1));
    EXPECT_EQ(Real(F_DateIncDay, {N(kUnreadable), N(1)}), -1);
}

TEST_F(Date, ValidDateTimeChecksEveryField) {
    struct Case {
        int year, month, day, hour, minute, second;
        double valid;
    };
    const Case cases[] = {
        {2024, 2, 29, 0, 0, 0, 1}, {2023, 2, 29, 0, 0, 0, 0},  {1969, 1, 1, 0, 0, 0, 0},  {2000, 1, 1, 24, 0, 0, 0},
        {2000, 2, 29, 0, 0, 0, 1}, {2100, 2, 29, 0, 0, 0, 0}, {2000, 13, 1, 0, 0, 0, 0}, {2000, 4, 31, 0, 0, 0, 0},
        {2000, 1, 0, 0, 0, 0, 0},  {2000, 1, 1, 23, 59, 59, 1}, {2000, 1, 1, 0, 60, 0, 0}, {2000, 1, 1, 0, 0, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Real(F_DateValidDateTime, {N(c.year), N(c.month), N(c.day), N(c.hour), N(c.minute), N(c.second)}),
                  c.valid)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":" << c.second;
}

TEST_F(Date, PositionsWithinTheYear) {
    EXPECT_EQ(Get(F_DateGetWeek, Make(2021, 1, 6)), 0);
    EXPECT_EQ(Get(F_DateGetWeek, Make(2021, 1, 7)), 1);
    EXPECT_EQ(Get(F_DateGetDayOfYear, Make(2021, 1, 1)), 1);
    EXPECT_EQ(Get(F_DateGetDayOfYear, Make(2024, 3, 1)), 61);
    EXPECT_EQ(Get(F_DateGetHourOfYear, Make(2021, 1, 1, 1, 30)), 1);
    EXPECT_EQ(Get(F_DateGetMinuteOfYear, Make(2021, 1, 2, 0, 1)), 1441);
    EXPECT_EQ(Get(F_DateGetSecondOfYear, Make(2021, 1, 1, 0, 0, 5)), 5);
    EXPECT_EQ(Get(F_DateDaysInMonth, Make(2024, 2, 10)), 29);
    EXPECT_EQ(Get(F_DateDaysInYear, Make(2024, 2, 10)), 366);
    EXPECT_EQ(Get(F_DateLeapYear, Make(2100, 2, 10)), 0);
}

TEST_F(Date, UnreadableValuesGiveTheFailureAnswers) {
    const std::pair<TRoutine, double> cases[] = {
        {F_DateGetYear, -1},     {F_DateGetMonth, -1},    {F_DateGetWeek, -1},     {F_DateGetWeekday, -1},
        {F_DateGetDayOfYear, 0}, {F_DateGetSecondOfYear, 0}, {F_DateDaysInMonth, 0}, {F_DateDaysInYear, 365},
        {F_DateLeapYear, 0},     {F_DateDateOf, -1},      {F_DateTimeOf, -1},      {F_DateIsToday, 0},
    };
    for (const auto& [routine, answer] : cases) EXPECT_EQ(Get(routine, kUnreadable), answer);
    EXPECT_EQ(Get(F_DateGetYear, NAN), -1);
    EXPECT_EQ(Text(F_DateDateTimeString, {N(kUnreadable)}), "invalid time");
    EXPECT_EQ(Text(F_DateDateString, {N(kUnreadable)}), "invalid time");
}

TEST_F(Date, SpansAndComparisons) {
    const double a = Make(2021, 5, 1, 8);
    EXPECT_DOUBLE_EQ(Real(F_DateYearSpan, {N(a), N(a + 365.25)}), 1);
    EXPECT_DOUBLE_EQ(Real(F_DateHourSpan, {N(a + 0.5), N(a)}), 12);
    EXPECT_DOUBLE_EQ(Real(F_DateSecondSpan, {N(a), N(a + 1)}), 86400);
    const double later = Make(2021, 5, 1, 20);
    EXPECT_EQ(Real(F_DateCompareDate, {N(a), N(later)}), 0);
    EXPECT_EQ(Real(F_DateCompareDate, {N(a), N(a + 1)}), -1);
    EXPECT_EQ(Real(F_DateCompareDateTime, {N(later), N(a)}), 1);
    EXPECT_EQ(Real(F_DateCompareDateTime, {N(NAN), N(a)}), -1);
    EXPECT_EQ(Real(F_DateCompareTime, {N(a + 3), N(later)}), -1);
    EXPECT_EQ(Real(F_DateCompareTime, {N(a + 3), N(a)}), 0);
}

TEST_F(Date, DateOfAndTimeOfSplitTheValue) {
    const double d = Make(2021, 5, 1, 8, 30);
    EXPECT_DOUBLE_EQ(Get(F_DateDateOf, d), Make(2021, 5, 1));
    EXPECT_DOUBLE_EQ(Get(F_DateTimeOf, d), Make(1970, 1, 1, 8, 30));
    EXPECT_EQ(Get(F_DateIsToday, Real(F_DateCurrentDateTime, {})), 1);
    EXPECT_EQ(Get(F_DateIsToday, d), 0);
}

TEST_F(Date, StringsFollowTheTimeLocale) {
    const double d = Make(1970, 1, 1, 13, 4, 5);
    EXPECT_EQ(Text(F_DateDateTimeString, {N(d)}), "Thu Jan  1 13:04:05 1970");
    EXPECT_EQ(Text(F_DateDateString, {N(d)}), "01/01/70");
    EXPECT_EQ(Text(F_DateTimeString, {N(d)}), "13:04:05");
}

TEST_F(Date, ModeSwitchesBetweenLocalAndUtc) {
    EXPECT_EQ(Real(F_DateGetTimezone, {}), 1);
    Call(F_DateSetTimezone, {N(0)});
    EXPECT_EQ(Real(F_DateGetTimezone, {}), 0);
    Call(F_DateSetTimezone, {N(5)});
    EXPECT_EQ(Real(F_DateGetTimezone, {}), 1);
}

TEST_F(Date, LocalModeUsesTheProcessZone) {
    if (access("/usr/share/zoneinfo/Europe/Berlin", R_OK) != 0) GTEST_SKIP() << "no time zone database";
    UseZone("Europe/Berlin", 0);
    const double summer = Make(2021, 7, 1, 12);
    const double winter = Make(2021, 1, 1, 12);
    EXPECT_EQ(Get(F_DateGetHour, summer), 12);
    EXPECT_DOUBLE_EQ(Real(F_DateIncMonth, {N(winter), N(6)}), summer);
    Call(F_DateSetTimezone, {N(1)});
    EXPECT_EQ(Get(F_DateGetHour, summer), 10);
    EXPECT_EQ(Get(F_DateGetHour, winter), 11);
    EXPECT_EQ(CurrentTimeToTM().tm_gmtoff, 0);
}

TEST(DateHelpers, CalendarArithmeticWithoutTheLibrary) {
    struct tm fields{};
    fields.tm_year = 124;
    fields.tm_mon = 2;
    fields.tm_mday = 1;
    fields.tm_hour = 7;
    fields.tm_sec = 9;
    struct tm copy = fields;
    EXPECT_EQ(_zubtimegm(fields), static_cast<int64_t>(timegm(&copy)));
    EXPECT_EQ(GetSecondOfYear(2024, 3, 1, 0, 0, 1), (31 + 29) * 86400 + 1);
    EXPECT_EQ(GetSecondOfYear(-1, 3, 1, 0, 0, 1), 0);
    EXPECT_TRUE(is_leap_year(2000));
    EXPECT_FALSE(is_leap_year(1900));
    EXPECT_FALSE(date_is_valid(29, 2, 2023));
}

}  // namespace
