// Time conversions by calendar arithmetic: no time-zone database, no
// system call.  FILETIME counts 100 ns intervals since 1601-01-01 UTC.
#include "platform/linux/WinTime.h"

namespace {

const int64_t kTicksPerSecond = 10000000;
const int64_t kDaysFrom1601To1970 = 134774;

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

// Converts validated calendar fields; false for fields no calendar holds.
bool FieldsToFileTime(int year, int month, int day, int hour, int minute, int second,
                      int milliseconds, LPFILETIME fileTime) {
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

BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME fileTime) {
  return FieldsToFileTime(1980 + (dosDate >> 9), (dosDate >> 5) & 0x0F, dosDate & 0x1F,
                          dosTime >> 11, (dosTime >> 5) & 0x3F, 2 * (dosTime & 0x1F), 0, fileTime);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime) {
  if (systemTime == nullptr) {
    return FALSE;
  }
  return FieldsToFileTime(systemTime->wYear, systemTime->wMonth, systemTime->wDay,
                          systemTime->wHour, systemTime->wMinute, systemTime->wSecond,
                          systemTime->wMilliseconds, fileTime);
}
