#include "tests/video/recorded_scenes.h"

#include <algorithm>
#include <tuple>

#include "tests/support/render_text.h"

namespace vireon::testing {
namespace {

constexpr Color kBlack = 0x000000;
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kCream = PackColor(248, 240, 208);
constexpr Color kNavy = PackColor(16, 24, 96);
constexpr int kLetterFrames = 2;
constexpr int kHoldFrames = 40;
constexpr int kFramesPerSecond = 60;
// The dialogue box of the bottom screen, edges included.
constexpr PixelRect kDialogueBox{8, 128, 247, 183};

int TypedEnd(const ShownText& text) {
  return text.appearFrame + static_cast<int>(text.text.size()) * text.framesPerLetter;
}

// Appends a text typed after `start`, held and cleared; returns the frame after its gap.
int Typed(std::vector<ShownText>& texts, std::u16string text, int x, int y, int start, int gap) {
  ShownText shown{std::move(text), x, y, start, kLetterFrames, 0};
  shown.goneFrame = TypedEnd(shown) + kHoldFrames;
  texts.push_back(shown);
  return shown.goneFrame + gap;
}

RecordedScene TypedDialogue() {
  RecordedScene scene;
  scene.name = "TypedDialogue";
  int next = Typed(scene.texts, u"Hello there,\ntraveller.", 16, 140, 5, 12);
  next = Typed(scene.texts, u"Where to now?", 16, 140, next, 10);
  scene.frameCount = next;
  return scene;
}

// The same dialogue read in its box alone, as with --rect: the box's first letters come
// before the recording's look is known.
RecordedScene BoxedDialogue() {
  RecordedScene scene = TypedDialogue();
  scene.name = "BoxedDialogue";
  scene.area = kDialogueBox;
  return scene;
}

RecordedScene StatusLine() {
  RecordedScene scene;
  scene.name = "StatusLine";
  scene.frameCount = 150;
  scene.texts.push_back(ShownText{u"HP 10/10", 160, 8, 0, 0, 50});
  scene.texts.push_back(ShownText{u"HP 9/10", 160, 8, 50, 0, 100});
  scene.texts.push_back(ShownText{u"HP 8/10", 160, 8, 100, 0, 150});
  Typed(scene.texts, u"Ouch!", 16, 140, 20, 0);
  return scene;
}

RecordedScene ScrollingScene() {
  RecordedScene scene;
  scene.name = "ScrollingScene";
  scene.scrollingScenery = true;
  scene.area = kDialogueBox;
  int next = Typed(scene.texts, u"The bridge is out.", 16, 140, 8, 8);
  next = Typed(scene.texts, u"We go around.", 16, 140, next, 8);
  scene.frameCount = next;
  return scene;
}

void DrawScenery(Picture& frame, int offset) {
  static const Picture scenery = [] {
    Picture wide(1024, 192);
    FillTexture(wide, {PackColor(40, 120, 40), PackColor(60, 150, 60), PackColor(90, 70, 40), PackColor(120, 170, 230)}, 7);
    return wide;
  }();
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) frame.Set(x, y, scenery.At((x + offset) % scenery.width, y % scenery.height));
  }
  for (int y = kDialogueBox.top; y <= kDialogueBox.bottom; ++y) {
    for (int x = kDialogueBox.left; x <= kDialogueBox.right; ++x) frame.Set(x, y, kNavy);
  }
}

std::u16string VisiblePart(const ShownText& text, int frame) {
  if (frame < text.appearFrame || frame >= text.goneFrame) return {};
  if (text.framesPerLetter == 0) return text.text;
  const auto letters = static_cast<std::size_t>((frame - text.appearFrame) / text.framesPerLetter + 1);
  return text.text.substr(0, std::min(letters, text.text.size()));
}

}  // namespace

std::vector<RecordedScene> RecordedScenes() { return {TypedDialogue(), BoxedDialogue(), StatusLine(), ScrollingScene()}; }

RecordedScene LongRecording(int minutes) {
  RecordedScene scene;
  scene.name = "LongRecording";
  scene.height = 384;
  scene.frameCount = minutes * 60 * kFramesPerSecond;
  const std::u16string lines[] = {u"Hello there,\ntraveller.", u"Where to now?", u"The bridge is out.", u"We go around."};
  int next = 10;
  for (int line = 0; next < scene.frameCount; ++line) {
    ShownText shown{lines[line % 4], 16, 192 + 140, next, kLetterFrames, 0};
    shown.goneFrame = std::min(TypedEnd(shown) + kHoldFrames * 3, scene.frameCount);
    scene.texts.push_back(shown);
    next = shown.goneFrame + 30;
  }
  const int statusFrames = 10 * kFramesPerSecond;
  for (int start = 0, points = 99; start < scene.frameCount; start += statusFrames, --points) {
    scene.texts.push_back(ShownText{u"HP " + std::u16string(1, static_cast<char16_t>(u'0' + points / 10)) +
                                        std::u16string(1, static_cast<char16_t>(u'0' + points % 10)),
                                    160, 8, start, 0, std::min(start + statusFrames, scene.frameCount)});
  }
  return scene;
}

Picture DrawFrame(const RecordedScene& scene, const DecodedFont& font, int frame) {
  Picture picture(scene.width, scene.height, kCream);
  TextStyle style;
  style.shades = {0, kBlack};
  if (scene.scrollingScenery) {
    DrawScenery(picture, frame);
    style.shades = {0, kWhite};
  }
  for (const ShownText& text : scene.texts) {
    const std::u16string visible = VisiblePart(text, frame);
    if (!visible.empty()) RenderText(picture, font, visible, text.x, text.y, style);
  }
  return picture;
}

std::vector<ShownText> ExpectedTexts(const RecordedScene& scene) {
  std::vector<ShownText> texts = scene.texts;
  std::stable_sort(texts.begin(), texts.end(), [](const ShownText& a, const ShownText& b) {
    return std::tie(a.appearFrame, a.y, a.x) < std::tie(b.appearFrame, b.y, b.x);
  });
  return texts;
}

}  // namespace vireon::testing
