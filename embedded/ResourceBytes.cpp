/*
 * Finds, loads and locks a resource in three steps, returning a pointer into the module itself, so
 * the caller has nothing to free.
 */
#include "embedded/ResourceBytes.h"

namespace {

LPCSTR ResourceKey(LPCSTR key) {
  // An id such as 101 is a pointer value with no high bits set.
  if (reinterpret_cast<ULONG_PTR>(key) > 0xFFFF) return key;
  return MAKEINTRESOURCEA(reinterpret_cast<ULONG_PTR>(key) & 0xFFFF);
}

}  // namespace

const BYTE* FindResourceBytes(HMODULE module, LPCSTR name, LPCSTR type, DWORD* size) {
  if (name == nullptr || type == nullptr) return nullptr;
  HRSRC found = FindResourceA(module, ResourceKey(name), type);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) return nullptr;
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(loaded));
  if (bytes != nullptr) *size = SizeofResource(module, found);
  return bytes;
}
