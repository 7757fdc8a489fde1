/*
 * Writes an AVI of solid-colour MPEG-4 pictures, with an optional mono 16-bit PCM tone.
 * WriteTestVideo allocates the muxer in an RWriter, opens each encoder through RWriter::Open with
 * a setup function, writes the header, then for each colour encodes one picture and, with sound,
 * one picture's worth of samples. Encode drains all packets after each send; null frames at the
 * end flush both encoders before the trailer. The RWriter destructor frees whatever was allocated,
 * whichever return is taken.
 */
#include "support/Video_Maker.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>

namespace {

// One frame and one packet are reused for both streams.
struct RWriter {
  AVFormatContext* out = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;

  ~RWriter() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (out) {
      // The AVIO handle exists only once avio_open succeeded, and is closed before the context is
      // freed.
      if (out->pb) avio_closep(&out->pb);
      avformat_free_context(out);
    }
  }

  // Sends a frame (null: the end) and writes every packet that comes out.
  bool Encode(AVCodecContext* c, AVStream* st, AVFrame* f) {
    if (avcodec_send_frame(c, f) < 0) return false;
    for (;;) {
      const int r = avcodec_receive_packet(c, packet);
      // EAGAIN means the encoder wants more input and EOF that a flush has finished; both end the
      // call successfully.
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return false;
      // Packets come in encoder time base units, and the muxer may have changed the stream's time
      // base when writing the header.
      av_packet_rescale_ts(packet, c->time_base, st->time_base);
      packet->stream_index = st->index;
      if (av_interleaved_write_frame(out, packet) < 0) return false;
    }
  }

  AVCodecContext* Open(AVCodecID id, AVStream*& st, void (*setUp)(AVCodecContext*, const RTestVideo&),
                       const RTestVideo& v) {
    const AVCodec* codec = avcodec_find_encoder(id);
    if (!codec) return nullptr;
    // Streams must be added before avformat_write_header; a stream made here stays owned by the
    // muxer even when the encoder fails.
    st = avformat_new_stream(out, nullptr);
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!st || !c) return nullptr;
    setUp(c, v);
    // Containers that want global headers need the codec headers in extradata.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0 || avcodec_parameters_from_context(st->codecpar, c) < 0) {
      avcodec_free_context(&c);
      return nullptr;
    }
    st->time_base = c->time_base;
    return c;
  }
};

void SetUpVideo(AVCodecContext* c, const RTestVideo& v) {
  c->width = v.width;
  c->height = v.height;
  // One tick a picture, so the picture index serves as the pts.
  c->time_base = AVRational{1, v.fps};
  c->framerate = AVRational{v.fps, 1};
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  // Every picture is a key frame, and the fixed low quantiser keeps the colours close.
  c->gop_size = 1;
  c->qmin = c->qmax = 2;  // near lossless: solid colours come back within a few steps
}

void SetUpAudio(AVCodecContext* c, const RTestVideo& v) {
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  c->sample_rate = v.sampleRate;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  av_channel_layout_copy(&c->ch_layout, &mono);
  c->time_base = AVRational{1, v.sampleRate};
}

// BT.601 studio range, as the decoder's conversion expects.
void FillPicture(AVFrame* f, uint32_t rgb) {
  const double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // White 0xFFFFFF gives y = 16 + 219.859 × 255 / 256 ≈ 235, and u and v 128, since their
  // coefficients sum to zero.
  const auto y = uint8_t(std::lround(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256));
  const auto u = uint8_t(std::lround(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256));
  const auto v = uint8_t(std::lround(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256));
  for (int row = 0; row < f->height; ++row)
    for (int x = 0; x < f->width; ++x) f->data[0][row * f->linesize[0] + x] = y;
  // Chroma planes are half size each way, rounded up: 64x48 gives 32x24.
  for (int row = 0; row < (f->height + 1) / 2; ++row)
    for (int x = 0; x < (f->width + 1) / 2; ++x) {
      f->data[1][row * f->linesize[1] + x] = u;
      f->data[2][row * f->linesize[2] + x] = v;
    }
}

}  // namespace

bool WriteTestVideo(const std::string& path, const RTestVideo& v, std::string& error) {
  RWriter w;
  // The container is forced to AVI whatever the path's extension.
  if (avformat_alloc_output_context2(&w.out, nullptr, "avi", path.c_str()) < 0 || !w.out) {
    error = "no AVI writer";
    return false;
  }
  w.video = w.Open(AV_CODEC_ID_MPEG4, w.videoStream, SetUpVideo, v);
  if (!w.video) {
    error = "no MPEG-4 encoder";
    return false;
  }
  if (v.toneHz > 0) {
    w.audio = w.Open(AV_CODEC_ID_PCM_S16LE, w.audioStream, SetUpAudio, v);
    if (!w.audio) {
      error = "no PCM encoder";
      return false;
    }
  }
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (!w.frame || !w.packet || avio_open(&w.out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
      avformat_write_header(w.out, nullptr) < 0) {
    error = "cannot write " + path;
    return false;
  }
  // Truncated: 22050 / 10 gives 2205; when fps does not divide the rate, the sound ends slightly
  // before the pictures.
  const int perPicture = v.sampleRate / v.fps;
  for (size_t i = 0; i < v.colours.size(); ++i) {
    // The frame gets a fresh buffer for each picture and each sound block, since the encoder may
    // still hold the previous one.
    av_frame_unref(w.frame);
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = v.width;
    w.frame->height = v.height;
    if (av_frame_get_buffer(w.frame, 0) < 0) return false;
    FillPicture(w.frame, v.colours[i]);
    w.frame->pts = int64_t(i);
    if (!w.Encode(w.video, w.videoStream, w.frame)) {
      error = "encoding a picture failed";
      return false;
    }
    if (!w.audio) continue;
    av_frame_unref(w.frame);
    w.frame->format = AV_SAMPLE_FMT_S16;
    w.frame->sample_rate = v.sampleRate;
    w.frame->nb_samples = perPicture;
    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    av_channel_layout_copy(&w.frame->ch_layout, &mono);
    if (av_frame_get_buffer(w.frame, 0) < 0) return false;
    auto* samples = reinterpret_cast<int16_t*>(w.frame->data[0]);
    for (int k = 0; k < perPicture; ++k) {
      // Time comes from the absolute sample index, so the sine runs on across pictures without a
      // phase jump.
      const double t = double(int64_t(i) * perPicture + k) / v.sampleRate;
      samples[k] = int16_t(std::lround(16000 * std::sin(2 * M_PI * v.toneHz * t)));
    }
    // Sound pts counts samples, matching the 1/sampleRate time base SetUpAudio sets.
    w.frame->pts = int64_t(i) * perPicture;
    if (!w.Encode(w.audio, w.audioStream, w.frame)) {
      error = "encoding sound failed";
      return false;
    }
  }
  // Null frames drain what the encoders still hold; the trailer then finishes the AVI.
  if (!w.Encode(w.video, w.videoStream, nullptr) || (w.audio && !w.Encode(w.audio, w.audioStream, nullptr)) ||
      av_write_trailer(w.out) < 0) {
    error = "finishing " + path + " failed";
    return false;
  }
  return true;
}
