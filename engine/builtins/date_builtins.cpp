#include "engine/builtins/date_builtins.h"

#include <clocale>
#include <cmath>
#include <locale.h>

#include "engine/runtime/argument.h"
#include "engine/runtime/error_report.h"
#include "engine/runtime/value_convert.h"

namespace {

constexpr double kEpochDay = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
bool g_dateUtc = false;

const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeapYear(int64_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthLength(int64_t year, int month0)
{
    if (month0 == 1 && IsLeapYear(year)) return 29;
    return kMonthDays[month0];
}

// Breaks a date-time value down in the current mode.
bool SplitValue(double value, struct tm* out)
{
    return Date_BreakDown(Date_ToSeconds(value), g_dateUtc, out);
}

int32_t SecondOfYear(const struct tm& t)
{
    int64_t year = static_cast<int64_t>(t.tm_year) + 1900;
    int daysBefore = 0;
    for (int m = 0; m < t.tm_mon; ++m) daysBefore += MonthLength(year, m);
    return ((daysBefore + t.tm_mday - 1) * 24 + t.tm_hour) * 3600 + t.tm_min * 60 + t.tm_sec;
}

locale_t UserLocale()
{
    static locale_t locale = [] {
        locale_t l = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
        if (l == static_cast<locale_t>(0)) l = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        return l;
    }();
    return locale;
}

// Built-ins take a real and an int32 through the argument getters; results
// are reals unless said otherwise.
void SetReal(RValue& result, double d) { result = Value_Real(d); }

double CreateFromFields(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                        bool limitYear)
{
    struct tm fields = {};
    int64_t tmYear = static_cast<int64_t>(year) - 1900;
    if (limitYear && tmYear < 0) tmYear = 0;
    fields.tm_year = static_cast<int>(tmYear);
    fields.tm_mon = static_cast<int>(static_cast<int64_t>(month) - 1);
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    int64_t seconds = Date_Build(&fields, g_dateUtc);
    if (seconds == -1)
        Error_ReportRuntime("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect", false);
    return Date_FromSeconds(seconds);
}

bool ValidDate(int32_t year, int32_t month, int32_t day)
{
    if (year < 1970 || month < 1 || month > 12) return false;
    return day >= 1 && day <= MonthLength(year, month - 1);
}

bool ValidTime(int32_t hour, int32_t minute, int32_t second)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

enum class DateField { Year, Month, Week, Day, Hour, Minute, Second };

double Increment(double value, int32_t n, DateField field)
{
    struct tm t;
    if (!Date_BreakDown(Date_ToSeconds(value), true, &t)) return -1.0;
    int64_t* target = nullptr;
    int64_t fields[6] = {t.tm_year, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    int64_t amount = n;
    switch (field) {
    case DateField::Year: target = &fields[0]; break;
    case DateField::Month: target = &fields[1]; break;
    case DateField::Week: target = &fields[2]; amount *= 7; break;
    case DateField::Day: target = &fields[2]; break;
    case DateField::Hour: target = &fields[3]; break;
    case DateField::Minute: target = &fields[4]; break;
    case DateField::Second: target = &fields[5]; break;
    }
    *target += amount;
    // Mend: a field the shift takes past 32 bits would wrap in the int the
    // broken-down time holds (undefined in C++), and a wrapped field names a
    // moment on the other side of the value (30 seconds plus 2^31 - 1 land 68
    // years earlier). Such a shift fails as a moment that cannot be built:
    // the value of -1 seconds.
    int64_t seconds = -1;
    if (*target >= INT32_MIN && *target <= INT32_MAX) {
        t.tm_year = static_cast<int>(fields[0]);
        t.tm_mon = static_cast<int>(fields[1]);
        t.tm_mday = static_cast<int>(fields[2]);
        t.tm_hour = static_cast<int>(fields[3]);
        t.tm_min = static_cast<int>(fields[4]);
        t.tm_sec = static_cast<int>(fields[5]);
        t.tm_isdst = 0;
        seconds = Date_Build(&t, true);
    }
    return Date_FromSeconds(seconds);
}

double FractionOf(double d)
{
    double whole;
    return std::modf(d, &whole);
}

int CompareReals(double a, double b)
{
    if (a == b) return 0;
    return a > b ? 1 : -1;
}

void FormatValue(RValue& result, double value, const char* format)
{
    struct tm t;
    char text[1024];
    if (!SplitValue(value, &t)) {
        Value_SetString(&result, "invalid time");
        return;
    }
    size_t n = strftime_l(text, sizeof text, format, &t, UserLocale());
    text[n] = 0;
    Value_SetString(&result, text);
}

// --- entries -------------------------------------------------------------

void CurrentDateTime(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetReal(result, Date_FromSeconds(static_cast<int64_t>(std::time(nullptr))));
}

void CreateDateTime(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, CreateFromFields(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2), VTGI32(args, 3),
                                     VTGI32(args, 4), VTGI32(args, 5), true));
}

void CreateDate(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, CreateFromFields(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2), 0, 0, 0, false));
}

// A time alone is the time on day 0 of 1900, which the C library refuses:
// the error is reported and the value of -1 seconds results, as it always was.
void CreateTime(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, CreateFromFields(1900, 1, 0, VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2), false));
}

void ValidDateTime(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    bool ok = ValidDate(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2)) &&
              ValidTime(VTGI32(args, 3), VTGI32(args, 4), VTGI32(args, 5));
    SetReal(result, ok ? 1.0 : 0.0);
}

void ValidDateOnly(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, ValidDate(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2)) ? 1.0 : 0.0);
}

void ValidTimeOnly(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, ValidTime(VTGI32(args, 0), VTGI32(args, 1), VTGI32(args, 2)) ? 1.0 : 0.0);
}

template <DateField F>
void Inc(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double value = VTGR(args, 0);
    SetReal(result, Increment(value, VTGI32(args, 1), F));
}

// Getters of one broken-down field; -1 when the value cannot be broken down.
template <double (*Get)(const struct tm&)>
void GetField(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    struct tm t;
    SetReal(result, SplitValue(VTGR(args, 0), &t) ? Get(t) : -1.0);
}

// Wide: the C library breaks down years up to INT_MAX after 1900, beyond an int.
double FieldYear(const struct tm& t) { return double(t.tm_year) + 1900.0; }
double FieldMonth(const struct tm& t) { return t.tm_mon + 1; }
double FieldWeek(const struct tm& t) { return t.tm_yday / 7; }
double FieldDay(const struct tm& t) { return t.tm_mday; }
double FieldHour(const struct tm& t) { return t.tm_hour; }
double FieldMinute(const struct tm& t) { return t.tm_min; }
double FieldSecond(const struct tm& t) { return t.tm_sec; }
double FieldWeekday(const struct tm& t) { return t.tm_wday; }

// The _of_year getters count from 1 January 00:00; 0 when the value cannot be
// broken down.
template <int32_t Divisor, int32_t Offset>
void OfYear(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    struct tm t;
    if (!SplitValue(VTGR(args, 0), &t)) {
        SetReal(result, 0.0);
        return;
    }
    SetReal(result, (SecondOfYear(t) + Offset) / Divisor);
}

template <int Kind>
void Span(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double d = std::fabs(VTGR(args, 0) - VTGR(args, 1));
    static const double factors[7] = {0.0027378507871321013, 0.03285420944558522, 0.0, 1.0, 24.0, 1440.0, 86400.0};
    SetReal(result, Kind == 2 ? d / 7.0 : d * factors[Kind]);
}

void CompareDateTime(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double a = VTGR(args, 0);
    SetReal(result, CompareReals(a, VTGR(args, 1)));
}

void CompareDate(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    int32_t a = VTGI32(args, 0);
    int32_t b = VTGI32(args, 1);
    SetReal(result, a == b ? 0.0 : (a > b ? 1.0 : -1.0));
}

void CompareTime(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    double a = FractionOf(VTGR(args, 0));
    SetReal(result, CompareReals(a, FractionOf(VTGR(args, 1))));
}

void DateOf(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, Real_TruncateToInt32(VTGR(args, 0)));
}

void TimeOf(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    SetReal(result, FractionOf(VTGR(args, 0)));
}

void DateTimeString(RValue& result, CInstance*, CInstance*, int, RValue* args) { FormatValue(result, VTGR(args, 0), "%c"); }
void DateString(RValue& result, CInstance*, CInstance*, int, RValue* args) { FormatValue(result, VTGR(args, 0), "%x"); }
void TimeString(RValue& result, CInstance*, CInstance*, int, RValue* args) { FormatValue(result, VTGR(args, 0), "%X"); }

void DaysInMonth(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    struct tm t;
    SetReal(result, SplitValue(VTGR(args, 0), &t) ? MonthLength(t.tm_year + 1900LL, t.tm_mon) : 0.0);
}

void DaysInYear(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    struct tm t;
    bool leap = SplitValue(VTGR(args, 0), &t) && IsLeapYear(t.tm_year + 1900LL);
    SetReal(result, leap ? 366.0 : 365.0);
}

void LeapYear(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    struct tm t;
    bool leap = SplitValue(VTGR(args, 0), &t) && IsLeapYear(t.tm_year + 1900LL);
    SetReal(result, leap ? 1.0 : 0.0);
}

void IsToday(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    struct tm t;
    struct tm now;
    bool today = SplitValue(VTGR(args, 0), &t) &&
                 Date_BreakDown(static_cast<int64_t>(std::time(nullptr)), g_dateUtc, &now) &&
                 t.tm_year == now.tm_year && t.tm_mon == now.tm_mon && t.tm_yday == now.tm_yday;
    SetReal(result, today ? 1.0 : 0.0);
}

void SetTimezone(RValue& result, CInstance*, CInstance*, int, RValue* args)
{
    g_dateUtc = VTGI32(args, 0) != 0;
    SetReal(result, 0.0);
}

void GetTimezone(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    SetReal(result, g_dateUtc ? 1.0 : 0.0);
}

}  // namespace

double Date_FromSeconds(int64_t seconds)
{
    return (static_cast<double>(seconds) + 0.5) / kSecondsPerDay + kEpochDay;
}

int64_t Date_ToSeconds(double value)
{
    double d = value - kEpochDay;
    if (std::fabs(d) <= 0.0001) return 0;
    double seconds = d * kSecondsPerDay;
    // Mend: converting NaN or a real outside the 64-bit range to an integer is
    // undefined behaviour. Such a value is a moment nobody can break down, so it
    // becomes -1, before the epoch, which every caller refuses as such.
    if (!(seconds > -9.2e18 && seconds < 9.2e18)) return -1;
    return static_cast<int64_t>(seconds);
}

bool Date_BreakDown(int64_t seconds, bool utc, struct tm* out)
{
    if (seconds < 0) return false;
    time_t t = static_cast<time_t>(seconds);
    return (utc ? gmtime_r(&t, out) : localtime_r(&t, out)) != nullptr;
}

int64_t Date_Build(struct tm* fields, bool utc)
{
    time_t t = utc ? timegm(fields) : mktime(fields);
    int64_t seconds = static_cast<int64_t>(t);
    return seconds < 0 ? -1 : seconds;
}

bool Date_IsUtc()
{
    return g_dateUtc;
}

void Date_ResetTimezone() { g_dateUtc = false; }

struct tm* Date_CurrentTime()
{
    static struct tm current;
    if (!Date_BreakDown(static_cast<int64_t>(std::time(nullptr)), g_dateUtc, &current)) current = {};
    return &current;
}

void Date_RegisterBuiltins()
{
    struct Row {
        const char* name;
        BuiltinFunction entry;
        int argumentCount;
    };
    static const Row rows[] = {
        {"date_current_datetime", CurrentDateTime, 0},
        {"date_current_date", CurrentDateTime, 0},
        {"date_current_time", CurrentDateTime, 0},
        {"date_create_datetime", CreateDateTime, 6},
        {"date_create_date", CreateDate, 3},
        {"date_create_time", CreateTime, 3},
        {"date_valid_datetime", ValidDateTime, 6},
        {"date_valid_date", ValidDateOnly, 3},
        {"date_valid_time", ValidTimeOnly, 3},
        {"date_inc_year", Inc<DateField::Year>, 2},
        {"date_inc_month", Inc<DateField::Month>, 2},
        {"date_inc_week", Inc<DateField::Week>, 2},
        {"date_inc_day", Inc<DateField::Day>, 2},
        {"date_inc_hour", Inc<DateField::Hour>, 2},
        {"date_inc_minute", Inc<DateField::Minute>, 2},
        {"date_inc_second", Inc<DateField::Second>, 2},
        {"date_get_year", GetField<FieldYear>, 1},
        {"date_get_month", GetField<FieldMonth>, 1},
        {"date_get_week", GetField<FieldWeek>, 1},
        {"date_get_day", GetField<FieldDay>, 1},
        {"date_get_hour", GetField<FieldHour>, 1},
        {"date_get_minute", GetField<FieldMinute>, 1},
        {"date_get_second", GetField<FieldSecond>, 1},
        {"date_get_weekday", GetField<FieldWeekday>, 1},
        {"date_get_day_of_year", OfYear<86400, 86400>, 1},
        {"date_get_hour_of_year", OfYear<3600, 0>, 1},
        {"date_get_minute_of_year", OfYear<60, 0>, 1},
        {"date_get_second_of_year", OfYear<1, 0>, 1},
        {"date_year_span", Span<0>, 2},
        {"date_month_span", Span<1>, 2},
        {"date_week_span", Span<2>, 2},
        {"date_day_span", Span<3>, 2},
        {"date_hour_span", Span<4>, 2},
        {"date_minute_span", Span<5>, 2},
        {"date_second_span", Span<6>, 2},
        {"date_compare_datetime", CompareDateTime, 2},
        {"date_compare_date", CompareDate, 2},
        {"date_compare_time", CompareTime, 2},
        {"date_date_of", DateOf, 1},
        {"date_time_of", TimeOf, 1},
        {"date_datetime_string", DateTimeString, 1},
        {"date_date_string", DateString, 1},
        {"date_time_string", TimeString, 1},
        {"date_days_in_month", DaysInMonth, 1},
        {"date_days_in_year", DaysInYear, 1},
        {"date_leap_year", LeapYear, 1},
        {"date_is_today", IsToday, 1},
        {"date_set_timezone", SetTimezone, 1},
        {"date_get_timezone", GetTimezone, 0},
    };
    static_assert(sizeof rows / sizeof rows[0] == 49);
    for (const Row& row : rows) Code_Function_Register(row.name, row.entry, row.argumentCount, 0);
}
