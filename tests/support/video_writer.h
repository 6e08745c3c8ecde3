#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/picture_surface.h"

namespace vireon::testing {

enum class VideoCodec {
  Ffv1,  // lossless, the frames' colours kept exactly
  H264,  // libx264 in 4:2:0, lossy
  Vp9,   // libvpx-vp9 in 4:2:0, lossy
};

// How each frame is enlarged before coding: as an emulator's window or a screen recorder
// gives it.
enum class Enlarging {
  Nearest,   // each game pixel a block of equal pixels
  Bilinear,  // smoothed
  Bicubic,   // filtered: sharper than bilinear, with a slight overshoot at edges
};

struct VideoSpec {
  VideoCodec codec = VideoCodec::Ffv1;
  int framesPerSecond = 60;
  // The encoder's constant rate factor: 23 is x264's ordinary quality.
  int quality = 23;
  // Each frame enlarged this many times with `enlarging`; 1 keeps the game's pixels.
  int scale = 1;
  Enlarging enlarging = Enlarging::Bilinear;
};

// True when this build of libavcodec has the codec's encoder.
bool CanEncode(VideoCodec codec);

// Writes frames of one size into a Matroska file, one frame after the other. Nothing is
// written until the first frame; Close (or the destructor) writes the container's end.
class VideoWriter {
 public:
  // Fails with a message when the file or the encoder cannot be opened.
  static std::unique_ptr<VideoWriter> Open(const std::string& path, int width, int height, const VideoSpec& spec, std::string& error);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // False when the frame could not be encoded or written.
  bool Add(const Picture& frame);
  bool Close();

  struct Parts;

 private:
  explicit VideoWriter(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace vireon::testing
