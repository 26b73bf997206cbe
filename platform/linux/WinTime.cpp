// Time conversions by calendar arithmetic: no time-zone database, no
// system call.  FILETIME counts 100 ns intervals since 1601-01-01 UTC.
#include "platform/linux/WinTime.h"

namespace {

// Turns calendar fields into a count of seconds since 1601, scales it to ticks and splits the
// 64-bit result into the two halves of a FILETIME. DOS dates take a short 32-bit day formula,
// while SYSTEMTIME goes through general era arithmetic based on 1970 and then shifted. Both check
// their fields first, and a refused date leaves the output untouched.
const int64_t kTicksPerSecond = 10000000;
// 369 years of 365 days plus 89 leap days.
const int64_t kDaysFrom1601To1970 = 134774;

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int month, int day) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era of 400 years has 146097 days. 1970-01-01 becomes year 1969, era 4, day 135080 of the
  // era: 584388 + 135080 - 719468 = 0.
  return era * 146097 + dayOfEra - 719468;
}

// Converts validated calendar fields; false for fields no calendar holds.
bool FieldsToFileTime(int year, int month, int day, int hour, int minute, int second,
                      int milliseconds, LPFILETIME fileTime) {
  // The month is checked before DaysInMonth uses it as an index. Up to year 30827 the tick count
  // still fits in a signed 64-bit integer.
  if (fileTime == nullptr || year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59 ||
      milliseconds > 999) {
    return FALSE;
  }
  const int64_t days = DaysFromCivil(year, month, day) + kDaysFrom1601To1970;
  const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  const uint64_t ticks = static_cast<uint64_t>(seconds * kTicksPerSecond + milliseconds * 10000);
  fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

}  // namespace

// A DOS date lies in 1980 to 2107, so the days since 1601 fit in 32 bits
// and need no era arithmetic: a listing converts one per member.
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME fileTime) {
  static const uint32_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const uint32_t year = 1980u + (dosDate >> 9);
  const uint32_t month = (dosDate >> 5) & 0x0Fu;
  const uint32_t day = dosDate & 0x1Fu;
  const uint32_t hour = dosTime >> 11;
  const uint32_t minute = (dosTime >> 5) & 0x3Fu;
  // DOS time stores seconds in steps of two, so a field of 30 or 31 gives 60 or 62 and is refused
  // below.
  const uint32_t second = 2u * (dosTime & 0x1Fu);
  if (fileTime == nullptr || month < 1 || month > 12 || day < 1 ||
      day > uint32_t(DaysInMonth(int(year), int(month))) || hour > 23 || minute > 59 ||
      second > 59) {
    return FALSE;
  }
  const uint32_t years = year - 1601u;
  const uint32_t leapDay = month > 2 && IsLeap(int(year)) ? 1u : 0u;
  // Leap days of the completed years, then those of this year. 1980-01-01 has 379 years behind it:
  // 138335 + 94 - 3 + 0 = 138426 days.
  const uint32_t days = years * 365u + years / 4u - years / 100u + years / 400u +
                        kDaysBefore[month - 1] + leapDay + day - 1u;
  // Widened before multiplying, since even the 1980 day count times 86400 exceeds 32 bits.
  const uint64_t seconds = uint64_t(days) * 86400u + hour * 3600u + minute * 60u + second;
  const uint64_t ticks = seconds * uint64_t(kTicksPerSecond);
  fileTime->dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime->dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  if (systemTime == nullptr) {
    return FALSE;
  }
  // wDayOfWeek is not consulted, so a wrong weekday does not cause a refusal.
  return FieldsToFileTime(systemTime->wYear, systemTime->wMonth, systemTime->wDay,
                          systemTime->wHour, systemTime->wMinute, systemTime->wSecond,
                          systemTime->wMilliseconds, fileTime);
}
