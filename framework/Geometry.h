// CPoint, CSize and CRect: the Win32 POINT, SIZE and RECT with the
// constructors and helpers that window code uses every day.
#pragma once

#include "platform/Win32.h"

// Adds no data to SIZE, so it can stand wherever a SIZE is expected; CPoint and CRect do the same
// for theirs.
class CSize : public SIZE {
 public:
  CSize() {
    cx = 0;
    cy = 0;
  }
  CSize(int initCX, int initCY) {
    cx = initCX;
    cy = initCY;
  }
  CSize(SIZE initSize) {
    cx = initSize.cx;
    cy = initSize.cy;
  }

  BOOL operator==(SIZE size) const { return cx == size.cx && cy == size.cy; }
  BOOL operator!=(SIZE size) const { return !(*this == size); }
};

class CPoint : public POINT {
 public:
  CPoint() {
    x = 0;
    y = 0;
  }
  CPoint(int initX, int initY) {
    x = initX;
    y = initY;
  }
  CPoint(POINT initPt) {
    x = initPt.x;
    y = initPt.y;
  }
  // A point packed into a message parameter: signed 16-bit x and y.
  explicit CPoint(LPARAM dwPoint) {
    // The cast to short keeps the sign: 0xFFFB becomes -5, not 65531. Negative values occur with a
    // captured mouse or a monitor left of the primary one.
    x = static_cast<short>(LOWORD(dwPoint));
    y = static_cast<short>(HIWORD(dwPoint));
  }

  void Offset(int xOffset, int yOffset) {
    x += xOffset;
    y += yOffset;
  }
  BOOL operator==(POINT point) const { return x == point.x && y == point.y; }
  BOOL operator!=(POINT point) const { return !(*this == point); }
  // Lets a CPoint be passed to Win32 calls without &.
  operator LPPOINT() { return this; }
};

class CRect : public RECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  CRect(const RECT& srcRect) { ::CopyRect(this, &srcRect); }
  CRect(LPCRECT lpSrcRect) { ::CopyRect(this, lpSrcRect); }

  // Nothing puts the edges in order: with left 10 and right 4 the width is -6.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // The division drops the fraction: 0 to 5 gives 2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // The left and top edges count as inside, the right and bottom ones do not.
  BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
  BOOL operator==(const RECT& rect) const { return ::EqualRect(this, &rect); }
  BOOL operator!=(const RECT& rect) const { return !(*this == rect); }
};
