#include "platform/posix/terminal_capabilities.h"

extern "C" {
#include <unibilium.h>
}

#include <string>
#include <string_view>

namespace zb::platform {

namespace {

// The capability's string without its padding ($<5> and the like), which a
// terminal emulator does not need.
std::string withoutPadding(const char* text) {
  std::string out;
  for (std::string_view rest = text; !rest.empty();) {
    // "\x1b[%p1%dM$<5>" comes out as "\x1b[%p1%dM". A "$<" that is never closed is no padding and
    // is copied like other text.
    if (rest.starts_with("$<")) {
      std::size_t close = rest.find('>');
      if (close != std::string_view::npos) {
        rest.remove_prefix(close + 1);
        continue;
      }
    }
    out += rest.front();
    rest.remove_prefix(1);
  }
  return out;
}

// An absent capability and one written in another way both give false, even if the other way would
// have the same effect.
bool spelled(const unibi_term* entry, unibi_string capability, std::string_view form) {
  const char* text = unibi_get_str(entry, capability);
  return text != nullptr && withoutPadding(text) == form;
}

// The capabilities that the renderer uses in their ECMA-48 form only.
struct EcmaForm {
  bool TerminalCapabilities::*member;
  unibi_string capability;
  std::string_view spelling;
};
constexpr EcmaForm ecmaForms[] = {
    {&TerminalCapabilities::scrollRegion, unibi_change_scroll_region, "\x1b[%i%p1%d;%p2%dr"},
    {&TerminalCapabilities::deleteLine, unibi_parm_delete_line, "\x1b[%p1%dM"},
    {&TerminalCapabilities::insertLine, unibi_parm_insert_line, "\x1b[%p1%dL"},
    {&TerminalCapabilities::deleteCharacter, unibi_parm_dch, "\x1b[%p1%dP"},
    {&TerminalCapabilities::insertCharacter, unibi_parm_ich, "\x1b[%p1%d@"},
    {&TerminalCapabilities::eraseCharacters, unibi_erase_chars, "\x1b[%p1%dX"},
    {&TerminalCapabilities::cursorForward, unibi_parm_right_cursor, "\x1b[%p1%dC"},
    {&TerminalCapabilities::cursorBack, unibi_parm_left_cursor, "\x1b[%p1%dD"},
    {&TerminalCapabilities::cursorUp, unibi_parm_up_cursor, "\x1b[%p1%dA"},
    {&TerminalCapabilities::cursorDown, unibi_parm_down_cursor, "\x1b[%p1%dB"},
    {&TerminalCapabilities::columnAddress, unibi_column_address, "\x1b[%i%p1%dG"},
    {&TerminalCapabilities::rowAddress, unibi_row_address, "\x1b[%i%p1%dd"},
};

// Whether the entry selects its character sets as the VT100 does: with a
// designation of G0 or G1, or a shift.
bool usesCharacterSets(const unibi_term* entry) {
  // The strings are searched, not compared: an exit_attribute_mode of "\x1b(B\x1b[m" counts
  // because it designates G0 on its way to resetting the attributes.
  for (unibi_string capability : {unibi_exit_attribute_mode, unibi_enter_alt_charset_mode,
                                  unibi_exit_alt_charset_mode, unibi_ena_acs, unibi_set_attributes}) {
    const char* text = unibi_get_str(entry, capability);
    if (text == nullptr) continue;
    const std::string_view form(text);
    if (form.find("\x1b(") != std::string_view::npos || form.find("\x1b)") != std::string_view::npos ||
        form.find_first_of("\x0e\x0f") != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

bool hasExtendedString(const unibi_term* entry, std::string_view name) {
  for (std::size_t i = 0; i < unibi_count_ext_str(entry); ++i) {
    const char* entryName = unibi_get_ext_str_name(entry, i);
    // The first entry with the name decides; a name without a string counts as not there.
    if (entryName != nullptr && entryName == name) return unibi_get_ext_str(entry, i) != nullptr;
  }
  return false;
}

// Types known to take a cursor shape whatever their entry says: xterm and
// the many terminals that call themselves xterm take DECSCUSR, and the
// Linux console takes its own sizes (its entry names neither).
CursorShapeForm cursorShapesOfType(std::string_view type) {
  if (type == "xterm" || type.starts_with("xterm-")) return CursorShapeForm::Decscusr;
  if (type == "linux" || type.starts_with("linux-")) return CursorShapeForm::LinuxConsole;
  return CursorShapeForm::None;
}

}  // namespace

TerminalCapabilities capabilitiesOfTerminal(const TerminfoEntry& terminfo) {
  TerminalCapabilities capabilities;
  capabilities.cursorShapes = cursorShapesOfType(terminfo.type());
  const unibi_term* entry = terminfo.get();
  if (entry == nullptr) return capabilities;
  capabilities.cursorAddressing = unibi_get_str(entry, unibi_cursor_address) != nullptr &&
                                  unibi_get_bool(entry, unibi_hard_copy) <= 0;
  if (capabilities.cursorShapes == CursorShapeForm::None && hasExtendedString(entry, "Ss") &&
      hasExtendedString(entry, "Se")) {
    capabilities.cursorShapes = CursorShapeForm::Decscusr;
  }
  capabilities.backColourErase = unibi_get_bool(entry, unibi_back_color_erase) > 0;
  capabilities.autoMargins = unibi_get_bool(entry, unibi_auto_right_margin) > 0;
  capabilities.newlineGlitch = unibi_get_bool(entry, unibi_eat_newline_glitch) > 0;
  for (const EcmaForm& form : ecmaForms) {
    capabilities.*form.member = spelled(entry, form.capability, form.spelling);
  }
  capabilities.characterSets = usesCharacterSets(entry);
  return capabilities;
}

}  // namespace zb::platform
