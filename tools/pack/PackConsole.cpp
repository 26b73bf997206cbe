/*
 * Carries arguments, environment values and output between the system and the packer's UTF-8
 * strings. The Windows half converts through UTF-16; the other half passes bytes on unchanged, so
 * callers need no system checks of their own.
 */
#include "tools/pack/PackConsole.h"

#include "tools/pack/PackPath.h"

#include <cstdlib>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>
#endif

#ifdef _WIN32

PackArgs PackCommandLine(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    // Without the wide command line the ANSI arguments serve, so characters outside the code page
    // may be lost.
    return PackArgs(argv + 1, argv + argc);
  }
  PackArgs args;
  for (int i = 1; i < count; ++i) {
    // wchar_t is 16 bits on Windows, so units copy one to one and surrogate pairs stay whole.
    const std::wstring arg(wide[i]);
    args.push_back(PackToUtf8(std::u16string(arg.begin(), arg.end())));
  }
  // The array and its strings are one allocation, freed once after the last copy.
  LocalFree(wide);
  return args;
}

bool PackEnvironmentValue(const std::string& name, std::string& value) {
  const std::u16string wideName = PackFromUtf8(name);
  const wchar_t* found = _wgetenv(std::wstring(wideName.begin(), wideName.end()).c_str());
  if (found == nullptr) {
    return false;
  }
  const std::wstring wide(found);
  value = PackToUtf8(std::u16string(wide.begin(), wide.end()));
  return true;
}

void PackWrite(std::FILE* stream, const std::string& text) {
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  // GetConsoleMode fails on a file or a pipe, which is how redirected output is recognised.
  if (handle == INVALID_HANDLE_VALUE || GetConsoleMode(handle, &mode) == 0) {
    std::fwrite(text.data(), 1, text.size(), stream);
    return;
  }
  // A console: what the stream holds goes first, then the text as UTF-16.
  std::fflush(stream);
  const std::u16string units = PackFromUtf8(text);
  const std::wstring wide(units.begin(), units.end());
  DWORD written = 0;
  WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

#else

PackArgs PackCommandLine(int argc, char** argv) { return PackArgs(argv + 1, argv + argc); }

bool PackEnvironmentValue(const std::string& name, std::string& value) {
  const char* found = std::getenv(name.c_str());
  if (found == nullptr) {
    return false;
  }
  value = found;
  return true;
}

void PackWrite(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
}

#endif
