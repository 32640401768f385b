#pragma once

#include <string>

#include "cli/Definitions.h"

namespace dravik {

// The manual page of dravik-cli in roff (man(7)), made from its definitions: the same
// commands, options and words as its help.
std::string ManPage(const Definitions& d, const std::string& version);

// A bash completion script for dravik-cli, made from its definitions: the commands, each
// command's options, and the fields that set takes.
std::string BashCompletion(const Definitions& d);

}  // namespace dravik
