#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <cstdlib>

#include "platform/codepage437.h"
#include "platform/pc_keyboard.h"

// The page's side (page.js): what is drawn, and the waits.
// clang-format off
EM_JS(int, zb_page_columns, (), { return Module.zbPage.columns; });
EM_JS(int, zb_page_rows, (), { return Module.zbPage.rows; });
EM_JS(int, zb_page_environment, (char* buffer, int size), {
  return stringToUTF8(Module.zbPage.environment, buffer, size);
});
EM_JS(void, zb_page_screen, (int width, int height), { Module.zbPage.openScreen(width, height); });
EM_JS(void, zb_page_draw_row, (int row, const std::uint16_t* cells, int width), {
  Module.zbPage.drawRow(row, HEAPU16.subarray(cells >> 1, (cells >> 1) + 2 * width));
});
EM_JS(void, zb_page_cursor, (int row, int column, int visible, int block, int colour), {
  Module.zbPage.setCursor(row, column, visible, block, colour);
});
EM_JS(void, zb_page_frame_done, (int bell), { Module.zbPage.frameDone(bell); });
EM_JS(void, zb_page_output, (const std::uint16_t* text, int length), {
  Module.zbPage.standardOutput(String.fromCharCode.apply(null, HEAPU16.subarray(text >> 1, (text >> 1) + length)));
});
EM_JS(void, zb_page_error_line, (const char* line), { Module.zbPage.errorLine(UTF8ToString(line)); });
EM_JS(void, zb_page_ended, (int code), { Module.zbPage.ended(code); });
EM_ASYNC_JS(void, zb_page_wait_for_key, (), { await Module.zbPage.keyArrives(); });
// The end: the stack is never resumed, and the page takes over.
EM_ASYNC_JS(void, zb_page_wait_for_ever, (), { await new Promise(() => {}); });
// clang-format on

namespace zb::platform::web {

namespace {

// The page's keys come in through these, called while the program waits:
// the key's facts are written into the buffer (code, key and their ends),
// then the call says which modifiers were held.
WebPlatform* pagePlatform = nullptr;
char keyText[128];

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* zb_key_text() { return keyText; }

// keyText holds "code\0key\0"; modifiers: the PC keyboard's bits.
EMSCRIPTEN_KEEPALIVE int zb_key_pressed(int modifiers) {
  if (!pagePlatform) return 0;
  keyText[sizeof keyText - 1] = '\0';
  const std::string_view code(keyText);
  const char* key = keyText + code.size() + 1;
  if (key >= keyText + sizeof keyText) key = keyText + sizeof keyText - 1;
  const KeyboardEventFacts event{code,
                                 std::string_view(key),
                                 (modifiers & modifier::shift) != 0,
                                 (modifiers & modifier::ctrl) != 0,
                                 (modifiers & modifier::alt) != 0,
                                 (modifiers & modifier::altGraph) != 0};
  return pagePlatform->keyPressed(event) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void zb_character_pasted(unsigned codePoint) {
  if (pagePlatform) pagePlatform->characterPasted(static_cast<char32_t>(codePoint));
}

}  // extern "C"

WebPlatform::WebPlatform() {
  pagePlatform = this;
  // The page's environment (its NO87 setting): one entry or none.
  environmentText_.assign(256, '\0');
  zb_page_environment(environmentText_.data(), static_cast<int>(environmentText_.size()));
  environmentText_.resize(std::string_view(environmentText_.c_str()).size());
  if (!environmentText_.empty()) environment_[0] = environmentText_.c_str();
}

const char* const* WebPlatform::environment() const { return environment_.data(); }

bool WebPlatform::openScreen(Geometry& geometry) {
  // The page asks for a size as a terminal window has one, and the same rule
  // picks the text mode.
  if (!openFrame(Geometry{zb_page_columns(), zb_page_rows()}, geometry)) return false;
  zb_page_screen(geometry.width, geometry.height);
  return true;
}

void WebPlatform::showFrame(bool) {
  if (!frame_.shown()) {
    // A start-up error: nothing to draw, but the page still learns that
    // the program is at a point a person could see.
    zb_page_frame_done(0);
    return;
  }
  VideoMemory& video = frame_.video();
  const Geometry geometry = video.geometry();
  static std::array<std::uint16_t, 2 * VideoMemory::maxWidth> rowCells;
  for (int row = 1; row <= geometry.height; ++row) {
    bool changed = !everShown_;
    for (int column = 1; column <= geometry.width && !changed; ++column) {
      changed = video.at(row, column) !=
                shown_[static_cast<std::size_t>((row - 1) * geometry.width + column - 1)];
    }
    if (!changed) continue;
    for (int column = 1; column <= geometry.width; ++column) {
      const Cell cell = video.at(row, column);
      shown_[static_cast<std::size_t>((row - 1) * geometry.width + column - 1)] = cell;
      rowCells[static_cast<std::size_t>(2 * (column - 1))] =
          static_cast<std::uint16_t>(glyphOf(cell.character));
      rowCells[static_cast<std::size_t>(2 * (column - 1) + 1)] = cell.attribute;
    }
    zb_page_draw_row(row, rowCells.data(), geometry.width);
  }
  everShown_ = true;
  video.takeScrolls();
  const CursorState& cursor = frame_.cursor();
  const bool inside = cursor.row >= 1 && cursor.row <= geometry.height && cursor.column >= 1 &&
                      cursor.column <= geometry.width;
  const int colour = inside ? video.at(cursor.row, cursor.column).attribute & 0x0F : 7;
  zb_page_cursor(cursor.row, cursor.column, cursor.visible && inside ? 1 : 0,
                 cursor.shape == CursorShape::Block ? 1 : 0, colour);
  zb_page_frame_done(frame_.takeBell() ? 1 : 0);
}

bool WebPlatform::waitForTyping() {
  while (keys_.empty()) zb_page_wait_for_key();
  return true;
}

std::optional<PcKey> WebPlatform::typedKey(bool) {
  if (keys_.empty()) return std::nullopt;
  return keys_.pop();
}

bool WebPlatform::anyKeyTyped(bool waitRanOut) { return typedKey(waitRanOut).has_value(); }

void WebPlatform::sleep(std::chrono::milliseconds duration) {
  emscripten_sleep(static_cast<unsigned>(duration.count()));
}

bool WebPlatform::writeOutput(std::span<const std::uint8_t> bytes) {
  // Before the screen opens (the NO87 text): shown beside the screen.
  std::u16string text;
  for (std::uint8_t byte : bytes) {
    text.push_back(byte == 0x0D || byte == 0x0A ? static_cast<char16_t>(byte)
                                                : static_cast<char16_t>(glyphOf(byte)));
  }
  zb_page_output(reinterpret_cast<const std::uint16_t*>(text.data()),
                 static_cast<int>(text.size()));
  return true;
}

void WebPlatform::end(int code) {
  for (const std::string& line : frame_.errorLines()) zb_page_error_line(line.c_str());
  zb_page_ended(code);
  pagePlatform = nullptr;
  zb_page_wait_for_ever();
  std::abort();  // not reached
}

void WebPlatform::queue(PcKey key) {
  keys_.push(key);
}

bool WebPlatform::keyPressed(const KeyboardEventFacts& event) {
  const std::optional<PcKey> key = pcKeyOf(event);
  if (!key) return false;
  queue(*key);
  return true;
}

void WebPlatform::characterPasted(char32_t character) {
  if (const std::optional<PcKey> key = paste_.next(character)) queue(*key);
}

}  // namespace zb::platform::web
