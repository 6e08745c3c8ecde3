#include "tests/support/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace vireon::testing {
namespace {

const char* EncoderName(VideoCodec codec) {
  switch (codec) {
    case VideoCodec::Ffv1: return "ffv1";
    case VideoCodec::H264: return "libx264";
    case VideoCodec::Vp9: return "libvpx-vp9";
  }
  return "ffv1";
}

int ScalerFlags(const VideoSpec& spec) {
  if (spec.scale == 1) return SWS_POINT;
  switch (spec.enlarging) {
    case Enlarging::Nearest: return SWS_POINT;
    case Enlarging::Bilinear: return SWS_BILINEAR;
    case Enlarging::Bicubic: return SWS_BICUBIC;
  }
  return SWS_BILINEAR;
}

// FFV1 keeps RGB as it is; x264 takes the 4:2:0 most recordings use.
AVPixelFormat EncodedFormat(VideoCodec codec) { return codec == VideoCodec::Ffv1 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P; }

}  // namespace

struct VideoWriter::Parts {
  AVFormatContext* container = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int width = 0;
  int height = 0;
  std::int64_t next = 0;
  bool headerWritten = false;
  bool closed = false;

  ~Parts() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    if (container != nullptr) {
      if (container->pb != nullptr) avio_closep(&container->pb);
      avformat_free_context(container);
    }
  }

  bool Drain() {
    for (;;) {
      const int received = avcodec_receive_packet(codec, packet);
      if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
      if (received < 0) return false;
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(container, packet) < 0) return false;
    }
  }
};

// The encoders describe every file they write on the log; tests and seeds need none of it.
void QuietEncoders() { av_log_set_level(AV_LOG_ERROR); }

bool CanEncode(VideoCodec codec) { return avcodec_find_encoder_by_name(EncoderName(codec)) != nullptr; }

std::unique_ptr<VideoWriter> VideoWriter::Open(const std::string& path, int width, int height, const VideoSpec& spec, std::string& error) {
  QuietEncoders();
  auto parts = std::make_unique<Parts>();
  const AVCodec* encoder = avcodec_find_encoder_by_name(EncoderName(spec.codec));
  if (encoder == nullptr) {
    error = std::string("no encoder ") + EncoderName(spec.codec);
    return nullptr;
  }
  if (avformat_alloc_output_context2(&parts->container, nullptr, "matroska", path.c_str()) < 0) {
    error = "cannot make a Matroska container";
    return nullptr;
  }
  parts->width = width;
  parts->height = height;
  parts->codec = avcodec_alloc_context3(encoder);
  parts->codec->width = width * spec.scale;
  parts->codec->height = height * spec.scale;
  parts->codec->pix_fmt = EncodedFormat(spec.codec);
  parts->codec->time_base = AVRational{1, spec.framesPerSecond};
  parts->codec->framerate = AVRational{spec.framesPerSecond, 1};
  parts->codec->thread_count = 1;
  if (parts->container->oformat->flags & AVFMT_GLOBALHEADER) parts->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (spec.codec == VideoCodec::H264) {
    av_opt_set(parts->codec->priv_data, "crf", std::to_string(spec.quality).c_str(), 0);
    av_opt_set(parts->codec->priv_data, "preset", "veryfast", 0);
  }
  if (spec.codec == VideoCodec::Vp9) {
    // Constant quality needs a bit rate of 0; realtime speed keeps test clips quick to make.
    parts->codec->bit_rate = 0;
    av_opt_set(parts->codec->priv_data, "crf", std::to_string(spec.quality).c_str(), 0);
    av_opt_set(parts->codec->priv_data, "deadline", "realtime", 0);
    av_opt_set(parts->codec->priv_data, "cpu-used", "8", 0);
  }
  if (avcodec_open2(parts->codec, encoder, nullptr) < 0) {
    error = "the encoder does not start";
    return nullptr;
  }
  parts->stream = avformat_new_stream(parts->container, nullptr);
  parts->stream->time_base = parts->codec->time_base;
  avcodec_parameters_from_context(parts->stream->codecpar, parts->codec);
  if (avio_open(&parts->container->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 || avformat_write_header(parts->container, nullptr) < 0) {
    error = "cannot write " + path;
    return nullptr;
  }
  parts->headerWritten = true;
  parts->scaler = sws_getContext(width, height, AV_PIX_FMT_RGB0, parts->codec->width, parts->codec->height, parts->codec->pix_fmt,
                                 ScalerFlags(spec), nullptr, nullptr, nullptr);
  parts->frame = av_frame_alloc();
  parts->packet = av_packet_alloc();
  parts->frame->format = parts->codec->pix_fmt;
  parts->frame->width = parts->codec->width;
  parts->frame->height = parts->codec->height;
  if (parts->scaler == nullptr || av_frame_get_buffer(parts->frame, 0) < 0) {
    error = "cannot convert frames";
    return nullptr;
  }
  return std::unique_ptr<VideoWriter>(new VideoWriter(std::move(parts)));
}

VideoWriter::VideoWriter(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

VideoWriter::~VideoWriter() { Close(); }

bool VideoWriter::Add(const Picture& picture) {
  Parts& parts = *parts_;
  if (parts.closed || picture.width != parts.width || picture.height != parts.height) return false;
  if (av_frame_make_writable(parts.frame) < 0) return false;
  const std::uint8_t* source[4] = {reinterpret_cast<const std::uint8_t*>(picture.pixels.data()), nullptr, nullptr, nullptr};
  const int sourceStride[4] = {picture.width * 4, 0, 0, 0};
  sws_scale(parts.scaler, source, sourceStride, 0, picture.height, parts.frame->data, parts.frame->linesize);
  parts.frame->pts = parts.next++;
  return avcodec_send_frame(parts.codec, parts.frame) >= 0 && parts.Drain();
}

bool VideoWriter::Close() {
  Parts& parts = *parts_;
  if (parts.closed) return true;
  parts.closed = true;
  const bool drained = avcodec_send_frame(parts.codec, nullptr) >= 0 && parts.Drain();
  return av_write_trailer(parts.container) >= 0 && drained;
}

}  // namespace vireon::testing
