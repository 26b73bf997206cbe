// The temporary objects that FromHandle makes for handles that are not
// ours: one object per handle, kept until FreeAll, which detaches each
// (so that its destructor leaves the handle alone) and deletes it.
#pragma once

#include <unordered_map>

template <class T>
class CTempMap {
 public:
  template <class Attach>
  T* FromHandle(const void* h, Attach attach) {
    typename Map::iterator it = m_objects.find(h);
    if (it != m_objects.end()) return it->second;
    T* pObject = new T;
    attach(pObject);
    m_objects[h] = pObject;
    return pObject;
  }

  template <class Detach>
  void FreeAll(Detach detach) {
    Map objects;
    objects.swap(m_objects);
    for (typename Map::value_type& entry : objects) {
      detach(entry.second);
      delete entry.second;
    }
  }

 private:
  typedef std::unordered_map<const void*, T*> Map;
  Map m_objects;
};
