#pragma once

#include <string>

#include "platform/picture_surface.h"
#include "platform/result.h"

namespace vireon::testing {

// Pictures passed through FFmpeg's own code, as players and emulator front ends pass them.

// Runs one picture through a libavfilter chain such as "hqx=n=3", "xbr=n=2" or
// "super2xsai" and returns what comes out. Fails with FFmpeg's reason when this build
// lacks the filter or the chain does not parse.
Result<Picture> FilterPicture(const Picture& picture, const std::string& chain);

// The picture as a frame of a lossy recording: encoded in 4:2:0 at x264's or libvpx's
// constant rate factor `quality` (0..51 or 0..63), as the third of three frames showing it
// (so the decoded frame is predicted, not a key frame), then decoded again.
enum class LossyCodec { H264, Vp9 };
Result<Picture> RecordingFrame(const Picture& picture, LossyCodec codec, int quality);

}  // namespace vireon::testing
