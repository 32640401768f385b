#pragma once

#include <string>

namespace dravik {

// Blanks, in place, the characters inside "#" comments, "Comment" and "Skip" blocks and
// blocks introduced by "_", in one pass. The text keeps its length and every CR and LF;
// the last character is never examined or changed.
void MaskComments(std::string& text);

}  // namespace dravik
