#include "tests/support/scale_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace vireon::testing {
namespace {

using Channels = std::array<double, 3>;

Channels Split(Color c) { return {static_cast<double>(c & 0xFF), static_cast<double>(c >> 8 & 0xFF), static_cast<double>(c >> 16 & 0xFF)}; }

Color Join(const Channels& c) {
  auto level = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return PackColor(level(c[0]), level(c[1]), level(c[2]));
}

double Sinc(double x) {
  if (std::abs(x) < 1e-9) return 1.0;
  const double p = std::numbers::pi * x;
  return std::sin(p) / p;
}

// Kernel weight at distance d (in source pixels) and the kernel's reach.
double Weight(ScaleKernel kernel, double d) {
  d = std::abs(d);
  switch (kernel) {
    case ScaleKernel::Nearest: return d < 0.5 ? 1.0 : 0.0;
    case ScaleKernel::Bilinear: return std::max(0.0, 1.0 - d);
    case ScaleKernel::Bicubic: {
      constexpr double a = -0.5;
      if (d < 1) return (a + 2) * d * d * d - (a + 3) * d * d + 1;
      if (d < 2) return a * d * d * d - 5 * a * d * d + 8 * a * d - 4 * a;
      return 0.0;
    }
    case ScaleKernel::Lanczos: return d < 3 ? Sinc(d) * Sinc(d / 3) : 0.0;
  }
  return 0.0;
}

int Reach(ScaleKernel kernel) {
  switch (kernel) {
    case ScaleKernel::Nearest: return 1;
    case ScaleKernel::Bilinear: return 1;
    case ScaleKernel::Bicubic: return 2;
    case ScaleKernel::Lanczos: return 3;
  }
  return 1;
}

struct Taps {
  std::vector<int> source;
  std::vector<double> weight;
};

// The source pixels and normalised weights of each output position along one axis.
std::vector<Taps> TapsAlong(int from, int to, ScaleKernel kernel) {
  std::vector<Taps> all(static_cast<std::size_t>(to));
  for (int at = 0; at < to; ++at) {
    const double centre = (at + 0.5) * from / to - 0.5;
    Taps& taps = all[static_cast<std::size_t>(at)];
    if (kernel == ScaleKernel::Nearest) {
      taps.source.push_back(std::clamp(static_cast<int>(std::floor(centre + 0.5)), 0, from - 1));
      taps.weight.push_back(1.0);
      continue;
    }
    double total = 0;
    const int first = static_cast<int>(std::floor(centre)) - Reach(kernel) + 1;
    for (int s = first; s <= first + 2 * Reach(kernel) - 1; ++s) {
      const double w = Weight(kernel, centre - s);
      if (w == 0) continue;
      taps.source.push_back(std::clamp(s, 0, from - 1));
      taps.weight.push_back(w);
      total += w;
    }
    for (double& w : taps.weight) w /= total;
  }
  return all;
}

}  // namespace

Picture ScalePicture(const Picture& picture, double factor, ScaleKernel kernel) {
  const int width = std::max(1, static_cast<int>(std::lround(picture.width * factor)));
  const int height = std::max(1, static_cast<int>(std::lround(picture.height * factor)));
  if (picture.width == 0 || picture.height == 0) return Picture(0, 0);
  const auto columns = TapsAlong(picture.width, width, kernel);
  const auto rows = TapsAlong(picture.height, height, kernel);
  // Rows first into a wide intermediate of real values, then columns, so ringing is
  // clamped once, at the end, as scalers that work in float do.
  std::vector<Channels> wide(static_cast<std::size_t>(width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < width; ++x) {
      Channels sum{};
      const Taps& taps = columns[static_cast<std::size_t>(x)];
      for (std::size_t t = 0; t < taps.source.size(); ++t) {
        const Channels c = Split(picture.At(taps.source[t], y));
        for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += c[static_cast<std::size_t>(k)] * taps.weight[t];
      }
      wide[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = sum;
    }
  }
  Picture out(width, height);
  for (int y = 0; y < height; ++y) {
    const Taps& taps = rows[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      Channels sum{};
      for (std::size_t t = 0; t < taps.source.size(); ++t) {
        const Channels& c = wide[static_cast<std::size_t>(taps.source[t]) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        for (int k = 0; k < 3; ++k) sum[static_cast<std::size_t>(k)] += c[static_cast<std::size_t>(k)] * taps.weight[t];
      }
      out.Set(x, y, Join(sum));
    }
  }
  return out;
}

Picture Scale2x(const Picture& picture) {
  Picture out(picture.width * 2, picture.height * 2);
  auto at = [&](int x, int y) { return picture.At(std::clamp(x, 0, picture.width - 1), std::clamp(y, 0, picture.height - 1)); };
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Color p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y), d = at(x, y + 1);
      Color e0 = p, e1 = p, e2 = p, e3 = p;
      if (a != d && c != b) {
        if (c == a) e0 = a;
        if (a == b) e1 = b;
        if (c == d) e2 = c;
        if (d == b) e3 = d;
      }
      out.Set(2 * x, 2 * y, e0);
      out.Set(2 * x + 1, 2 * y, e1);
      out.Set(2 * x, 2 * y + 1, e2);
      out.Set(2 * x + 1, 2 * y + 1, e3);
    }
  }
  return out;
}

Picture LcdLook(const Picture& picture, int factor, LcdPattern pattern, double darkening) {
  Picture out = ScalePicture(picture, factor, ScaleKernel::Nearest);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const bool line = y % factor == factor - 1 || (pattern == LcdPattern::Grid && x % factor == factor - 1);
      if (!line) continue;
      Channels c = Split(out.At(x, y));
      for (double& v : c) v *= 1.0 - darkening;
      out.Set(x, y, Join(c));
    }
  }
  return out;
}

Picture CorrectColours(const Picture& picture, double mixing, double gamma) {
  Picture out(picture.width, picture.height);
  std::array<double, 256> curve{};
  for (int v = 0; v < 256; ++v) curve[static_cast<std::size_t>(v)] = 255.0 * std::pow(v / 255.0, gamma);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    const Channels c = Split(picture.pixels[i]);
    Channels mixed{};
    for (std::size_t k = 0; k < 3; ++k) {
      const double others = (c[(k + 1) % 3] + c[(k + 2) % 3]) / 2;
      mixed[k] = curve[static_cast<std::size_t>(std::lround(c[k] * (1 - mixing) + others * mixing))];
    }
    out.pixels[i] = Join(mixed);
  }
  return out;
}

}  // namespace vireon::testing
