// zeitbogen.exe as the console checks start it: from the folder they were
// started from themselves.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring programBesideThisOne() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring program(path, length);
  return program.substr(0, program.find_last_of(L"\\/") + 1) + L"zeitbogen.exe";
}
