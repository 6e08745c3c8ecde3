#pragma once

#include <string>

namespace vireon {

// Where a font the window opened lives, as the font key of the settings file and Recent
// Fonts keep it: a file's path alone, or "FILE:/INNER/PATH" for a font inside a ROM image
// or an archive ("game.nds:/data/font/talk.NFTR"), the form vireon-ocr's --font takes, so
// a key can be given to it as it stands.
struct FontLocation {
  std::string file;
  std::string innerPath;  // empty: the file itself is the font (or holds only one)
};

// The text kept for `location`.
std::string FontKeyText(const FontLocation& location);

// A kept text read back. A plain path, as older settings files hold, and any text naming an
// existing file, is a file alone; otherwise the text is split at its last ":" followed by
// "/", as vireon-ocr splits its font argument.
FontLocation FontLocationFromKey(const std::string& text);

// How the status bar and Recent Fonts name the font: the file's name without its folders,
// then ":" and the inner path when there is one ("game.nds:/data/font/talk.NFTR").
std::string FontShownName(const FontLocation& location);

}  // namespace vireon
