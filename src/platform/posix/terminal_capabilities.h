// What a terminal can do beyond the baseline every terminal gets (CUP, SGR,
// ED, EL, DECTCEM, CR and BS), as its terminfo entry says. The renderer uses
// a capability only in the ECMA-48 form it knows; an entry that spells it
// differently counts as not having it, and the renderer paints instead.
#pragma once

#include <cstdint>

#include "platform/posix/terminfo_entry.h"

namespace zb::platform {

// How the terminal takes a cursor shape, if at all: a sequence it does not
// know may show up as text or do something else.
enum class CursorShapeForm : std::uint8_t {
  None,          // not at all: the cursor keeps the terminal's shape
  Decscusr,      // CSI n SP q: the xterm family, and entries with Ss and Se
  LinuxConsole,  // CSI ? n c: the Linux console's cursor sizes
};

struct TerminalCapabilities {
  // cup: false for an entry without it (dumb, an editor's shell buffer) and
  // for a hard-copy terminal, which cannot show a screen at all. A type
  // without an entry is given the baseline and the benefit of the doubt.
  bool cursorAddressing = true;
  CursorShapeForm cursorShapes = CursorShapeForm::None;
  bool backColourErase = false;  // bce: erasing fills with the current colours
  bool autoMargins = false;      // am: a glyph after the last column goes on the next row
  bool newlineGlitch = false;    // xenl: the wrap waits for the next glyph
  bool scrollRegion = false;     // csr: CSI top;bottom r
  bool deleteLine = false;       // dl: CSI n M
  bool insertLine = false;       // il: CSI n L
  bool deleteCharacter = false;  // dch: CSI n P
  bool insertCharacter = false;  // ich: CSI n @
  bool eraseCharacters = false;  // ech: CSI n X
  bool cursorForward = false;    // cuf: CSI n C
  bool cursorBack = false;       // cub: CSI n D
  bool cursorUp = false;         // cuu: CSI n A
  bool cursorDown = false;       // cud: CSI n B
  bool columnAddress = false;    // hpa: CSI n G
  bool rowAddress = false;       // vpa: CSI n d
  // The VT100's character sets, G0 and G1 designated by ESC ( and ESC ),
  // shifted in by SI and SO: its entry uses them for the line-drawing set.
  bool characterSets = false;
};

// The capabilities of the terminal type; the baseline alone when the type
// is null, empty or has no terminfo entry.
TerminalCapabilities capabilitiesOfTerminal(const TerminfoEntry& entry);
inline TerminalCapabilities capabilitiesOfTerminal(const char* term) {
  return capabilitiesOfTerminal(TerminfoEntry(term));
}

}  // namespace zb::platform
