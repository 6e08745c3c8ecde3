#pragma once

// The classic engine's four settings and its colour order, as the window's menus, the
// settings file and vireon-ocr's options give them. The engine defines them; programs
// take them from here, so they need no engine header.
#include "recognition/classic/classic_settings.h"
