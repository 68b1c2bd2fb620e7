// The dialogue's prompts, as the end-to-end tests look for them.
#pragma once

#include <string_view>

namespace zb::e2e {

inline constexpr std::string_view hoursPrompt = "          Stunden ....... ";
inline constexpr std::string_view minutesPrompt = "          Minuten(t) .... ";
inline constexpr std::string_view secondsPrompt = "          Sekunden(t) ... ";
inline constexpr std::string_view closingPrompt = "                          press ENTER to finish";

}  // namespace zb::e2e
