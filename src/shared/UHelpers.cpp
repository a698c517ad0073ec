/*
 * Converts coordinates, numbers, dates and file times between the forms the game uses, and reads
 * the clocks. Calendar work goes through the Julian day number: DateToDayNumber and
 * DayNumberToDate undo each other, and the Unix conversions shift their result by
 * UnixEpochDayNumber. Apart from the view size, which follows the display globals, nothing here
 * depends on shared program state.
 */
#include "UHelpers.h"

#include "UGlobals.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

int RoundCoord(double x) { return FloorCoord(x + 0.5); }

double FracCoord(double x) { return x - FloorCoord(x); }

std::string RealToText(double x) {
    // The cut-off also keeps tiny values out of exponent form. Large ones still get it: 12345678
    // becomes "1.234568e+07".
    if (std::isnan(x) || std::fabs(x) < 0.0001) return "0";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 7);
    return std::string(buf, r.ptr);
}

int ViewWidth() { return IsFullScreen ? FullScreenWidth : WindowViewWidth; }
int ViewHeight() { return IsFullScreen ? FullScreenHeight : WindowViewHeight; }

std::string EncodeInt5(uint32_t v) {
    std::string s(5, ' ');
    // The top 4 bits come first, then four groups of 7, each raised by 32: 300 is 2 * 128 + 44, so
    // the text ends in codes 34 and 76 after three blanks.
    s[0] = static_cast<char>(((v >> 28) & 0x0F) + 32);
    s[1] = static_cast<char>(((v >> 21) & 0x7F) + 32);
    s[2] = static_cast<char>(((v >> 14) & 0x7F) + 32);
    s[3] = static_cast<char>(((v >> 7) & 0x7F) + 32);
    s[4] = static_cast<char>((v & 0x7F) + 32);
    return s;
}

uint32_t DecodeInt5(std::string_view t) {
    if (t.size() < 5) return 0;
    // Codes reach 159, which a signed char would read as negative, hence the cast through unsigned
    // char.
    auto c = [&](int i) { return static_cast<uint32_t>(static_cast<unsigned char>(t[i])) - 32u; };
    return (c(0) << 28) + (c(1) << 21) + (c(2) << 14) + (c(3) << 7) + c(4);
}

int64_t DateToDayNumber(int year, int month, int day) {
    // Gregorian calendar to Julian day number.
    const int64_t a = (14 - month) / 12;
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the year's end. 1 January 1970 has a = 1, y = 6769, m = 10 and gives 2440588.
    const int64_t y = static_cast<int64_t>(year) + 4800 - a;
    const int64_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void DayNumberToDate(int64_t n, int& year, int& month, int& day) {
    const int64_t a = n + 32044;
    // Peels off centuries (146097 days in 400 years), then years (1461 days in 4), then months
    // counted from March.
    const int64_t b = (4 * a + 3) / 146097;
    const int64_t c = a - 146097 * b / 4;
    const int64_t d = (4 * c + 3) / 1461;
    const int64_t e = c - 1461 * d / 4;
    const int64_t m = (5 * e + 2) / 153;
    day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    // m of 10 or 11 wraps to January or February, and m / 10 moves the year on by one.
    month = static_cast<int>(m + 3 - 12 * (m / 10));
    year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

int64_t SystemTimeToUnix(const TSystemTime& t) {
    return (DateToDayNumber(t.Year, t.Month, t.Day) - UnixEpochDayNumber) * 86400 + t.Hour * 3600 + t.Minute * 60 +
           t.Second;
}

TSystemTime UnixToSystemTime(int64_t seconds) {
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Division truncates toward zero, so times before 1970 need a step back: -1 becomes day -1
    // with 86399 seconds left, 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    TSystemTime t;
    DayNumberToDate(days + UnixEpochDayNumber, t.Year, t.Month, t.Day);
    t.Hour = static_cast<int>(rest / 3600);
    t.Minute = static_cast<int>(rest % 3600 / 60);
    t.Second = static_cast<int>(rest % 60);
    return t;
}

int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t UnixTimeNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int SecondsOfDay() {
    int64_t r = UnixTimeNow() % 86400;
    if (r < 0) r += 86400;
    return static_cast<int>(r);
}

int64_t GetFileUnixTime(const std::string& path) {
    struct stat st {};
    // 0 stands for an empty path, a missing file and anything but a regular file.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    return static_cast<int64_t>(st.st_mtim.tv_sec);
}

void SetFileUnixTime(const std::string& path, int64_t seconds) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    struct timeval tv[2];
    // utimes sets both times at once, so the access time is written back, cut to whole seconds.
    tv[0].tv_sec = st.st_atim.tv_sec;
    tv[0].tv_usec = 0;
    tv[1].tv_sec = static_cast<time_t>(seconds);
    tv[1].tv_usec = 0;
    (void)::utimes(path.c_str(), tv);
}
