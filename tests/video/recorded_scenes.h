#pragma once

#include <optional>
#include <string>
#include <vector>

#include "font/nftr_decoder.h"
#include "platform/picture_surface.h"
#include "platform/pixel_rect.h"

namespace vireon::testing {

// A text on screen in a drawn recording: from `appearFrame` it is typed one letter every
// `framesPerLetter` frames (0: all at once), then held until `goneFrame`, where it is cleared.
struct ShownText {
  std::u16string text;
  int x = 0;
  int y = 0;
  int appearFrame = 0;
  int framesPerLetter = 0;
  int goneFrame = 0;
};

// A recording drawn frame by frame: the texts it shows over a background that may move.
struct RecordedScene {
  std::string name;
  int width = 256;
  int height = 192;
  int frameCount = 0;
  std::vector<ShownText> texts;
  // The part of the frame to read; nothing reads whole frames.
  std::optional<PixelRect> area;
  // Scenery that scrolls one pixel a frame outside the text box, or a plain background.
  bool scrollingScenery = false;
};

std::vector<RecordedScene> RecordedScenes();

// A recording of both screens of a handheld at 60 frames a second, `minutes` long: a
// status line on the top screen and dialogue typed into a box on the bottom one, over and over.
RecordedScene LongRecording(int minutes = 10);

// Frame `frame` of the scene, as the game drew it.
Picture DrawFrame(const RecordedScene& scene, const DecodedFont& font, int frame);

// The transcript the drawing shows: the texts ordered by when they appear, then top to bottom.
std::vector<ShownText> ExpectedTexts(const RecordedScene& scene);

}  // namespace vireon::testing
