#include "controls/LogColor.h"

namespace {

// Shared by every log; the order is the order of LogColor.
const COLORREF s_aPalette[LogColorCount] = {
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(128, 0, 0),   RGB(0, 128, 0),
    RGB(128, 128, 0),   RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),
    RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255),
};

}  // namespace

COLORREF LogPaletteColor(int nIndex, LogColor fallback) {
  return s_aPalette[IsLogColor(nIndex) ? nIndex : fallback];
}
