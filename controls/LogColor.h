// The sixteen colours a log line can be drawn in, and the table behind them.
#pragma once

#include "platform/Win32.h"

// Index into the log palette; it travels inside each log line as index + 1.
enum LogColor {
  Black = 0,
  White,
  Maroon,
  Green,
  Olive,
  Navy,
  Purple,
  Teal,
  Silver,
  Gray,
  Red,
  Lime,
  Yellow,
  Blue,
  Fuchsia,
  Aqua
};

// Number of entries in the palette.
const int LogColorCount = 16;

// TRUE when the index names a palette entry.
inline BOOL IsLogColor(int nIndex) {
  return static_cast<unsigned>(nIndex) < static_cast<unsigned>(LogColorCount);
}

// The palette colour of a valid index; an index outside the palette gives
// the fallback colour instead of reading past the table.
COLORREF LogPaletteColor(int nIndex, LogColor fallback);
