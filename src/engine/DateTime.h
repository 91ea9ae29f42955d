#pragma once
// Calendar date and time without a zone, to the millisecond, and the wall clocks that give "now".
// Every date rule in the game reads the time through an IWallClock so tests can move time.

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zavrik {

class World;

class DateTime {
  public:
    constexpr DateTime() = default;
    // From calendar parts (month 1..12, day 1..31). Out-of-range parts roll over.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0);
    // From milliseconds since 1970-01-01 00:00:00 in the same zone.
    static constexpr DateTime FromUnixMilliseconds(int64_t ms) { return DateTime(ms); }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    int Millisecond() const;
    // 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const;

    // Midnight of the same day.
    DateTime Date() const;
    DateTime AddMilliseconds(int64_t ms) const { return DateTime(ms_ + ms); }
    DateTime AddSeconds(double s) const;
    DateTime AddDays(int days) const { return DateTime(ms_ + int64_t(days) * 86400000); }

    int64_t UnixMilliseconds() const { return ms_; }
    // Seconds from `other` to this (negative when this is earlier).
    double SecondsSince(DateTime other) const { return double(ms_ - other.ms_) / 1000.0; }

    // Formats with a pattern of yyyy, MM, dd, HH, mm, ss, fff and literal characters.
    std::string Format(std::string_view pattern) const;
    // Parses text that matches `pattern` exactly (same tokens as Format); none on any mismatch or an
    // impossible date.
    static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern);

    auto operator<=>(const DateTime&) const = default;

  private:
    constexpr explicit DateTime(int64_t ms) : ms_(ms) {}
    int64_t ms_ = 0;
};

// Where "now" comes from.
class IWallClock {
  public:
    virtual ~IWallClock() = default;
    // Local wall-clock time.
    virtual DateTime Now() const = 0;
    // Coordinated universal time.
    virtual DateTime UtcNow() const = 0;
    // A world's clock unless the session or a test provides another: the system clock.
    static std::unique_ptr<IWallClock> CreateDefault(World& world);
};

// The operating system's clock and time zone.
class SystemClock final : public IWallClock {
  public:
    DateTime Now() const override;
    DateTime UtcNow() const override;
};

// A clock that only moves when told to (tests, simulations).
class ManualClock final : public IWallClock {
  public:
    explicit ManualClock(DateTime localNow = DateTime::FromParts(2026, 1, 1, 12), int utcOffsetMinutes = 0)
        : now_(localNow), offsetMinutes_(utcOffsetMinutes) {}
    DateTime Now() const override { return now_; }
    DateTime UtcNow() const override { return now_.AddMilliseconds(-int64_t(offsetMinutes_) * 60000); }
    void Set(DateTime localNow) { now_ = localNow; }
    void Advance(double seconds) { now_ = now_.AddSeconds(seconds); }

  private:
    DateTime now_;
    int offsetMinutes_;
};

}  // namespace zavrik
