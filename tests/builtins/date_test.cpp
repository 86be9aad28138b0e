#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/builtins/date_builtins.h"
#include "tests/builtins/builtin_fixture.h"
#include "tests/support/error_capture.h"

namespace {

const char* const kEarlyDateError = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";

class DateBuiltins : public ::testing::Test {
protected:
    void SetUp() override { Call("date_set_timezone", {1}); }
    void TearDown() override { Call("date_set_timezone", {0}); }

    static Val Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return Call("date_create_datetime", {y, mo, d, h, mi, s});
    }

    struct Parts {
        int y, mo, d, h, mi, s;
        bool operator==(const Parts&) const = default;
    };
    static Parts Split(const Val& v)
    {
        auto get = [&v](const char* name) { return static_cast<int>(Call(name, {v}).Real()); };
        return {get("date_get_year"), get("date_get_month"), get("date_get_day"),
                get("date_get_hour"), get("date_get_minute"), get("date_get_second")};
    }
};

TEST_F(DateBuiltins, EpochAndTimezoneSwitch)
{
    EXPECT_EQ(Call("date_get_timezone").Real(), 1.0);
    Val epoch = Make(1970, 1, 1);
    EXPECT_EQ(epoch.Real(), 25569 + 0.5 / 86400);
    EXPECT_EQ(Call("date_get_year", {epoch}).Real(), 1970.0);
    EXPECT_EQ(Call("date_get_weekday", {epoch}).Real(), 4.0);  // a Thursday
    Val nextDay = Call("date_inc_day", {epoch, 1});
    EXPECT_EQ(nextDay.Real(), Make(1970, 1, 2).Real());
    EXPECT_EQ(Call("date_create_date", {2017, 3, 4}).Real(), Make(2017, 3, 4).Real());
}

TEST_F(DateBuiltins, ShiftsAcrossMonthAndYearEnds)
{
    struct Case {
        const char* name;
        Parts from;
        int n;
        Parts to;
    } cases[] = {
        {"date_inc_month", {2017, 1, 31, 0, 0, 0}, 1, {2017, 3, 3, 0, 0, 0}},
        {"date_inc_month", {2016, 1, 31, 0, 0, 0}, 1, {2016, 3, 2, 0, 0, 0}},
        {"date_inc_month", {2019, 11, 30, 8, 0, 0}, 2, {2020, 1, 30, 8, 0, 0}},
        {"date_inc_month", {2020, 3, 15, 0, 0, 0}, -3, {2019, 12, 15, 0, 0, 0}},
        {"date_inc_year", {2016, 2, 29, 0, 0, 0}, 1, {2017, 3, 1, 0, 0, 0}},
        {"date_inc_week", {2015, 12, 28, 0, 0, 0}, 1, {2016, 1, 4, 0, 0, 0}},
        {"date_inc_day", {2016, 12, 31, 23, 0, 0}, 1, {2017, 1, 1, 23, 0, 0}},
        {"date_inc_day", {2016, 3, 1, 0, 0, 0}, -1, {2016, 2, 29, 0, 0, 0}},
        {"date_inc_hour", {2016, 12, 31, 23, 0, 0}, 1, {2017, 1, 1, 0, 0, 0}},
        {"date_inc_minute", {2016, 3, 1, 0, 0, 0}, -1, {2016, 2, 29, 23, 59, 0}},
        {"date_inc_second", {2018, 6, 30, 23, 59, 59}, 1, {2018, 7, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Val from = Make(c.from.y, c.from.mo, c.from.d, c.from.h, c.from.mi, c.from.s);
        Val to = Call(c.name, {from, c.n});
        EXPECT_EQ(Split(to), c.to) << c.name << " " << c.from.y << "-" << c.from.mo << "-" << c.from.d;
    }
}

TEST_F(DateBuiltins, CountsWithinTheYear)
{
    struct Case {
        const char* name;
        Parts at;
        double expected;
    } cases[] = {
        {"date_get_day_of_year", {2017, 1, 1, 0, 0, 0}, 1},
        {"date_get_day_of_year", {2016, 12, 31, 23, 59, 59}, 366},
        {"date_get_day_of_year", {2017, 12, 31, 0, 0, 0}, 365},
        {"date_get_week", {2017, 1, 7, 0, 0, 0}, 0},
        {"date_get_week", {2017, 1, 8, 0, 0, 0}, 1},
        {"date_get_hour_of_year", {2017, 1, 2, 5, 30, 0}, 29},
        {"date_get_minute_of_year", {2017, 1, 1, 1, 2, 0}, 62},
        {"date_get_second_of_year", {2017, 1, 1, 0, 1, 9}, 69},
        {"date_get_second_of_year", {2016, 3, 1, 0, 0, 0}, 60 * 86400},
        {"date_days_in_month", {2016, 2, 10, 0, 0, 0}, 29},
        {"date_days_in_month", {2017, 2, 10, 0, 0, 0}, 28},
        {"date_days_in_month", {2017, 12, 31, 0, 0, 0}, 31},
        {"date_days_in_year", {2016, 6, 1, 0, 0, 0}, 366},
        {"date_days_in_year", {2100, 6, 1, 0, 0, 0}, 365},
        {"date_leap_year", {2000, 6, 1, 0, 0, 0}, 1},
        {"date_leap_year", {2100, 6, 1, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Val v = Make(c.at.y, c.at.mo, c.at.d, c.at.h, c.at.mi, c.at.s);
        EXPECT_EQ(Call(c.name, {v}).Real(), c.expected) << c.name << " " << c.at.y << "-" << c.at.mo << "-" << c.at.d;
    }
}

TEST_F(DateBuiltins, ValidityComparisonsAndSpans)
{
    struct Case {
        const char* name;
        std::vector<double> args;
        double expected;
    } cases[] = {
        {"date_valid_date", {2016, 2, 29}, 1}, {"date_valid_date", {2017, 2, 29}, 0},
        {"date_valid_date", {1969, 12, 31}, 0}, {"date_valid_date", {2017, 13, 1}, 0},
        {"date_valid_date", {2017, 4, 31}, 0}, {"date_valid_time", {23, 59, 59}, 1},
        {"date_valid_time", {0, 60, 0}, 0}, {"date_valid_time", {-1, 0, 0}, 0},
        {"date_compare_date", {43000.9, 43000.1}, 0}, {"date_compare_time", {43000.9, 43000.1}, 1},
        {"date_compare_datetime", {1, 2}, -1}, {"date_compare_datetime", {2, 2}, 0},
        {"date_compare_date", {43001.1, 43000.9}, 1},
        {"date_date_of", {43000.9}, 43000}, {"date_time_of", {43000.25}, 0.25},
        // Past an int32 the truncation gives the most negative int, as the processor's.
        {"date_date_of", {3e9}, -2147483648.0}, {"date_date_of", {-43000.9}, -43000},
        {"date_day_span", {10, 12.5}, 2.5}, {"date_hour_span", {1, 1.5}, 12}, {"date_week_span", {0, 14}, 2},
        {"date_minute_span", {2, 1}, 1440}, {"date_second_span", {0, 1}, 86400},
    };
    for (const Case& c : cases) {
        const std::vector<double>& a = c.args;
        Val r = a.size() == 1   ? Call(c.name, {a[0]})
                : a.size() == 2 ? Call(c.name, {a[0], a[1]})
                                : Call(c.name, {a[0], a[1], a[2]});
        EXPECT_EQ(r.Real(), c.expected) << c.name;
    }
    EXPECT_EQ(Call("date_valid_datetime", {2016, 2, 29, 23, 59, 59}).Real(), 1.0);
    EXPECT_EQ(Call("date_valid_datetime", {2016, 2, 29, 24, 0, 0}).Real(), 0.0);
    EXPECT_NEAR(Call("date_year_span", {0, 365.25}).Real(), 1.0, 1e-12);
    EXPECT_NEAR(Call("date_month_span", {0, 365.25}).Real(), 12.0, 1e-12);
}

TEST_F(DateBuiltins, BeforeNineteenSeventyIsRefused)
{
    {
        ErrorCapture errors;
        Val early = Make(1969, 12, 31, 12, 0, 0);
        EXPECT_EQ(errors.Last(), kEarlyDateError);
        EXPECT_FALSE(errors.LastFatal());
        EXPECT_EQ(early.Real(), 25569 - 0.5 / 86400);  // the failed -1 seconds, still converted
        Call("date_create_date", {1800, 1, 1});
        Call("date_create_time", {10, 0, 0});
        EXPECT_EQ(errors.Count(), 3u);
    }
    Val old(20000.0);  // 1954
    for (const char* name : {"date_get_year", "date_get_month", "date_get_week", "date_get_day", "date_get_hour",
                             "date_get_minute", "date_get_second", "date_get_weekday"})
        EXPECT_EQ(Call(name, {old}).Real(), -1.0) << name;
    for (const char* name : {"date_get_day_of_year", "date_get_hour_of_year", "date_get_minute_of_year",
                             "date_get_second_of_year", "date_days_in_month", "date_leap_year", "date_is_today"})
        EXPECT_EQ(Call(name, {old}).Real(), 0.0) << name;
    EXPECT_EQ(Call("date_days_in_year", {old}).Real(), 365.0);
    EXPECT_EQ(Call("date_inc_day", {old, 1}).Real(), -1.0);
    for (const char* name : {"date_datetime_string", "date_date_string", "date_time_string"})
        EXPECT_EQ(Call(name, {old}).Text(), "invalid time") << name;
    // Huge values are refused the same way rather than overflowing.
    EXPECT_EQ(Call("date_get_year", {1e300}).Real(), -1.0);
    // Mend: a shift whose field would wrap past 32 bits fails as a moment
    // that cannot be built (wrapped, 30 seconds plus 2^31 - 1 would land in
    // 2031, and 613566757 weeks on 1 January on the 4th).
    const Val late = Make(2100, 1, 1, 0, 0, 30);
    EXPECT_EQ(Call("date_inc_second", {late, 2147483647}).Real(), 25569 - 0.5 / 86400);
    EXPECT_EQ(Call("date_inc_week", {late, 613566757}).Real(), 25569 - 0.5 / 86400);
    EXPECT_EQ(Split(Call("date_inc_second", {late, 2147483617})), (Parts{2168, 1, 20, 3, 14, 7}));
}

TEST_F(DateBuiltins, DatesAfterTheYearThreeThousandAreDatesLikeAnyOther)
{
    ErrorCapture errors;
    EXPECT_EQ(Split(Make(3001, 1, 1)), (Parts{3001, 1, 1, 0, 0, 0}));
    EXPECT_EQ(Split(Call("date_inc_year", {Make(2999, 6, 15), 2})), (Parts{3001, 6, 15, 0, 0, 0}));
    EXPECT_EQ(Split(Call("date_inc_day", {Make(3000, 12, 31, 12), 1})), (Parts{3001, 1, 1, 12, 0, 0}));
    EXPECT_EQ(Call("date_datetime_string", {Make(3001, 1, 1)}).Text().find("invalid"), std::string::npos);
    EXPECT_EQ(errors.Count(), 0u);
    // The last year the C library breaks down lies beyond an int once 1900 is
    // added; a day after its end cannot be broken down.
    const double lastSecond = 67768036191676799.0;
    EXPECT_EQ(Call("date_get_year", {25569 + (lastSecond - 200 * 86400.0) / 86400}).Real(), 2147485547.0);
    EXPECT_EQ(Call("date_get_year", {25569 + (lastSecond + 2 * 86400.0) / 86400}).Real(), -1.0);
}

TEST_F(DateBuiltins, CurrentTimeAndStrings)
{
    Val now = Call("date_current_datetime");
    double expected = (static_cast<double>(std::time(nullptr)) + 0.5) / 86400 + 25569;
    EXPECT_NEAR(now.Real(), expected, 2.0 / 86400);
    EXPECT_EQ(Call("date_current_date").Kind(), VALUE_REAL);
    EXPECT_EQ(Call("date_is_today", {now}).Real(), 1.0);
    EXPECT_EQ(Call("date_is_today", {Call("date_inc_day", {now, 1})}).Real(), 0.0);
    struct tm* current = Date_CurrentTime();
    EXPECT_EQ(current->tm_year + 1900, static_cast<int>(Call("date_get_year", {now}).Real()));

    Val v = Make(2017, 3, 4, 5, 6, 7);
    EXPECT_NE(Call("date_datetime_string", {v}).Text().find("2017"), std::string::npos);
    EXPECT_NE(Call("date_time_string", {v}).Text().find("05:06:07"), std::string::npos);
    EXPECT_FALSE(Call("date_date_string", {v}).Text().empty());
}

TEST(DateTimezone, LocalModeUsesTheLocalInverseAndShiftsStayUtc)
{
    const char* saved = std::getenv("TZ");
    std::string savedTz = saved != nullptr ? saved : "";
    setenv("TZ", "EST5", 1);
    tzset();

    Call("date_set_timezone", {0});
    EXPECT_EQ(Call("date_get_timezone").Real(), 0.0);
    Val local = Call("date_create_datetime", {2000, 1, 1, 0, 0, 0});
    EXPECT_EQ(Call("date_get_hour", {local}).Real(), 0.0);
    Val shifted = Call("date_inc_hour", {local, 1});
    EXPECT_EQ(Call("date_get_hour", {shifted}).Real(), 1.0);
    Call("date_set_timezone", {1});
    EXPECT_EQ(Call("date_get_hour", {local}).Real(), 5.0);  // the same moment in UTC
    Val utc = Call("date_create_datetime", {2000, 1, 1, 0, 0, 0});
    EXPECT_NEAR(local.Real() - utc.Real(), 5.0 / 24, 1e-9);
    Call("date_set_timezone", {0});

    if (saved != nullptr) setenv("TZ", savedTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

// The results of the date group as an author reads them through typeof:
// numbers on every path, before 1970 too; the three texts are strings, also
// "invalid time".
TEST_F(DateBuiltins, ResultKindsOnEveryPath)
{
    ErrorCapture errors;
    std::vector<KindRow> rows;
    for (double value : {43000.5, 100.0}) {
        for (const char* name : {"date_get_year", "date_get_month", "date_get_week", "date_get_day",
                                 "date_get_hour", "date_get_minute", "date_get_second", "date_get_weekday",
                                 "date_get_day_of_year", "date_get_hour_of_year", "date_get_minute_of_year",
                                 "date_get_second_of_year", "date_date_of", "date_time_of", "date_days_in_month",
                                 "date_days_in_year", "date_leap_year", "date_is_today"})
            rows.push_back({name, {value}, "number"});
        for (const char* name : {"date_datetime_string", "date_date_string", "date_time_string"})
            rows.push_back({name, {value}, "string"});
        for (const char* name : {"date_inc_year", "date_inc_month", "date_inc_week", "date_inc_day", "date_inc_hour",
                                 "date_inc_minute", "date_inc_second", "date_year_span", "date_month_span",
                                 "date_week_span", "date_day_span", "date_hour_span", "date_minute_span",
                                 "date_second_span", "date_compare_datetime", "date_compare_date",
                                 "date_compare_time"})
            rows.push_back({name, {value, 1}, "number"});
    }
    for (const char* name : {"date_current_datetime", "date_current_date", "date_current_time", "date_get_timezone"})
        rows.push_back({name, {}, "number"});
    for (int year : {2000, 1800}) {
        rows.push_back({"date_create_datetime", {year, 1, 1, 0, 0, 0}, "number"});
        rows.push_back({"date_create_date", {year, 1, 1}, "number"});
        rows.push_back({"date_valid_datetime", {year, 1, 1, 0, 0, 0}, "number"});
        rows.push_back({"date_valid_date", {year, 1, 1}, "number"});
    }
    rows.push_back({"date_create_time", {1, 1, 1}, "number"});
    rows.push_back({"date_valid_time", {1, 1, 99}, "number"});
    rows.push_back({"date_set_timezone", {1}, "number"});
    ExpectResultKinds(nullptr, rows);
}

}  // namespace
