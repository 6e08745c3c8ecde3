#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture_hand_over.h"
#include "platform/memory_surface.h"

namespace vireon::testing {

// A main window that writes every step of a hand-over into one log, in order, and keeps
// its screenshot area in memory. What the area showed when the run was started is kept,
// since the run must find the pasted pixels there.
class RecordingHandOver final : public CaptureHandOver {
 public:
  RecordingHandOver(int width, int height, Color background = 0x00C0C0C0) : area_(log, width, height, background) {
    area_.surface.SetPicture(Picture(width, height, 0x00123456));
  }

  std::vector<std::string> log;
  std::optional<Picture> shownAtRun;
  float anchorX = -1;
  float anchorY = -1;

  const MemorySurface& Area() const { return area_.surface; }

  void HideSelectionLines() override { log.emplace_back("hide lines"); }
  PictureSurface& ScreenshotArea() override { return area_; }
  void HideScreenshotHint() override { log.emplace_back("hide hint"); }
  void SetSelectionAnchor(float x, float y) override {
    anchorX = x;
    anchorY = y;
    log.push_back("anchor " + Number(x) + "," + Number(y));
  }
  void ReadSelection(int button, int shift, float x, float y) override {
    shownAtRun = area_.surface.Image();
    log.push_back("run button " + std::to_string(button) + " shift " + std::to_string(shift) + " at " + Number(x) +
                  "," + Number(y));
  }

  void RepeatReading() override {
    shownAtRun = area_.surface.Image();
    log.emplace_back("repeat reading");
  }

  static std::string Number(float value) { return std::to_string(static_cast<int>(value)); }

 private:
  // Records the changes made to the screenshot area and passes every call on.
  struct RecordingSurface final : PictureSurface {
    RecordingSurface(std::vector<std::string>& entries, int width, int height, Color background)
        : log(entries), surface(width, height, background) {}

    int ScaleWidth() const override { return surface.ScaleWidth(); }
    int ScaleHeight() const override { return surface.ScaleHeight(); }
    Color ReadPixel(int x, int y) const override { return surface.ReadPixel(x, y); }
    void SetPixel(int x, int y, Color color) override { surface.SetPixel(x, y, color); }
    void Clear() override {
      log.emplace_back("clear");
      surface.Clear();
    }
    void SetPicture(std::optional<Picture> picture) override {
      log.push_back(picture ? "set picture " + Size(*picture) : std::string("remove picture"));
      surface.SetPicture(std::move(picture));
    }
    bool HasPicture() const override { return surface.HasPicture(); }
    Picture Image() const override { return surface.Image(); }
    void PaintPicture(const Picture& source, int x, int y, int w, int h, int sx, int sy) override {
      log.push_back("paint " + std::to_string(w) + "x" + std::to_string(h) + " from " + std::to_string(sx) + "," +
                    std::to_string(sy) + " at " + std::to_string(x) + "," + std::to_string(y));
      surface.PaintPicture(source, x, y, w, h, sx, sy);
    }

    static std::string Size(const Picture& picture) {
      return std::to_string(picture.width) + "x" + std::to_string(picture.height);
    }

    std::vector<std::string>& log;
    MemorySurface surface;
  };

  RecordingSurface area_;
};

// A picture whose every pixel has its own colour, so a pasted pixel tells where it came from.
inline Picture NumberedPicture(int width, int height) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Set(x, y, PackColor(x, y, (x + y) & 0xFF));
  }
  return picture;
}

}  // namespace vireon::testing
