// Stands in for a browser in the link label tests: appends the command line
// it was started with, and a line feed, to the file named by the
// environment variable PANDREL_URL_RECORD, then ends.
#include <windows.h>

#include <stdio.h>
#include <string.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char szPath[MAX_PATH];
  const DWORD nPath = GetEnvironmentVariableA("PANDREL_URL_RECORD", szPath, sizeof(szPath));
  if (nPath == 0 || nPath >= sizeof(szPath)) return 1;
  FILE* pFile = fopen(szPath, "ab");
  if (pFile == NULL) return 2;
  const char* pszLine = GetCommandLineA();
  fwrite(pszLine, 1, strlen(pszLine), pFile);
  fputc('\n', pFile);
  fclose(pFile);
  return 0;
}
