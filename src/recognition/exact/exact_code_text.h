#pragma once

#include "font/code_text.h"

namespace vireon::exact {

// The font layer turns codes into text for every part of the program; the engine uses it
// under its own name.
using vireon::CodeText;

}  // namespace vireon::exact
