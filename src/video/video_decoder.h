#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/picture_surface.h"
#include "platform/result.h"
#include "video/video_source.h"

namespace vireon::video {

// When a frame was shown and how many frames came before it in decoding order.
struct DecodedFrame {
  double seconds = 0.0;
  std::int64_t decodedCount = 0;
};

// The container, the video stream's decoder and the colour conversion of one file, kept
// behind this class so that no FFmpeg header reaches the rest of the program. Messages
// of its errors do not name the file; the caller adds it.
class Decoder {
 public:
  static Result<Decoder> Open(const std::string& path);
  Decoder(Decoder&&) noexcept;
  Decoder& operator=(Decoder&&) noexcept;
  ~Decoder();

  const VideoFacts& Facts() const;

  // Moves to the key frame at or before `seconds`; stays at the start when the container
  // cannot seek.
  void SeekBefore(double seconds);

  // Decodes the next frame: nothing at the end of the stream, an error when the data breaks.
  Result<std::optional<DecodedFrame>> NextFrame();

  // The frame NextFrame last decoded, converted to packed colours, into `reuse`'s pixels
  // when given a picture no longer needed: a frame of a large recording is megabytes, whose
  // fresh allocation and clearing cost more than decoding it.
  Result<Picture> Convert(Picture reuse = Picture());

  struct Parts;

 private:
  explicit Decoder(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace vireon::video
