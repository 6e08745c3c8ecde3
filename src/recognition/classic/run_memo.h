#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "recognition/classic/color_census.h"
#include "platform/picture_surface.h"
#include "recognition/classic/segmentation.h"
#include "recognition/classic/selection_pixels.h"
#include "recognition/classic/session_state.h"
#include "recognition/classic/text_assembly.h"

namespace vireon {

// Work that runs on the same picture, font and rectangle can share: the settings search
// repeats the run up to 144 times a pass with 80 different settings at most, and the
// census depends on the colour gap alone. A memo is only valid while nothing but the four
// settings changes between runs; whoever installs it (SessionState::memo) must remove it
// before the picture, the font or the selection can change.
class RunMemo {
 public:
  struct Mark {
    int x;
    int y;
    Color color;
  };

  // Everything a run leaves behind, so that a repeated run can be replayed exactly.
  struct Outcome {
    std::vector<CharBox> boxes;
    std::u16string text;
    std::vector<Mark> marks;  // in the order they were set
    ColorList colors;
    std::vector<RecordOutcome> records;
    std::int32_t hitBlock = 0;
    bool hitBlockSet = false;
  };

  const Outcome* Find(const PictureSurface& surface, std::uint64_t fontGeneration, const ClassicRect& rect,
                      const RecognitionSettings& settings, ColorOrder order) const;
  void Store(const PictureSurface& surface, std::uint64_t fontGeneration, const ClassicRect& rect,
             const RecognitionSettings& settings, ColorOrder order, Outcome outcome);

  // The selection's pixels and sorted census for a colour gap, taken once.
  const ClassicSelectionPixels& Pixels(const PictureSurface& surface, const ClassicRect& rect);
  const ColorList& SortedCensus(const PictureSurface& surface, const ClassicRect& rect, std::int32_t colorGap);

  std::size_t RunsReplayed() const { return replayed_; }
  void CountReplay() { ++replayed_; }

  // Settings that differ can still treat every colour of the selection alike: the same
  // pixels are ink with the same box colours, and each box colour's gap takes in the same
  // pixels. Such runs give the same boxes, text and marks. A signature tells them apart:
  // how each distinct colour of the selection fares under the settings. Nothing when the
  // selection holds too many colours for signatures to pay.
  using Signature = std::vector<std::int64_t>;
  std::optional<Signature> InkSignature(const PictureSurface& surface, const ClassicRect& rect, const ColorList& colors,
                                        ColorOrder order, const RecognitionSettings& settings);
  Signature BoxSignature(const std::vector<CharBox>& boxes, std::int32_t colorGap) const;

  const std::vector<CharBox>* FindBoxes(const Signature& ink) const;
  void StoreBoxes(const Signature& ink, std::vector<CharBox> boxes);
  const Outcome* FindEquivalent(const Signature& ink, const Signature& box) const;
  void StoreEquivalent(const Signature& ink, const Signature& box, const Outcome& outcome);

 private:
  using Key = std::tuple<const PictureSurface*, std::uint64_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                         std::int16_t, std::int32_t, std::int32_t, int>;
  static Key MakeKey(const PictureSurface& surface, std::uint64_t fontGeneration, const ClassicRect& rect,
                     const RecognitionSettings& settings, ColorOrder order);

  std::map<Key, Outcome> outcomes_;
  const PictureSurface* pixelsSurface_ = nullptr;
  ClassicRect pixelsRect_;
  std::unique_ptr<ClassicSelectionPixels> pixels_;
  std::map<std::int32_t, ColorList> census_;
  std::size_t replayed_ = 0;

  static constexpr std::size_t kMostSignatureColors = 4096;
  bool distinctTaken_ = false;
  std::vector<Color> distinct_;  // every colour the selection's pixels hold, when few enough
  bool tooManyColors_ = false;
  std::map<Signature, std::vector<CharBox>> boxesByInk_;
  std::map<std::pair<Signature, Signature>, Outcome> outcomesByEquivalence_;
};

// Passes everything on to another surface and keeps a list of the pixels set through it.
class MarkRecorder final : public PictureSurface {
 public:
  explicit MarkRecorder(PictureSurface& target) : target_(target) {}

  std::vector<RunMemo::Mark> TakeMarks() { return std::move(marks_); }

  int ScaleWidth() const override { return target_.ScaleWidth(); }
  int ScaleHeight() const override { return target_.ScaleHeight(); }
  Color ReadPixel(int x, int y) const override { return target_.ReadPixel(x, y); }
  void ReadSpan(int x, int y, std::span<Color> out) const override { target_.ReadSpan(x, y, out); }
  void SetPixel(int x, int y, Color color) override {
    marks_.push_back({x, y, color});
    target_.SetPixel(x, y, color);
  }
  void Clear() override { target_.Clear(); }
  void SetPicture(std::optional<Picture> picture) override { target_.SetPicture(std::move(picture)); }
  bool HasPicture() const override { return target_.HasPicture(); }
  Picture Image() const override { return target_.Image(); }

 private:
  PictureSurface& target_;
  std::vector<RunMemo::Mark> marks_;
};

}  // namespace vireon
