#include "tests/support/accuracy/ffmpeg_pictures.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <vector>

namespace vireon::testing {
namespace {

std::string Reason(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePointer = std::unique_ptr<AVFrame, FrameFree>;

struct GraphFree {
  void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};

struct CodecFree {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
using CodecPointer = std::unique_ptr<AVCodecContext, CodecFree>;

struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

// Our packed colour is red, green, blue, 0 in memory order: FFmpeg's RGB0.
FramePointer FrameOf(const Picture& picture) {
  FramePointer frame(av_frame_alloc());
  frame->format = AV_PIX_FMT_RGB0;
  frame->width = picture.width;
  frame->height = picture.height;
  if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<std::uint8_t*>(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0]);
    for (int x = 0; x < picture.width; ++x) {
      const Color c = picture.At(x, y);
      row[4 * x] = static_cast<std::uint8_t>(c & 0xFF);
      row[4 * x + 1] = static_cast<std::uint8_t>(c >> 8 & 0xFF);
      row[4 * x + 2] = static_cast<std::uint8_t>(c >> 16 & 0xFF);
      row[4 * x + 3] = 0;
    }
  }
  return frame;
}

Result<Picture> PictureOf(const AVFrame& frame) {
  SwsContext* convert = sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width, frame.height,
                                       AV_PIX_FMT_RGB0, SWS_POINT, nullptr, nullptr, nullptr);
  if (convert == nullptr) return Result<Picture>::Failure("no colour conversion from the frame's format");
  // swscale's vector code writes whole blocks past a row's end: rows are padded to 64
  // bytes, with a spare row after the last.
  const int stride = (frame.width * 4 + 63) / 64 * 64;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(stride) * static_cast<std::size_t>(frame.height + 1));
  std::uint8_t* planes[1] = {rgb.data()};
  const int strides[1] = {stride};
  sws_scale(convert, frame.data, frame.linesize, 0, frame.height, planes, strides);
  sws_freeContext(convert);
  Picture out(frame.width, frame.height);
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* row = rgb.data() + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < frame.width; ++x) out.Set(x, y, PackColor(row[4 * x], row[4 * x + 1], row[4 * x + 2]));
  }
  return out;
}

}  // namespace

Result<Picture> FilterPicture(const Picture& picture, const std::string& chain) {
  auto failure = [&](const std::string& why) { return Result<Picture>::Failure("FFmpeg filter \"" + chain + "\": " + why); };
  std::unique_ptr<AVFilterGraph, GraphFree> graph(avfilter_graph_alloc());
  AVFilterContext* source = nullptr;
  AVFilterContext* sink = nullptr;
  const std::string arguments = "video_size=" + std::to_string(picture.width) + "x" + std::to_string(picture.height) + ":pix_fmt=" +
                                std::to_string(AV_PIX_FMT_RGB0) + ":time_base=1/60:pixel_aspect=1/1";
  int code = avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", arguments.c_str(), nullptr, graph.get());
  if (code < 0) return failure(Reason(code));
  code = avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph.get());
  if (code < 0) return failure(Reason(code));
  AVFilterInOut* outputs = avfilter_inout_alloc();
  AVFilterInOut* inputs = avfilter_inout_alloc();
  outputs->name = av_strdup("in");
  outputs->filter_ctx = source;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = sink;
  // The emulator filters take 32-bit RGB only; the format steps convert on either side.
  const std::string description = "format=rgb32," + chain + ",format=rgb0";
  code = avfilter_graph_parse_ptr(graph.get(), description.c_str(), &inputs, &outputs, nullptr);
  avfilter_inout_free(&inputs);
  avfilter_inout_free(&outputs);
  if (code < 0) return failure(Reason(code));
  if ((code = avfilter_graph_config(graph.get(), nullptr)) < 0) return failure(Reason(code));
  FramePointer input = FrameOf(picture);
  if (!input) return failure("no frame");
  if ((code = av_buffersrc_add_frame(source, input.get())) < 0) return failure(Reason(code));
  if ((code = av_buffersrc_add_frame(source, nullptr)) < 0) return failure(Reason(code));
  FramePointer output(av_frame_alloc());
  if ((code = av_buffersink_get_frame(sink, output.get())) < 0) return failure(Reason(code));
  return PictureOf(*output);
}

Result<Picture> RecordingFrame(const Picture& picture, LossyCodec codec, int quality) {
  const char* encoderName = codec == LossyCodec::H264 ? "libx264" : "libvpx-vp9";
  auto failure = [&](const std::string& why) { return Result<Picture>::Failure(std::string(encoderName) + ": " + why); };
  const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName);
  const AVCodec* decoder = avcodec_find_decoder(codec == LossyCodec::H264 ? AV_CODEC_ID_H264 : AV_CODEC_ID_VP9);
  if (encoder == nullptr || decoder == nullptr) return failure("not in this build of libavcodec");
  // 4:2:0 needs even sizes; the frame is padded by repeating its last row and column.
  const int width = picture.width + picture.width % 2, height = picture.height + picture.height % 2;
  Picture padded(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) padded.Set(x, y, picture.At(std::min(x, picture.width - 1), std::min(y, picture.height - 1)));
  }
  CodecPointer encoding(avcodec_alloc_context3(encoder));
  encoding->width = width;
  encoding->height = height;
  encoding->pix_fmt = AV_PIX_FMT_YUV420P;
  encoding->time_base = AVRational{1, 60};
  encoding->framerate = AVRational{60, 1};
  encoding->thread_count = 1;
  encoding->gop_size = 60;
  av_opt_set(encoding->priv_data, "crf", std::to_string(quality).c_str(), 0);
  if (codec == LossyCodec::H264) {
    av_opt_set(encoding->priv_data, "preset", "veryfast", 0);
  } else {
    encoding->bit_rate = 0;  // constant quality
    av_opt_set(encoding->priv_data, "deadline", "realtime", 0);
    av_opt_set(encoding->priv_data, "cpu-used", "8", 0);
  }
  int code = avcodec_open2(encoding.get(), encoder, nullptr);
  if (code < 0) return failure(Reason(code));
  CodecPointer decoding(avcodec_alloc_context3(decoder));
  decoding->thread_count = 1;
  if ((code = avcodec_open2(decoding.get(), decoder, nullptr)) < 0) return failure(Reason(code));

  FramePointer rgb = FrameOf(padded);
  FramePointer yuv(av_frame_alloc());
  yuv->format = AV_PIX_FMT_YUV420P;
  yuv->width = width;
  yuv->height = height;
  if (!rgb || av_frame_get_buffer(yuv.get(), 0) < 0) return failure("no frame");
  SwsContext* convert = sws_getContext(width, height, AV_PIX_FMT_RGB0, width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (convert == nullptr) return failure("no colour conversion");
  sws_scale(convert, rgb->data, rgb->linesize, 0, height, yuv->data, yuv->linesize);
  sws_freeContext(convert);

  std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
  FramePointer decoded(av_frame_alloc());
  FramePointer last;
  auto drain = [&]() -> bool {
    while ((code = avcodec_receive_packet(encoding.get(), packet.get())) >= 0) {
      if (avcodec_send_packet(decoding.get(), packet.get()) < 0) return false;
      av_packet_unref(packet.get());
      while (avcodec_receive_frame(decoding.get(), decoded.get()) >= 0) {
        last.reset(av_frame_clone(decoded.get()));
        av_frame_unref(decoded.get());
      }
    }
    return code == AVERROR(EAGAIN) || code == AVERROR_EOF;
  };
  constexpr int kFrames = 3;
  for (int n = 0; n < kFrames; ++n) {
    yuv->pts = n;
    if (avcodec_send_frame(encoding.get(), yuv.get()) < 0 || !drain()) return failure("encoding failed");
  }
  if (avcodec_send_frame(encoding.get(), nullptr) < 0 || !drain()) return failure("encoding failed");
  avcodec_send_packet(decoding.get(), nullptr);
  while (avcodec_receive_frame(decoding.get(), decoded.get()) >= 0) {
    last.reset(av_frame_clone(decoded.get()));
    av_frame_unref(decoded.get());
  }
  if (!last) return failure("no frame came back");
  auto frame = PictureOf(*last);
  if (!frame.ok()) return failure(frame.error());
  Picture cropped(picture.width, picture.height);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) cropped.Set(x, y, frame.value().At(x, y));
  }
  return cropped;
}

}  // namespace vireon::testing
