#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// The letters with A-Z made lower case; other bytes as they are.
std::string AsciiLowered(std::string_view text);

// The names closest to a word that names nothing, ignoring ASCII case: those a typing
// slip or two away, all at the smallest distance; empty when none is that close.
std::vector<std::string> CloseNames(std::string_view word, const std::vector<std::string>& names);

// "; did you mean CarSizeX?" or "; did you mean CarSizeX, CarSizeY or CarSizeZ?" for the
// close names; "" when there are none.
std::string DidYouMean(std::string_view word, const std::vector<std::string>& names);

}  // namespace dravik
