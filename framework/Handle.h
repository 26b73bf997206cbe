// One wrapper for every handle the framework holds (GDI objects, menus,
// device contexts): a managed wrapper owns its handle and destroys it with
// itself; a borrowed one (t_bManaged false) only names a handle that lives
// elsewhere, and may be copied and passed by value.
#pragma once

#include "platform/Win32.h"

#include <type_traits>

struct CNonCopyable {
  CNonCopyable() = default;
  CNonCopyable(const CNonCopyable&) = delete;
  CNonCopyable& operator=(const CNonCopyable&) = delete;
};
struct CCopyable {};

// TTraits::Destroy gives a handle back to the system.
template <class THandle, class TTraits, bool t_bManaged>
class CHandleT : private std::conditional_t<t_bManaged, CNonCopyable, CCopyable> {
 public:
  CHandleT(THandle h = nullptr) : m_h(h) {}
  ~CHandleT() {
    if (t_bManaged) Destroy();
  }

  THandle m_h;

  operator THandle() const { return m_h; }
  BOOL IsNull() const { return m_h == nullptr; }
  // FALSE when h is null or a handle is held already.
  BOOL Attach(THandle h) {
    if (h == nullptr || m_h != nullptr) return FALSE;
    m_h = h;
    return TRUE;
  }
  THandle Detach() {
    THandle h = m_h;
    m_h = nullptr;
    return h;
  }
  // Destroys the handle held, managed or not; FALSE when there is none.
  BOOL Destroy() { return m_h != nullptr && TTraits::Destroy(Detach()); }
};
