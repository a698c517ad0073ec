// Small numeric, view and time helpers that every part of the game shares.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// The largest integer not above x + 0.0001, so that 29.99999 lands on tile 30. Values beyond the int
// range saturate at its ends; NaN gives 0.
// Inline: hit tests ask it for thousands of points a frame.
inline int FloorCoord(double x) {
    if (std::isnan(x)) return 0;
    const double f = std::floor(x + 0.0001);
    // Out-of-range values clamp instead of invoking undefined conversion.
    if (f < static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (f > static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(f);
}
// FloorCoord(x + 0.5).
int RoundCoord(double x);
// x - FloorCoord(x).
double FracCoord(double x);
// "0" below 0.0001 in magnitude, else the shortest general form with at most 7 significant digits,
// always with "." as decimal separator.
std::string RealToText(double x);

// The size of the game view: the full-screen size in full-screen mode, else the window's view size.
int ViewWidth();
int ViewHeight();

// Five bytes (each 32..159, most significant group first) for a 32-bit value such as a file time.
std::string EncodeInt5(uint32_t value);
// 0 for a text shorter than five bytes; bytes beyond the fifth are ignored; modulo 2^32.
uint32_t DecodeInt5(std::string_view text);

// Calendar and Unix time. Day numbers are Julian day numbers (1970-01-01 is 2440588).
struct TSystemTime {
    int Year = 1970, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0;
    int Milliseconds = 0;
    int DayOfWeek = 0;
};
constexpr int64_t UnixEpochDayNumber = 2440588;
int64_t DateToDayNumber(int year, int month, int day);
void DayNumberToDate(int64_t dayNumber, int& year, int& month, int& day);
int64_t SystemTimeToUnix(const TSystemTime& t);    // milliseconds are dropped
TSystemTime UnixToSystemTime(int64_t seconds);     // day of week and milliseconds 0
int64_t UnixTimeNow();
// Milliseconds on a steady scale (never jumps with the wall clock), for time limits.
int64_t SteadyMilliseconds();
int SecondsOfDay();                                 // seconds since midnight UTC
// Last-write time in Unix seconds; 0 when the file is missing or cannot be read.
int64_t GetFileUnixTime(const std::string& path);
// Sets the last-write time; nothing when the file is missing; errors are swallowed.
void SetFileUnixTime(const std::string& path, int64_t seconds);
