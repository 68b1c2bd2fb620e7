// A classic console window after earlier output, as the console tests and
// checks set it up: a buffer of 100 rows, 70 rows of history at its top
// and the window on the rows below them.
#pragma once

#include <windows.h>

#include <string>

namespace console_history {

constexpr SHORT historyRows = 70;
constexpr SHORT bufferRows = 100;

inline std::wstring historyLine(SHORT y) { return L"history line " + std::to_wstring(y); }

// Each history row its line, the rest of the row blank.
inline void writeHistory(HANDLE output, SHORT width) {
  for (SHORT y = 0; y < historyRows; ++y) {
    const std::wstring line = historyLine(y);
    DWORD written;
    FillConsoleOutputCharacterW(output, L' ', static_cast<DWORD>(width), COORD{0, y}, &written);
    WriteConsoleOutputCharacterW(output, line.data(), static_cast<DWORD>(line.size()), COORD{0, y},
                                 &written);
  }
}

// The first history row that is not as it was, or -1.
inline int firstRowOverwritten(HANDLE output, SHORT width) {
  for (SHORT y = 0; y < historyRows; ++y) {
    std::wstring row(static_cast<std::size_t>(width), L'?');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                &read);
    std::wstring expected = historyLine(y);
    expected.resize(row.size(), L' ');
    if (row != expected) return y;
  }
  return -1;
}

}  // namespace console_history
