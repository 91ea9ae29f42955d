/*
 * Keeps a moment as one signed count of milliseconds and works out calendar fields on demand:
 * Split cuts the count into whole days and a remainder, and CivilFromDays turns the days into
 * year, month and day. FromParts goes the other way through DaysFromCivil. Format and ParseExact
 * walk the same pattern tokens, and the parser checks ranges before it calls FromParts, which
 * would roll bad values over instead of refusing them. SystemClock feeds real time into the same
 * count.
 */
#include "engine/DateTime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace zavrik {
namespace {

constexpr int64_t kMsPerDay = 86400000;

// Howard Hinnant's days-from-civil and civil-from-days.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // The year is counted from March: January and February become months 10 and 11 of the year
    // before, so the leap day comes last and needs no special case.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. For 1970-01-01, era is 4 and doe is 135080, so 584388 +
    // 135080 - 719468 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes the leap days out before dividing by 365. The last term keeps the final day of an era,
    // doe 146096, in year 399; without it the division would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // Rounds down where plain division rounds towards zero: -1 ms gives day -1, not day 0, so it
    // belongs to 1969-12-31.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Needs m in 1..12, since it indexes the table directly.
int DaysInMonth(int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2) return (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0)) ? 29 : 28;
    return kDays[m - 1];
}

struct Parts {
    int y, mo, d, h, mi, s, ms;
};

Parts Split(int64_t ms) {
    int64_t days = FloorDiv(ms, kMsPerDay);
    // Because the days were rounded down, the remainder is 0..86399999 even before 1970, and the
    // time fields cannot be negative: -1 ms splits into 23:59:59.999.
    int64_t rem = ms - days * kMsPerDay;
    Parts p{};
    CivilFromDays(days, p.y, p.mo, p.d);
    p.h = static_cast<int>(rem / 3600000);
    p.mi = static_cast<int>(rem / 60000 % 60);
    p.s = static_cast<int>(rem / 1000 % 60);
    p.ms = static_cast<int>(rem % 1000);
    return p;
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int ms) {
    // Normalise the month so that rollover works (month 13 = January of the next year).
    int64_t y = year + FloorDiv(month - 1, 12);
    // Month 0 gives y one lower and mo 12, the December before.
    int mo = static_cast<int>((month - 1) - FloorDiv(month - 1, 12) * 12) + 1;
    // The day is added to the first of the month, so day 0 is the last day of the month before and
    // day 32 of January is February 1.
    int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), 1) + (day - 1);
    return DateTime(days * kMsPerDay + int64_t(hour) * 3600000 + int64_t(minute) * 60000 +
                    int64_t(second) * 1000 + ms);
}

int DateTime::Year() const {
    return Split(ms_).y;
}
int DateTime::Month() const {
    return Split(ms_).mo;
}
int DateTime::Day() const {
    return Split(ms_).d;
}
int DateTime::Hour() const {
    return Split(ms_).h;
}
int DateTime::Minute() const {
    return Split(ms_).mi;
}
int DateTime::Second() const {
    return Split(ms_).s;
}
int DateTime::Millisecond() const {
    return Split(ms_).ms;
}

int DateTime::DayOfWeek() const {
    int64_t days = FloorDiv(ms_, kMsPerDay);  // 1970-01-01 was a Thursday
    // Adding 7 lifts the negative remainder of days before 1970: day -1 gives (-1 + 7 + 4) % 7 =
    // 3, a Wednesday.
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

DateTime DateTime::Date() const {
    return DateTime(FloorDiv(ms_, kMsPerDay) * kMsPerDay);
}

DateTime DateTime::AddSeconds(double s) const {
    // Rounds to the nearest millisecond, so a step of 0.0004 seconds adds nothing.
    return DateTime(ms_ + static_cast<int64_t>(std::llround(s * 1000.0)));
}

std::string DateTime::Format(std::string_view pat) const {
    Parts p = Split(ms_);
    std::string out;
    // Width is a minimum: a longer number is written in full, and the sign goes before the
    // padding.
    auto put = [&](int v, int width) {
        std::string digits = std::to_string(v < 0 ? -v : v);
        if (v < 0) out.push_back('-');
        for (size_t i = digits.size(); i < size_t(width); ++i) out.push_back('0');
        out += digits;
    };
    for (size_t i = 0; i < pat.size();) {
        // Tokens are case-sensitive, which tells the month MM from the minute mm. substr stops at
        // the end of the pattern, so a short tail simply fails to match.
        auto starts = [&](std::string_view tok) { return pat.substr(i, tok.size()) == tok; };
        if (starts("yyyy")) {
            put(p.y, 4);
            i += 4;
        } else if (starts("MM")) {
            put(p.mo, 2);
            i += 2;
        } else if (starts("dd")) {
            put(p.d, 2);
            i += 2;
        } else if (starts("HH")) {
            put(p.h, 2);
            i += 2;
        } else if (starts("mm")) {
            put(p.mi, 2);
            i += 2;
        } else if (starts("ss")) {
            put(p.s, 2);
            i += 2;
        } else if (starts("fff")) {
            put(p.ms, 3);
            i += 3;
        } else {
            out.push_back(pat[i]);
            ++i;
        }
    }
    return out;
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pat) {
    // Fields that the pattern leaves out keep these values, so "HH:mm" yields a time on
    // 0001-01-01.
    int y = 1, mo = 1, d = 1, h = 0, mi = 0, s = 0, ms = 0;
    size_t t = 0;
    // Takes exactly n decimal digits, without sign or spaces, and moves t only on success.
    auto digits = [&](int n, int& outVal) {
        if (t + size_t(n) > text.size()) return false;
        int v = 0;
        for (int k = 0; k < n; ++k) {
            char c = text[t + size_t(k)];
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        outVal = v;
        t += size_t(n);
        return true;
    };
    for (size_t i = 0; i < pat.size();) {
        auto starts = [&](std::string_view tok) { return pat.substr(i, tok.size()) == tok; };
        bool ok = true;
        if (starts("yyyy")) {
            ok = digits(4, y);
            i += 4;
        } else if (starts("MM")) {
            ok = digits(2, mo);
            i += 2;
        } else if (starts("dd")) {
            ok = digits(2, d);
            i += 2;
        } else if (starts("HH")) {
            ok = digits(2, h);
            i += 2;
        } else if (starts("mm")) {
            ok = digits(2, mi);
            i += 2;
        } else if (starts("ss")) {
            ok = digits(2, s);
            i += 2;
        } else if (starts("fff")) {
            ok = digits(3, ms);
            i += 3;
        } else {
            ok = t < text.size() && text[t] == pat[i];
            ++t;
            ++i;
        }
        if (!ok) return std::nullopt;
    }
    if (t != text.size()) return std::nullopt;
    // The month is tested before DaysInMonth uses it as an index. 2023-02-29 stops here instead of
    // rolling over to March 1.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59)
        return std::nullopt;
    return FromParts(y, mo, d, h, mi, s, ms);
}

DateTime SystemClock::UtcNow() const {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return DateTime::FromUnixMilliseconds(ms);
}

DateTime SystemClock::Now() const {
    using namespace std::chrono;
    // One reading of the clock supplies both the seconds and the milliseconds, so they cannot come
    // from either side of a second boundary.
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                               local.tm_min, local.tm_sec, static_cast<int>(ms));
}

std::unique_ptr<IWallClock> IWallClock::CreateDefault(World&) {
    return std::make_unique<SystemClock>();
}

}  // namespace zavrik
