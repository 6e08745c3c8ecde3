#include "tests/support/accuracy/corpus_kinds.h"

#include <cmath>
#include <functional>
#include <sstream>

#include "tests/support/accuracy/ffmpeg_pictures.h"
#include "tests/support/degrade_picture.h"
#include "tests/support/scale_picture.h"

namespace vireon::testing {
namespace {

using Step = std::function<Result<Transformed>(CorpusRandom&, Transformed)>;

std::string Fixed(double value) {
  std::ostringstream out;
  out.precision(2);
  out << std::fixed << value;
  return out.str();
}

Transformed Then(Transformed before, Picture picture, double factor, const std::string& detail) {
  before.picture = std::move(picture);
  before.factor *= factor;
  before.detail += (before.detail.empty() ? "" : " + ") + detail;
  return before;
}

const char* KernelName(ScaleKernel kernel) {
  switch (kernel) {
    case ScaleKernel::Nearest: return "nearest";
    case ScaleKernel::Bilinear: return "bilinear";
    case ScaleKernel::Bicubic: return "bicubic";
    case ScaleKernel::Lanczos: return "lanczos";
  }
  return "?";
}

Step Scale(ScaleKernel kernel, double low, double high) {
  return [=](CorpusRandom& random, Transformed t) -> Result<Transformed> {
    // Factors are drawn to a hundredth, as window sizes give them.
    const double factor = std::round(random.Real(low, high) * 100) / 100;
    const double actual = static_cast<double>(std::lround(t.picture.width * factor)) / static_cast<double>(t.picture.width);
    Picture scaled = ScalePicture(t.picture, factor, kernel);
    return Then(std::move(t), std::move(scaled), actual, std::string(KernelName(kernel)) + " " + Fixed(factor) + "x");
  };
}

Step Filter(const std::string& filter, std::vector<int> factors) {
  return [=](CorpusRandom& random, Transformed t) -> Result<Transformed> {
    const int factor = factors[static_cast<std::size_t>(random.Below(static_cast<int>(factors.size())))];
    const std::string chain = filter == "super2xsai" ? filter : filter + "=n=" + std::to_string(factor);
    auto filtered = FilterPicture(t.picture, chain);
    if (!filtered.ok()) return Result<Transformed>::Failure(filtered.error());
    return Then(std::move(t), std::move(filtered).value(), factor, chain);
  };
}

Step Jpeg(int low, int high) {
  return [=](CorpusRandom& random, Transformed t) -> Result<Transformed> {
    const int quality = random.Between(low, high);
    auto saved = JpegRoundTrip(t.picture, quality);
    if (!saved.ok()) return Result<Transformed>::Failure(saved.error());
    return Then(std::move(t), std::move(saved).value(), 1, "JPEG " + std::to_string(quality));
  };
}

Step Recording(LossyCodec codec, int low, int high) {
  return [=](CorpusRandom& random, Transformed t) -> Result<Transformed> {
    const int quality = random.Between(low, high);
    auto frame = RecordingFrame(t.picture, codec, quality);
    if (!frame.ok()) return Result<Transformed>::Failure(frame.error());
    return Then(std::move(t), std::move(frame).value(), 1, std::string(codec == LossyCodec::H264 ? "H.264" : "VP9") + " CRF " + std::to_string(quality));
  };
}

Step Lcd(LcdPattern pattern) {
  return [=](CorpusRandom& random, Transformed t) -> Result<Transformed> {
    const int factor = random.Between(3, 4);
    const double darkening = random.Real(0.2, 0.4);
    Picture looked = LcdLook(t.picture, factor, pattern, darkening);
    return Then(std::move(t), std::move(looked), factor,
                std::string(pattern == LcdPattern::Grid ? "grid " : "scanlines ") + std::to_string(factor) + "x " + Fixed(darkening));
  };
}

Step Colours() {
  return [](CorpusRandom& random, Transformed t) -> Result<Transformed> {
    const double mixing = random.Real(0.05, 0.25);
    const double gamma = random.Real(0.7, 1.5);
    Picture corrected = CorrectColours(t.picture, mixing, gamma);
    return Then(std::move(t), std::move(corrected), 1, "colours " + Fixed(mixing) + " gamma " + Fixed(gamma));
  };
}

Step Doubling() {
  return [](CorpusRandom&, Transformed t) -> Result<Transformed> {
    Picture doubled = Scale2x(t.picture);
    return Then(std::move(t), std::move(doubled), 2, "scale2x");
  };
}

struct KindSteps {
  CorpusKind kind;
  std::vector<Step> steps;
};

const std::vector<KindSteps>& Table() {
  static const std::vector<KindSteps> table = {
      {{"crisp", "the screen as the game drew it"}, {}},
      {{"nearest", "nearest-neighbour 1-4.5x"}, {Scale(ScaleKernel::Nearest, 1.0, 4.5)}},
      {{"bilinear", "bilinear 1-4.5x"}, {Scale(ScaleKernel::Bilinear, 1.0, 4.5)}},
      {{"bicubic", "bicubic 1-4.5x"}, {Scale(ScaleKernel::Bicubic, 1.0, 4.5)}},
      {{"lanczos", "Lanczos-3 1-4.5x"}, {Scale(ScaleKernel::Lanczos, 1.0, 4.5)}},
      {{"scale2x", "Scale2x (EPX)"}, {Doubling()}},
      {{"hqx", "hqx 2/3/4x (FFmpeg)"}, {Filter("hqx", {2, 3, 4})}},
      {{"xbr", "xBR 2/3/4x (FFmpeg)"}, {Filter("xbr", {2, 3, 4})}},
      {{"super2xsai", "Super2xSaI (FFmpeg)"}, {Filter("super2xsai", {2})}},
      {{"scanlines", "3-4x, every last row darkened 20-40%"}, {Lcd(LcdPattern::Scanlines)}},
      {{"lcd-grid", "3-4x, every last row and column darkened 20-40%"}, {Lcd(LcdPattern::Grid)}},
      {{"colours", "colour correction 5-25% and gamma 0.7-1.5"}, {Colours()}},
      {{"jpeg", "JPEG 60-95"}, {Jpeg(60, 95)}},
      {{"h264", "H.264 4:2:0 CRF 18-30, a predicted frame"}, {Recording(LossyCodec::H264, 18, 30)}},
      {{"vp9", "VP9 4:2:0 CRF 18-30, a predicted frame"}, {Recording(LossyCodec::Vp9, 18, 30)}},
      {{"bilinear+jpeg", "bilinear 1.5-3x, then JPEG 70-95"}, {Scale(ScaleKernel::Bilinear, 1.5, 3.0), Jpeg(70, 95)}},
      {{"nearest+jpeg", "nearest 2-3x, then JPEG 60-90"}, {Scale(ScaleKernel::Nearest, 2.0, 3.0), Jpeg(60, 90)}},
      {{"hqx+h264", "hqx 2/3x, then H.264 CRF 18-28"}, {Filter("hqx", {2, 3}), Recording(LossyCodec::H264, 18, 28)}},
      {{"colours+bicubic+vp9", "colour correction, bicubic 1.5-3x, VP9 CRF 18-28"},
       {Colours(), Scale(ScaleKernel::Bicubic, 1.5, 3.0), Recording(LossyCodec::Vp9, 18, 28)}},
  };
  return table;
}

}  // namespace

const std::vector<CorpusKind>& CorpusKinds() {
  static const std::vector<CorpusKind> kinds = [] {
    std::vector<CorpusKind> all;
    for (const auto& entry : Table()) all.push_back(entry.kind);
    return all;
  }();
  return kinds;
}

Result<Transformed> ApplyKind(std::size_t kind, CorpusRandom& random, const Picture& screen) {
  Transformed t{screen, 1.0, {}};
  for (const Step& step : Table().at(kind).steps) {
    auto next = step(random, std::move(t));
    if (!next.ok()) return next;
    t = std::move(next).value();
  }
  if (t.detail.empty()) t.detail = "as drawn";
  return t;
}

}  // namespace vireon::testing
