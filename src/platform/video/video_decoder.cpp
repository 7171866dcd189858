/*
 * Opens local video files with FFmpeg and hands back RGBA pictures one at a time, or a whole sound
 * track as 16-bit PCM. VideoDecoder::open checks size and frame rate, readies a decoder and counts
 * the picture packets through a second handle; nextFrame then pulls pictures, feeding packets in
 * when the decoder runs dry. That state sits in Impl, which reaches impl_ only after open has
 * fully succeeded. decodeVideoSound shares none of it: it opens the file again and runs its own
 * loop. Both go through openInput, which holds the limits on protocols and containers.
 */
#include "platform/video/video_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <system_error>

#include "platform/audio/audio_clip.h"

namespace vp {
namespace {

// FFmpeg's own console lines stay quiet: every failure comes back as an error of ours.
const bool kQuietLibraries = [] {
    // Runs during static initialisation; the level is global to libavutil, so it covers other
    // FFmpeg users in the process too.
    av_log_set_level(AV_LOG_QUIET);
    return true;
}();

// Containers a video may come in; anything else (playlists, image sequences, raw streams) is
// refused before it is read.
constexpr const char* kContainers = "ogg,matroska,webm,mov,mp4,m4a,3gp,3g2,mj2,avi";
// Longest sound track decoded whole: ten minutes at 48 kHz stereo.
constexpr int64_t kMaxSoundSamples = 10LL * 60 * 48000 * 2;
// Most pictures a video may have (an hour at 60 a second).
constexpr int64_t kMaxFrames = 60LL * 60 * 60;

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

void closeInput(AVFormatContext*& ctx) {
    if (ctx) avformat_close_input(&ctx);
}

// Opens `path` as a local file in one of kContainers; false with `error` otherwise.
bool openInput(const std::string& path, AVFormatContext*& ctx, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": no such file";
        return false;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", kContainers, 0);
    ctx = nullptr;
    // The "file:" prefix keeps a path such as a:b.ogv from being read as protocol "a".
    int r = avformat_open_input(&ctx, ("file:" + path).c_str(), nullptr, &options);
    // Options the call did not consume stay in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (r < 0) {
        error = path + ": not a video file (" + avError(r) + ")";
        // A failed avformat_open_input has already freed the context, so there is nothing to close
        // here.
        ctx = nullptr;
        return false;
    }
    // Reads some packets ahead to fill in what the header may lack, such as the frame rates that
    // open() checks.
    r = avformat_find_stream_info(ctx, nullptr);
    if (r < 0) {
        error = path + ": cannot read its streams (" + avError(r) + ")";
        closeInput(ctx);
        return false;
    }
    return true;
}

// A decoder opened for `stream`; nullptr with `error` when this build cannot decode it.
AVCodecContext* openCodec(const std::string& path, AVStream* stream, std::string& error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = path + ": no decoder for its " + avcodec_get_name(stream->codecpar->codec_id) + " stream";
        return nullptr;
    }
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c || avcodec_parameters_to_context(c, stream->codecpar) < 0) {
        avcodec_free_context(&c);
        error = path + ": cannot set up its decoder";
        return nullptr;
    }
    // One thread: each video already decodes on a thread of its own, and Theora's frame threads
    // gave wrong pictures now and then under load (a 960x540 picture takes about 1 ms alone).
    c->thread_count = 1;
    int r = avcodec_open2(c, codec, nullptr);
    if (r < 0) {
        avcodec_free_context(&c);
        error = path + ": cannot open its decoder (" + avError(r) + ")";
        return nullptr;
    }
    return c;
}

}  // namespace

struct VideoDecoder::Impl {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    // Pictures handed out so far, and so the index of the next one.
    int64_t decoded = 0;
    // Set once the decoder has been told that no more packets will come.
    bool draining = false;
    // Latched at the end of the file or on a failure; from then on nextFrame returns false.
    bool ended = false;

    // The release calls accept null, so an Impl that open() abandons halfway is cleaned up here as
    // well.
    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        closeInput(format);
    }
};

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

// Any failure leaves impl_ empty and info_ at its defaults, so nextFrame returns false until a
// later open succeeds.
bool VideoDecoder::open(const std::string& path, std::string& error) {
    impl_.reset();
    info_ = {};
    error_.clear();
    auto impl = std::make_unique<Impl>();
    if (!openInput(path, impl->format, error)) return false;
    impl->stream = av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (impl->stream < 0) {
        error = path + ": has no picture stream";
        return false;
    }
    AVStream* s = impl->format->streams[impl->stream];
    const AVCodecParameters* par = s->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxVideoSize || par->height > kMaxVideoSize) {
        error = path + ": picture size " + std::to_string(par->width) + "x" + std::to_string(par->height) +
                " is outside 1.." + std::to_string(kMaxVideoSize);
        return false;
    }
    // The average rate is preferred and r_frame_rate is the fallback; 30000/1001 becomes about
    // 29.97.
    AVRational rate = s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
    double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // A file with no usable rate arrives here as 0 and is refused, which matters because the
    // length and every picture time are divided by this value.
    if (!(fps >= 1 && fps <= 240)) {
        error = path + ": frame rate " + std::to_string(fps) + " is outside 1..240";
        return false;
    }
    impl->codec = openCodec(path, s, error);
    if (!impl->codec) return false;

    // Count the pictures on a second pass over the packets (containers such as Ogg do not say).
    int64_t packets = 0;
    {
        // The separate handle leaves impl->format where it was, ready for nextFrame to read.
        // Packets are only read, not decoded, and each packet of the picture stream counts as one
        // picture.
        AVFormatContext* counter = nullptr;
        if (!openInput(path, counter, error)) return false;
        AVPacket* p = av_packet_alloc();
        while (av_read_frame(counter, p) >= 0) {
            // Stops at packet 216001, one past the limit; av_packet_free below releases the packet
            // still held.
            if (p->stream_index == impl->stream && ++packets > kMaxFrames) break;
            av_packet_unref(p);
        }
        av_packet_free(&p);
        closeInput(counter);
    }
    if (packets > kMaxFrames) {
        error = path + ": more than " + std::to_string(kMaxFrames) + " pictures";
        return false;
    }
    if (packets == 0) {
        error = path + ": its picture stream is empty";
        return false;
    }
    impl->packet = av_packet_alloc();
    impl->frame = av_frame_alloc();
    info_.width = par->width;
    info_.height = par->height;
    info_.frameRate = fps;
    info_.frameCount = packets;
    // 250 packets at 25 pictures a second give 10 seconds.
    info_.length = static_cast<double>(packets) / fps;
    info_.hasAudio = av_find_best_stream(impl->format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    info_.codec = avcodec_get_name(par->codec_id);
    impl_ = std::move(impl);
    return true;
}

// Asks the decoder for a picture first and reads another packet only when it answers EAGAIN,
// because one packet need not yield a picture at once. The loop leaves with a picture, at the end
// of the file, or on an error.
bool VideoDecoder::nextFrame(ImagePixels* out, int64_t& index, double& seconds) {
    error_.clear();
    if (!impl_ || impl_->ended) return false;
    Impl& d = *impl_;
    for (;;) {
        int r = avcodec_receive_frame(d.codec, d.frame);
        if (r == 0) {
            index = d.decoded++;
            // The time comes from the count, not from the file's timestamps: index 45 at 30
            // pictures a second is 1.5 seconds.
            seconds = static_cast<double>(index) / info_.frameRate;
            bool ok = true;
            // With a null `out` the picture is still decoded and counted, since later pictures may
            // be built from it; only the size check and the conversion are skipped.
            if (out) {
                const int w = info_.width, h = info_.height;
                if (d.frame->width != w || d.frame->height != h) {
                    error_ = "a picture changes size mid-stream";
                    ok = false;
                } else {
                    // Returns the same scaler while size and pixel format stay the same, and
                    // builds a new one if the format changes.
                    d.scaler = sws_getCachedContext(d.scaler, w, h, static_cast<AVPixelFormat>(d.frame->format), w, h,
                                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                    if (!d.scaler) {
                        error_ = "cannot convert its pictures";
                        ok = false;
                    } else {
                        out->width = w;
                        out->height = h;
                        out->rgba.resize(static_cast<size_t>(w) * h * 4);
                        // Rows written from the bottom up: the last row of the picture first.
                        uint8_t* dst[4] = {out->rgba.data() + static_cast<size_t>(h - 1) * w * 4, nullptr, nullptr, nullptr};
                        // The negative stride steps back one row at a time: for a 2x4 picture,
                        // writing starts at byte 24 and goes on at 16, 8 and 0.
                        int stride[4] = {-w * 4, 0, 0, 0};
                        sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, h, dst, stride);
                    }
                }
            }
            av_frame_unref(d.frame);
            if (!ok) d.ended = true;
            return ok;
        }
        if (r == AVERROR_EOF) {
            d.ended = true;
            return false;
        }
        if (r != AVERROR(EAGAIN)) {
            error_ = "damaged picture data (" + avError(r) + ")";
            d.ended = true;
            return false;
        }
        r = av_read_frame(d.format, d.packet);
        if (r == AVERROR_EOF) {
            if (d.draining) {
                d.ended = true;
                return false;
            }
            d.draining = true;
            // A null packet starts draining: the decoder gives out the pictures it still holds,
            // then answers AVERROR_EOF above.
            avcodec_send_packet(d.codec, nullptr);
            continue;
        }
        if (r < 0) {
            error_ = "cannot read on (" + avError(r) + ")";
            d.ended = true;
            return false;
        }
        if (d.packet->stream_index != d.stream) {
            av_packet_unref(d.packet);
            continue;
        }
        r = avcodec_send_packet(d.codec, d.packet);
        // The decoder keeps its own reference to the data, so the packet can be emptied for the
        // next read.
        av_packet_unref(d.packet);
        if (r < 0 && r != AVERROR(EAGAIN)) {
            error_ = "damaged picture data (" + avError(r) + ")";
            d.ended = true;
            return false;
        }
    }
}

bool decodeVideoSound(const std::string& path, std::unique_ptr<AudioClip>& out, std::string& error) {
    // An empty clip is set first, so a file without a sound stream can return true with it.
    out = std::make_unique<AudioClip>();
    std::vector<int16_t> samples;
    AVFormatContext* format = nullptr;
    if (!openInput(path, format, error)) return false;
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0) {
        closeInput(format);
        return true;
    }
    AVCodecContext* codec = openCodec(path, format->streams[stream], error);
    if (!codec) {
        closeInput(format);
        return false;
    }
    // Mono stays mono and anything wider is mixed to stereo, so a six-channel track gives two.
    const int channels = codec->ch_layout.nb_channels >= 2 ? 2 : 1;
    const int rate = codec->sample_rate;
    SwrContext* resampler = nullptr;
    AVChannelLayout layout;
    av_channel_layout_default(&layout, channels);
    // The rate is the same on both sides, so the resampler only changes sample format and channel
    // layout. If a step fails, the loop and the flush are skipped and control falls through to the
    // shared cleanup.
    bool ok = rate > 0 && rate <= 192000 &&
              swr_alloc_set_opts2(&resampler, &layout, AV_SAMPLE_FMT_S16, rate, &codec->ch_layout, codec->sample_fmt,
                                  rate, 0, nullptr) >= 0 &&
              swr_init(resampler) >= 0;
    if (!ok) error = path + ": cannot convert its sound";
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Converts `frame` (null: what the resampler still holds) onto the clip.
    auto convert = [&](const AVFrame* f) {
        // `room` is an upper bound: the vector grows by that much and is then cut to what was
        // written. With stereo, room for 1024 and 1000 converted, it grows by 2048 values and
        // keeps 2000.
        int room = swr_get_out_samples(resampler, f ? f->nb_samples : 0);
        if (room <= 0) return true;
        size_t at = samples.size();
        samples.resize(at + static_cast<size_t>(room) * channels);
        uint8_t* dst = reinterpret_cast<uint8_t*>(samples.data() + at);
        int got = swr_convert(resampler, &dst, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                              f ? f->nb_samples : 0);
        samples.resize(at + static_cast<size_t>(got > 0 ? got : 0) * channels);
        if (static_cast<int64_t>(samples.size()) > kMaxSoundSamples) {
            error = path + ": its sound track is longer than ten minutes";
            return false;
        }
        return got >= 0;
    };
    bool draining = false;
    while (ok) {
        int r = avcodec_receive_frame(codec, frame);
        if (r == 0) {
            ok = convert(frame);
            av_frame_unref(frame);
            continue;
        }
        if (r == AVERROR_EOF) break;
        // Once draining, the decoder should not ask for more input; treating that as an error
        // keeps the loop from running forever.
        if (r != AVERROR(EAGAIN) || draining) {
            error = path + ": damaged sound data (" + avError(r) + ")";
            ok = false;
            break;
        }
        r = av_read_frame(format, packet);
        if (r < 0) {
            // Nothing more to read: the null packet makes the decoder release its remaining
            // frames, and AVERROR_EOF then ends the loop.
            avcodec_send_packet(codec, nullptr);
            draining = true;
            continue;
        }
        if (packet->stream_index == stream) {
            r = avcodec_send_packet(codec, packet);
            if (r < 0 && r != AVERROR(EAGAIN)) {
                error = path + ": damaged sound data (" + avError(r) + ")";
                ok = false;
            }
        }
        av_packet_unref(packet);
    }
    // The resampler may still hold samples after the last frame, so they are collected before it
    // is freed.
    if (ok) ok = convert(nullptr);
    av_frame_free(&frame);
    av_packet_free(&packet);
    swr_free(&resampler);
    avcodec_free_context(&codec);
    closeInput(format);
    if (!ok) return false;
    out = std::make_unique<AudioClip>(rate, channels, std::move(samples));
    return true;
}

}  // namespace vp
