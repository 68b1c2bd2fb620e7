/*
 * Fits a window's columns and rows, each independently, to a text mode.
 */
#include "platform/text_mode.h"

#include <algorithm>

namespace zb::platform {

std::optional<Geometry> geometryForTerminal(int columns, int rows) {
  Geometry geometry;
  // Zero or less keeps Geometry's default width.
  if (columns > 0) {
    if (columns < 40) return std::nullopt;
    geometry.width = columns >= 80 ? 80 : 40;
  }
  if (rows > 0) {
    if (rows < 4) return std::nullopt;
    // 49 rows give 25, not 43.
    geometry.height = (rows == 43 || rows == 50) ? rows : std::min(rows, 25);
  }
  return geometry;
}

}  // namespace zb::platform
