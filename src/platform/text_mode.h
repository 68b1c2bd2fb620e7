// Which text mode a window of a given size holds: the same rule for a
// terminal and for a console window.
#pragma once

#include <optional>

#include "platform/platform.h"

namespace zb::platform {

// The text mode a window of this size holds: 80 or 40 columns; 25 rows,
// or exactly 43 or 50, or fewer than 25 as they are. None when it is
// narrower than 40 columns or lower than 4 rows; 0 means not known.
std::optional<Geometry> geometryForTerminal(int columns, int rows);

}  // namespace zb::platform
