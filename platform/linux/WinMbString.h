// The C run-time's multibyte string functions under the ANSI code page.
// Windows-1252 has no double-byte characters, so every character is a byte.
#pragma once

#include <cstddef>

unsigned char* _mbsnbcpy(unsigned char* destination, const unsigned char* source, size_t count);
int _mbsnbicmp(const unsigned char* a, const unsigned char* b, size_t count);
int _mbscmp(const unsigned char* a, const unsigned char* b);
unsigned char* _mbsstr(const unsigned char* text, const unsigned char* pattern);
