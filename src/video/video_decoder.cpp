#include "video/video_decoder.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace vireon::video {
namespace {

// Picture demuxers recognise single picture files too; those go to the picture readers.
constexpr std::string_view kPictureDemuxerSuffix = "_pipe";
// Rows converted at a time: a band of a large frame stays in the cache until its padding is
// cleared. Even, for chroma planes of half height.
constexpr int kBandRows = 16;

// Clears the padding byte of `count` packed colours, four at a time: the compiler leaves a
// plain loop over them unvectorised at the optimisation builds use, and a large frame has
// millions.
void ClearPadding(Color* pixels, std::size_t count) {
  using Lanes = std::int32_t __attribute__((vector_size(16)));
  constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(Color);
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) {
    Lanes lanes;
    std::memcpy(&lanes, pixels + i, sizeof lanes);
    lanes &= 0x00FFFFFF;
    std::memcpy(pixels + i, &lanes, sizeof lanes);
  }
  for (; i < count; ++i) pixels[i] &= 0x00FFFFFF;
}
constexpr std::string_view kPictureDemuxers[] = {"image2", "apng", "gif", "webp"};

struct FormatCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFreer {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

std::string ErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// The libraries' own log lines would repeat our messages in their words, line by line.
void QuietLibraries() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

bool IsPictureDemuxer(const AVInputFormat* format) {
  const std::string_view name = format->name;
  if (name.size() > kPictureDemuxerSuffix.size() && name.ends_with(kPictureDemuxerSuffix)) return true;
  for (std::string_view picture : kPictureDemuxers) {
    if (name == picture) return true;
  }
  return false;
}

std::unique_ptr<AVFormatContext, FormatCloser> OpenContainer(const std::string& path, int& code) {
  QuietLibraries();
  AVFormatContext* raw = nullptr;
  code = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  return std::unique_ptr<AVFormatContext, FormatCloser>(code < 0 ? nullptr : raw);
}

double StreamSeconds(std::int64_t timestamp, const AVStream* stream) {
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  return static_cast<double>(timestamp - start) * av_q2d(stream->time_base);
}

double DurationOf(const AVFormatContext* container, const AVStream* stream) {
  if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE) return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  if (container->duration > 0) return static_cast<double>(container->duration) / AV_TIME_BASE;
  return 0.0;
}

}  // namespace

struct Decoder::Parts {
  std::unique_ptr<AVFormatContext, FormatCloser> container;
  std::unique_ptr<AVCodecContext, CodecCloser> codec;
  std::unique_ptr<AVFrame, FrameFreer> frame{av_frame_alloc()};
  std::unique_ptr<AVPacket, PacketFreer> packet{av_packet_alloc()};
  std::unique_ptr<SwsContext, ScalerFreer> scaler;
  AVStream* stream = nullptr;
  VideoFacts facts;
  std::int64_t decodedCount = 0;
  bool drained = false;
  bool flushing = false;
};

bool IsVideoFile(const std::string& path) {
  int code = 0;
  auto container = OpenContainer(path, code);
  if (!container || IsPictureDemuxer(container->iformat)) return false;
  if (avformat_find_stream_info(container.get(), nullptr) < 0) return false;
  return av_find_best_stream(container.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) >= 0;
}

Result<Decoder> Decoder::Open(const std::string& path) {
  auto parts = std::make_unique<Parts>();
  int code = 0;
  parts->container = OpenContainer(path, code);
  if (!parts->container) return Result<Decoder>::Failure(path + ": not a video file that can be read (" + ErrorText(code) + ")");
  if (IsPictureDemuxer(parts->container->iformat)) return Result<Decoder>::Failure(path + ": a single picture, not a video");
  if ((code = avformat_find_stream_info(parts->container.get(), nullptr)) < 0) {
    return Result<Decoder>::Failure(path + ": the video's streams cannot be read (" + ErrorText(code) + ")");
  }
  const AVCodec* codec = nullptr;
  const int index = av_find_best_stream(parts->container.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (index == AVERROR_STREAM_NOT_FOUND) return Result<Decoder>::Failure(path + ": the file has no video stream");
  if (index < 0 || codec == nullptr) return Result<Decoder>::Failure(path + ": no decoder for the file's video stream");
  parts->stream = parts->container->streams[index];
  parts->codec.reset(avcodec_alloc_context3(codec));
  if (parts->codec) {
    // Decoding is the one step of a recording that cannot be split into frames read
    // apart, so the decoder gets threads of its own (as many as the machine has cores):
    // it otherwise sets the pace while the readers wait.
    parts->codec->thread_count = 0;
  }
  if (!parts->codec || avcodec_parameters_to_context(parts->codec.get(), parts->stream->codecpar) < 0 ||
      (code = avcodec_open2(parts->codec.get(), codec, nullptr)) < 0) {
    return Result<Decoder>::Failure(path + ": the video decoder cannot start (" + ErrorText(code) + ")");
  }
  if (!parts->frame || !parts->packet) return Result<Decoder>::Failure(path + ": out of memory");
  VideoFacts& facts = parts->facts;
  facts.width = parts->codec->width;
  facts.height = parts->codec->height;
  if (facts.width <= 0 || facts.height <= 0) return Result<Decoder>::Failure(path + ": the video stream states no frame size");
  const AVRational rate = av_guess_frame_rate(parts->container.get(), parts->stream, nullptr);
  facts.framesPerSecond = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
  facts.durationSeconds = DurationOf(parts->container.get(), parts->stream);
  facts.codec = codec->name;
  return Decoder(std::move(parts));
}

Decoder::Decoder(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
Decoder::Decoder(Decoder&&) noexcept = default;
Decoder& Decoder::operator=(Decoder&&) noexcept = default;
Decoder::~Decoder() = default;

const VideoFacts& Decoder::Facts() const { return parts_->facts; }

void Decoder::SeekBefore(double seconds) {
  const AVStream* stream = parts_->stream;
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  const auto target = start + static_cast<std::int64_t>(seconds / av_q2d(stream->time_base));
  if (av_seek_frame(parts_->container.get(), stream->index, target, AVSEEK_FLAG_BACKWARD) >= 0) {
    avcodec_flush_buffers(parts_->codec.get());
  }
}

Result<std::optional<DecodedFrame>> Decoder::NextFrame() {
  using Outcome = Result<std::optional<DecodedFrame>>;
  Parts& parts = *parts_;
  while (!parts.drained) {
    const int received = avcodec_receive_frame(parts.codec.get(), parts.frame.get());
    if (received == 0) {
      DecodedFrame decoded;
      const std::int64_t timestamp = parts.frame->best_effort_timestamp;
      decoded.decodedCount = parts.decodedCount++;
      decoded.seconds = timestamp == AV_NOPTS_VALUE
                            ? (parts.facts.framesPerSecond > 0 ? static_cast<double>(decoded.decodedCount) / parts.facts.framesPerSecond : 0.0)
                            : StreamSeconds(timestamp, parts.stream);
      return std::optional<DecodedFrame>(decoded);
    }
    if (received == AVERROR_EOF) {
      parts.drained = true;
      break;
    }
    if (received != AVERROR(EAGAIN)) return Outcome::Failure("a frame cannot be decoded (" + ErrorText(received) + ")");
    if (parts.flushing) {
      parts.drained = true;
      break;
    }
    const int read = av_read_frame(parts.container.get(), parts.packet.get());
    if (read == AVERROR_EOF) {
      parts.flushing = true;
      avcodec_send_packet(parts.codec.get(), nullptr);
      continue;
    }
    if (read < 0) return Outcome::Failure("the file cannot be read on (" + ErrorText(read) + ")");
    const bool ours = parts.packet->stream_index == parts.stream->index;
    const int sent = ours ? avcodec_send_packet(parts.codec.get(), parts.packet.get()) : 0;
    av_packet_unref(parts.packet.get());
    if (sent < 0 && sent != AVERROR(EAGAIN)) return Outcome::Failure("the video data is damaged (" + ErrorText(sent) + ")");
  }
  return std::optional<DecodedFrame>();
}

Result<Picture> Decoder::Convert(Picture reuse) {
  Parts& parts = *parts_;
  const AVFrame& frame = *parts.frame;
  if (frame.width <= 0 || frame.height <= 0 || frame.width > parts.facts.width * 4 || frame.height > parts.facts.height * 4) {
    return Result<Picture>::Failure("a frame has a size the stream does not state");
  }
  // Packed colours are 0x00BBGGRR, which in memory on a little-endian machine is R, G, B, 0.
  parts.scaler.reset(sws_getCachedContext(parts.scaler.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                          frame.width, frame.height, AV_PIX_FMT_RGB0, SWS_POINT, nullptr, nullptr, nullptr));
  if (!parts.scaler) return Result<Picture>::Failure("a frame's pixel format cannot be converted");
  Picture picture = std::move(reuse);
  picture.width = frame.width;
  picture.height = frame.height;
  // Every pixel is written below: only new room needs clearing.
  picture.pixels.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
  std::uint8_t* target[4] = {reinterpret_cast<std::uint8_t*>(picture.pixels.data()), nullptr, nullptr, nullptr};
  const int targetStride[4] = {frame.width * 4, 0, 0, 0};
  // The fourth byte is padding that the scaler fills; the packed form keeps it zero. Planar
  // frames are converted a band of rows at a time, each cleared while still in the cache.
  const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
  const bool planar = format != nullptr && (format->flags & AV_PIX_FMT_FLAG_PLANAR) != 0 && (format->flags & AV_PIX_FMT_FLAG_PAL) == 0 &&
                      format->log2_chroma_h <= 1;
  const int band = planar ? kBandRows : frame.height;
  for (int top = 0; top < frame.height; top += band) {
    const int rows = std::min(band, frame.height - top);
    const std::uint8_t* source[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int plane = 0; plane < 4 && frame.data[plane] != nullptr; ++plane) {
      const int planeTop = top == 0 ? 0 : plane == 1 || plane == 2 ? top >> format->log2_chroma_h : top;
      source[plane] = frame.data[plane] + static_cast<std::ptrdiff_t>(planeTop) * frame.linesize[plane];
    }
    sws_scale(parts.scaler.get(), source, frame.linesize, top, rows, target, targetStride);
    ClearPadding(picture.pixels.data() + static_cast<std::size_t>(top) * static_cast<std::size_t>(frame.width),
                 static_cast<std::size_t>(rows) * static_cast<std::size_t>(frame.width));
  }
  return picture;
}

}  // namespace vireon::video
