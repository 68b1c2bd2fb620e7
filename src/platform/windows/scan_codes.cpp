#include "platform/windows/scan_codes.h"

#include <array>

namespace zb::platform {

namespace {

struct ScanCodeRow {
  WORD virtualKey;
  std::uint8_t scanCode;
};

// The keys whose virtual key is no letter or digit. The keypad's digits
// are the scan codes of the cursor keys that share their key.
constexpr std::array scanCodeTable{
    ScanCodeRow{VK_ESCAPE, 0x01},     ScanCodeRow{VK_OEM_MINUS, 0x0C},
    ScanCodeRow{VK_OEM_PLUS, 0x0D},   ScanCodeRow{VK_BACK, 0x0E},
    ScanCodeRow{VK_TAB, 0x0F},        ScanCodeRow{VK_OEM_4, 0x1A},
    ScanCodeRow{VK_OEM_6, 0x1B},      ScanCodeRow{VK_RETURN, 0x1C},
    ScanCodeRow{VK_CONTROL, 0x1D},    ScanCodeRow{VK_LCONTROL, 0x1D},
    ScanCodeRow{VK_RCONTROL, 0x1D},   ScanCodeRow{VK_OEM_1, 0x27},
    ScanCodeRow{VK_OEM_7, 0x28},      ScanCodeRow{VK_OEM_3, 0x29},
    ScanCodeRow{VK_SHIFT, 0x2A},      ScanCodeRow{VK_LSHIFT, 0x2A},
    ScanCodeRow{VK_OEM_5, 0x2B},      ScanCodeRow{VK_OEM_COMMA, 0x33},
    ScanCodeRow{VK_OEM_PERIOD, 0x34}, ScanCodeRow{VK_OEM_2, 0x35},
    ScanCodeRow{VK_DIVIDE, 0x35},     ScanCodeRow{VK_RSHIFT, 0x36},
    ScanCodeRow{VK_MULTIPLY, 0x37},   ScanCodeRow{VK_SNAPSHOT, 0x37},
    ScanCodeRow{VK_MENU, 0x38},       ScanCodeRow{VK_LMENU, 0x38},
    ScanCodeRow{VK_RMENU, 0x38},      ScanCodeRow{VK_SPACE, 0x39},
    ScanCodeRow{VK_CAPITAL, 0x3A},    ScanCodeRow{VK_NUMLOCK, 0x45},
    ScanCodeRow{VK_SCROLL, 0x46},     ScanCodeRow{VK_CANCEL, 0x46},
    ScanCodeRow{VK_HOME, 0x47},       ScanCodeRow{VK_NUMPAD7, 0x47},
    ScanCodeRow{VK_UP, 0x48},         ScanCodeRow{VK_NUMPAD8, 0x48},
    ScanCodeRow{VK_PRIOR, 0x49},      ScanCodeRow{VK_NUMPAD9, 0x49},
    ScanCodeRow{VK_SUBTRACT, 0x4A},   ScanCodeRow{VK_LEFT, 0x4B},
    ScanCodeRow{VK_NUMPAD4, 0x4B},    ScanCodeRow{VK_CLEAR, 0x4C},
    ScanCodeRow{VK_NUMPAD5, 0x4C},    ScanCodeRow{VK_RIGHT, 0x4D},
    ScanCodeRow{VK_NUMPAD6, 0x4D},    ScanCodeRow{VK_ADD, 0x4E},
    ScanCodeRow{VK_END, 0x4F},        ScanCodeRow{VK_NUMPAD1, 0x4F},
    ScanCodeRow{VK_DOWN, 0x50},       ScanCodeRow{VK_NUMPAD2, 0x50},
    ScanCodeRow{VK_NEXT, 0x51},       ScanCodeRow{VK_NUMPAD3, 0x51},
    ScanCodeRow{VK_INSERT, 0x52},     ScanCodeRow{VK_NUMPAD0, 0x52},
    ScanCodeRow{VK_DELETE, 0x53},     ScanCodeRow{VK_DECIMAL, 0x53},
    ScanCodeRow{VK_OEM_102, 0x56},    ScanCodeRow{VK_F11, 0x57},
    ScanCodeRow{VK_F12, 0x58},        ScanCodeRow{VK_LWIN, 0x5B},
    ScanCodeRow{VK_RWIN, 0x5C},       ScanCodeRow{VK_APPS, 0x5D},
};

// The letters A to Z and the digits 1 to 9 and 0 in the order of their
// virtual keys.
constexpr std::array<std::uint8_t, 26> letterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

}  // namespace

std::uint8_t scanCodeOfVirtualKey(WORD virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') return letterScanCodes[virtualKey - 'A'];
  // The top row: 1 is 02h, ..., 9 is 0Ah, 0 is 0Bh.
  if (virtualKey >= '1' && virtualKey <= '9') return static_cast<std::uint8_t>(virtualKey - '1' + 2);
  if (virtualKey == '0') return 0x0B;
  // F1 to F10 follow one another.
  if (virtualKey >= VK_F1 && virtualKey <= VK_F10) {
    return static_cast<std::uint8_t>(virtualKey - VK_F1 + 0x3B);
  }
  for (const ScanCodeRow& row : scanCodeTable) {
    if (row.virtualKey == virtualKey) return row.scanCode;
  }
  return 0;
}

}  // namespace zb::platform
