#include "shell/Video_Decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/Platform_Library.h"

namespace {

// The FFmpeg libraries are loaded when the first video opens, not with the
// runner: linked in, they and what they bring add more than a hundred
// libraries, tens of milliseconds and about 20 MB to every start.
#define LUDORA_VIDEO_FUNCTIONS(X)                                                                   \
  X(avformat_open_input) X(avformat_find_stream_info) X(av_find_best_stream) X(av_read_frame)     \
  X(avformat_close_input) X(av_guess_frame_rate) X(avcodec_find_decoder) X(avcodec_alloc_context3) \
  X(avcodec_parameters_to_context) X(avcodec_open2) X(avcodec_free_context) X(avcodec_send_packet) \
  X(avcodec_receive_frame) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(av_strerror) \
  X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) X(sws_getCachedContext) X(sws_scale)        \
  X(sws_freeContext) X(swr_alloc_set_opts2) X(swr_set_matrix) X(swr_init) X(swr_free)              \
  X(swr_get_out_samples) X(swr_convert) X(av_dict_set) X(av_dict_free)

struct RVideoLibraries {
#define LUDORA_VIDEO_POINTER(name) decltype(&::name) name = nullptr;
  LUDORA_VIDEO_FUNCTIONS(LUDORA_VIDEO_POINTER)
#undef LUDORA_VIDEO_POINTER
  std::string error;  // why they could not be loaded; empty when they were
};
RVideoLibraries Av;

// Loads the libraries and their functions once; false with Av.error set
// when one is missing.
bool LoadVideoLibraries() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<void*> handles;
    for (const char* name : VideoLibraryNames()) {
      std::string error;
      void* h = Platform::LibraryOpen(name, error);
      if (!h) {
        Av.error = "cannot load " + std::string(name) + ": " + error;
        return;
      }
      handles.push_back(h);
    }
    auto find = [&](const char* symbol) -> void* {
      for (void* h : handles)
        if (void* f = Platform::LibrarySymbol(h, symbol)) return f;
      if (Av.error.empty()) Av.error = std::string("the video libraries lack ") + symbol;
      return nullptr;
    };
#define LUDORA_VIDEO_FIND(name) Av.name = reinterpret_cast<decltype(Av.name)>(find(#name));
    LUDORA_VIDEO_FUNCTIONS(LUDORA_VIDEO_FIND)
#undef LUDORA_VIDEO_FIND
  });
  return Av.error.empty();
}

// Pictures beyond this many pixels are refused rather than allocated.
constexpr int64_t kMaxPixels = int64_t(8192) * 8192;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  Av.av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg reads a name that starts with "proto:" as an address to fetch. A
// game's file name goes to it as an absolute file: address, and the file
// protocol is the only one allowed, also for what a file names (a playlist's
// parts), so a video never reaches past the machine's own files.
std::string LocalFileAddress(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return "file:" + (error ? path : absolute.string());
}

int OpenLocalFile(AVFormatContext** format, const std::string& path) {
  AVDictionary* options = nullptr;
  Av.av_dict_set(&options, "protocol_whitelist", "file", 0);
  const int r = Av.avformat_open_input(format, LocalFileAddress(path).c_str(), nullptr, &options);
  Av.av_dict_free(&options);
  return r;
}

AVCodecContext* OpenCodec(const AVStream* stream) {
  const AVCodec* codec = Av.avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return nullptr;
  AVCodecContext* c = Av.avcodec_alloc_context3(codec);
  if (!c) return nullptr;
  c->thread_count = 1;  // the game's thread decodes between frames
  if (Av.avcodec_parameters_to_context(c, stream->codecpar) < 0 || Av.avcodec_open2(c, codec, nullptr) < 0) {
    Av.avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}

}  // namespace

struct CVideoDecoder::RState {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  SwsContext* scale = nullptr;
  SwrContext* resample = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  int videoStream = -1, audioStream = -1;
  double rate = 25;
  int64_t pictures = 0;  // handed out since the start
  bool ended = false;    // the file is read to its end and the decoders drained
  std::vector<int16_t> sound;

  ~RState() {
    Av.sws_freeContext(scale);
    Av.swr_free(&resample);
    Av.av_frame_free(&frame);
    Av.av_packet_free(&packet);
    Av.avcodec_free_context(&video);
    Av.avcodec_free_context(&audio);
    Av.avformat_close_input(&format);
  }

  bool OpenAudio() {
    audio = OpenCodec(format->streams[audioStream]);
    if (!audio) return false;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (Av.swr_alloc_set_opts2(&resample, &stereo, AV_SAMPLE_FMT_S16, kAudioRate, &audio->ch_layout,
                            audio->sample_fmt, audio->sample_rate, 0, nullptr) < 0) {
      Av.avcodec_free_context(&audio);
      return false;
    }
    // A mono track plays at its full level on both sides (the default mix
    // would lower it by 3 dB).
    const double both[2] = {1.0, 1.0};
    if (audio->ch_layout.nb_channels == 1) Av.swr_set_matrix(resample, both, 1);
    if (Av.swr_init(resample) < 0) {
      Av.swr_free(&resample);
      Av.avcodec_free_context(&audio);
      return false;
    }
    return true;
  }

  void TakeSoundFrames() {
    while (Av.avcodec_receive_frame(audio, frame) == 0) {
      const int room = Av.swr_get_out_samples(resample, frame->nb_samples);
      if (room > 0) {
        const size_t at = sound.size();
        sound.resize(at + size_t(room) * kAudioChannels);
        uint8_t* out = reinterpret_cast<uint8_t*>(sound.data() + at);
        const int got = Av.swr_convert(resample, &out, room, const_cast<const uint8_t**>(frame->extended_data),
                                    frame->nb_samples);
        sound.resize(at + size_t(std::max(got, 0)) * kAudioChannels);
      }
      Av.av_frame_unref(frame);
    }
  }

  bool Convert(std::vector<uint32_t>& pixels) {
    const int w = video->width, h = video->height;
    if (frame->width != w || frame->height != h) return false;  // a size change mid-file is not shown
    scale = Av.sws_getCachedContext(scale, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_BGRA,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scale) return false;
    pixels.resize(size_t(w) * size_t(h));
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(pixels.data())};
    const int stride[1] = {w * 4};
    return Av.sws_scale(scale, frame->data, frame->linesize, 0, h, dst, stride) == h;
  }

  double Seconds() {
    const AVStream* st = format->streams[videoStream];
    int64_t pts = frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return double(pictures) / rate;
    if (st->start_time != AV_NOPTS_VALUE) pts -= st->start_time;
    return std::max(0.0, double(pts) * av_q2d(st->time_base));
  }

  // Feeds one more packet to its decoder; false once the file is read out.
  bool Feed() {
    const int r = Av.av_read_frame(format, packet);
    if (r < 0) {
      Av.avcodec_send_packet(video, nullptr);  // drain what the decoder holds
      if (audio) {
        Av.avcodec_send_packet(audio, nullptr);
        TakeSoundFrames();
      }
      return false;
    }
    if (packet->stream_index == videoStream) {
      Av.avcodec_send_packet(video, packet);  // a damaged packet is skipped
    } else if (audio && packet->stream_index == audioStream) {
      if (Av.avcodec_send_packet(audio, packet) == 0) TakeSoundFrames();
    }
    Av.av_packet_unref(packet);
    return true;
  }
};

CVideoDecoder::CVideoDecoder() = default;
CVideoDecoder::~CVideoDecoder() = default;

bool CVideoDecoder::Open(const std::string& path, std::string& error) {
  Close();
  if (!LoadVideoLibraries()) {
    error = Av.error;
    return false;
  }
  auto s = std::make_unique<RState>();
  int r = OpenLocalFile(&s->format, path);
  if (r < 0) {
    error = AvError(r);
    return false;
  }
  if ((r = Av.avformat_find_stream_info(s->format, nullptr)) < 0) {
    error = AvError(r);
    return false;
  }
  s->videoStream = Av.av_find_best_stream(s->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (s->videoStream < 0) {
    error = "no picture track";
    return false;
  }
  AVStream* vs = s->format->streams[s->videoStream];
  s->video = OpenCodec(vs);
  if (!s->video) {
    error = "no decoder for its pictures";
    return false;
  }
  if (s->video->width <= 0 || s->video->height <= 0 ||
      int64_t(s->video->width) * s->video->height > kMaxPixels) {
    error = "picture size out of range";
    return false;
  }
  const AVRational guess = Av.av_guess_frame_rate(s->format, vs, nullptr);
  if (guess.num > 0 && guess.den > 0 && av_q2d(guess) <= 1000) s->rate = av_q2d(guess);
  s->audioStream = Av.av_find_best_stream(s->format, AVMEDIA_TYPE_AUDIO, -1, s->videoStream, nullptr, 0);
  if (s->audioStream >= 0 && !s->OpenAudio()) s->audioStream = -1;  // shown silent
  s->frame = Av.av_frame_alloc();
  s->packet = Av.av_packet_alloc();
  if (!s->frame || !s->packet) {
    error = "out of memory";
    return false;
  }
  s_ = std::move(s);
  path_ = path;
  return true;
}

void CVideoDecoder::Close() { s_.reset(); }

#define LUDORA_SONAME(lib, major) "lib" #lib ".so." AV_STRINGIFY(major)
const std::vector<const char*>& VideoLibraryNames() {
  // Each after the ones it needs, all of the major versions built against.
  static const std::vector<const char*> names = {
      LUDORA_SONAME(avutil, LIBAVUTIL_VERSION_MAJOR), LUDORA_SONAME(swresample, LIBSWRESAMPLE_VERSION_MAJOR),
      LUDORA_SONAME(swscale, LIBSWSCALE_VERSION_MAJOR), LUDORA_SONAME(avcodec, LIBAVCODEC_VERSION_MAJOR),
      LUDORA_SONAME(avformat, LIBAVFORMAT_VERSION_MAJOR)};
  return names;
}
#undef LUDORA_SONAME
bool CVideoDecoder::IsOpen() const { return s_ != nullptr; }
int CVideoDecoder::Width() const { return s_ ? s_->video->width : 0; }
int CVideoDecoder::Height() const { return s_ ? s_->video->height : 0; }
double CVideoDecoder::FrameRate() const { return s_ ? s_->rate : 25; }
bool CVideoDecoder::HasAudio() const { return s_ && s_->audio; }

bool CVideoDecoder::NextFrame(std::vector<uint32_t>& pixels, double& seconds) {
  if (!s_ || s_->ended) return false;
  RState& s = *s_;
  bool reading = true;
  for (;;) {
    const int r = Av.avcodec_receive_frame(s.video, s.frame);
    if (r == 0) {
      const bool shown = s.Convert(pixels);
      if (shown) seconds = s.Seconds();
      Av.av_frame_unref(s.frame);
      if (!shown) continue;
      ++s.pictures;
      return true;
    }
    if (r != AVERROR(EAGAIN) || !reading) break;
    reading = s.Feed();
  }
  s.ended = true;
  return false;
}

std::vector<int16_t> CVideoDecoder::TakeAudio() {
  std::vector<int16_t> out;
  if (s_) out.swap(s_->sound);
  return out;
}

// Opening the file again works for every container, seekable or not.
bool CVideoDecoder::Rewind() {
  if (!s_) return false;
  const std::string path = path_;
  std::string error;
  return Open(path, error);
}
