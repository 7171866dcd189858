/*
 * Writes an Ogg file with Theora pictures and, if asked for, Vorbis sound. VideoEncoder::open sets
 * up both encoders and writes the header, addFrame and addSound convert and encode what they are
 * given, and finish flushes the encoders and writes the trailer. Everything passes through
 * Impl::encode, which puts the packets of both streams into one file. Time is kept by two
 * counters, one of pictures and one of sound frames, so callers pass no timestamps. Pictures and
 * sound are best fed roughly in step, as the muxer may hold one stream's packets until the other
 * catches up.
 */
#include "platform/video/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <vector>

#include "platform/engine/log.h"
#include "platform/video/video_decoder.h"

namespace vp {
namespace {

// FFmpeg's own console lines stay quiet: every failure comes back as an error of ours.
const bool kQuietLibraries = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
}();

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct VideoEncoder::Impl {
    std::string path;
    VideoEncoding encoding;
    AVFormatContext* format = nullptr;
    AVCodecContext* picture = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* pictureStream = nullptr;
    AVStream* soundStream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVFrame* soundFrame = nullptr;
    AVPacket* packet = nullptr;
    // Pictures sent so far; with a time base of 1/frameRate this is also the next timestamp.
    int64_t picturePts = 0;
    // Sound frames sent so far, in units of 1/sampleRate and including any silence used as
    // padding.
    int64_t soundPts = 0;
    std::vector<int16_t> pendingSound;  // interleaved, less than one encoder frame
    bool headerWritten = false;
    bool finished = false;

    // Also cleans up after an open() that failed partway, so each member may still be null.
    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_frame_free(&soundFrame);
        av_packet_free(&packet);
        avcodec_free_context(&picture);
        avcodec_free_context(&sound);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends `f` (null: flush) to `codec` and writes every packet it gives to `stream`.
    bool encode(AVCodecContext* codec, AVStream* stream, const AVFrame* f, std::string& error) {
        int r = avcodec_send_frame(codec, f);
        if (r < 0) {
            error = path + ": the encoder refused a frame (" + avError(r) + ")";
            return false;
        }
        for (;;) {
            r = avcodec_receive_packet(codec, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) {
                error = path + ": encoding failed (" + avError(r) + ")";
                return false;
            }
            // The muxer may choose its own stream time base when the header is written, so times
            // are converted: 50 in units of 1/25 is 2 seconds, or 2000 in units of 1/1000.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The call takes over the packet's data and leaves the packet blank, so no unref is
            // needed before the next round.
            r = av_interleaved_write_frame(format, packet);
            if (r < 0) {
                error = path + ": cannot write (" + avError(r) + ")";
                return false;
            }
        }
    }

    // Encodes `count` frames of pendingSound (padding with silence past its end).
    bool encodeSound(int count, std::string& error) {
        // The encoder may still refer to the previous frame's buffer; this gives the frame a
        // buffer of its own before it is overwritten.
        if (av_frame_make_writable(soundFrame) < 0) {
            error = path + ": out of memory";
            return false;
        }
        const int channels = encoding.channels;
        soundFrame->nb_samples = count;
        for (int c = 0; c < channels; ++c) {
            float* out = reinterpret_cast<float*>(soundFrame->data[c]);
            for (int i = 0; i < count; ++i) {
                // Interleaved input becomes one plane per channel: in stereo, frame 3 of channel 1
                // is value 7. Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5.
                size_t at = static_cast<size_t>(i) * channels + c;
                out[i] = at < pendingSound.size() ? pendingSound[at] / 32768.0f : 0.0f;
            }
        }
        soundFrame->pts = soundPts;
        soundPts += count;
        // Padding is not in pendingSound, so no more is erased than was there.
        size_t used = std::min(pendingSound.size(), static_cast<size_t>(count) * channels);
        pendingSound.erase(pendingSound.begin(), pendingSound.begin() + static_cast<std::ptrdiff_t>(used));
        return encode(sound, soundStream, soundFrame, error);
    }
};

VideoEncoder::VideoEncoder() = default;

// Completes a file that the caller left unfinished; with no caller to take the error, it goes to
// the log.
VideoEncoder::~VideoEncoder() {
    if (impl_ && impl_->headerWritten && !impl_->finished) {
        std::string error;
        if (!finish(error)) log::error(error);
    }
}

// Builds everything in a local Impl and hands it to impl_ last, so a failed open leaves the
// encoder closed and the partial state is freed on return.
bool VideoEncoder::open(const std::string& path, const VideoEncoding& e, std::string& error) {
    impl_.reset();
    // Sizes must be even because YUV420P stores colour at half size both ways: 640x480 pictures
    // carry 320x240 colour planes.
    if (e.width < 16 || e.height < 16 || e.width > kMaxVideoSize || e.height > kMaxVideoSize || e.width % 2 ||
        e.height % 2) {
        error = path + ": the picture size must be even and within 16.." + std::to_string(kMaxVideoSize);
        return false;
    }
    if (e.frameRate < 1 || e.frameRate > 240 || e.quality < 0 || e.quality > 10) {
        error = path + ": frame rate 1..240 and quality 0..10";
        return false;
    }
    // A sample rate of 0 means no sound track, and then the channels and sound quality are not
    // checked.
    if (e.sampleRate != 0 &&
        (e.sampleRate < 8000 || e.sampleRate > 48000 || e.channels < 1 || e.channels > 2 || e.soundQuality < -1 ||
         e.soundQuality > 10)) {
        error = path + ": sound at 8000..48000 Hz, 1 or 2 channels, quality -1..10";
        return false;
    }
    auto d = std::make_unique<Impl>();
    d->path = path;
    d->encoding = e;
    int r = avformat_alloc_output_context2(&d->format, nullptr, "ogg", path.c_str());
    if (r < 0 || !d->format) {
        error = path + ": cannot make an Ogg file (" + avError(r) + ")";
        return false;
    }
    // Keeps volatile data out of the container, to help the same input give the same bytes.
    d->format->flags |= AVFMT_FLAG_BITEXACT;
    const bool globalHeader = d->format->oformat->flags & AVFMT_GLOBALHEADER;

    const AVCodec* theora = avcodec_find_encoder_by_name("libtheora");
    if (!theora) {
        error = path + ": this build of libavcodec has no Theora encoder";
        return false;
    }
    d->pictureStream = avformat_new_stream(d->format, nullptr);
    d->picture = avcodec_alloc_context3(theora);
    if (!d->pictureStream || !d->picture) {
        error = path + ": out of memory";
        return false;
    }
    AVCodecContext* p = d->picture;
    p->width = e.width;
    p->height = e.height;
    p->pix_fmt = AV_PIX_FMT_YUV420P;
    p->time_base = {1, e.frameRate};
    p->framerate = {e.frameRate, 1};
    // At most two seconds between key frames: 60 pictures at 30 a second.
    p->gop_size = e.frameRate * 2;
    p->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
    // With the QSCALE flag the encoder works to this quality rather than a bit rate; FFmpeg
    // expects it scaled by FF_QP2LAMBDA.
    p->global_quality = FF_QP2LAMBDA * e.quality;
    // Some containers want the codec headers up front instead of in the packets; the flag has to
    // be set before the encoder is opened.
    if (globalHeader) p->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The parameters are copied after opening, because opening the encoder is what fills in the
    // header data the muxer needs.
    if ((r = avcodec_open2(p, theora, nullptr)) < 0 ||
        (r = avcodec_parameters_from_context(d->pictureStream->codecpar, p)) < 0) {
        error = path + ": cannot start the Theora encoder (" + avError(r) + ")";
        return false;
    }
    d->pictureStream->time_base = p->time_base;

    if (e.sampleRate) {
        const AVCodec* vorbis = avcodec_find_encoder_by_name("libvorbis");
        if (!vorbis) {
            error = path + ": this build of libavcodec has no Vorbis encoder";
            return false;
        }
        d->soundStream = avformat_new_stream(d->format, nullptr);
        d->sound = avcodec_alloc_context3(vorbis);
        if (!d->soundStream || !d->sound) {
            error = path + ": out of memory";
            return false;
        }
        AVCodecContext* s = d->sound;
        s->sample_fmt = AV_SAMPLE_FMT_FLTP;
        s->sample_rate = e.sampleRate;
        av_channel_layout_default(&s->ch_layout, e.channels);
        s->time_base = {1, e.sampleRate};
        s->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
        s->global_quality = FF_QP2LAMBDA * e.soundQuality;
        if (globalHeader) s->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if ((r = avcodec_open2(s, vorbis, nullptr)) < 0 ||
            (r = avcodec_parameters_from_context(d->soundStream->codecpar, s)) < 0) {
            error = path + ": cannot start the Vorbis encoder (" + avError(r) + ")";
            return false;
        }
        d->soundStream->time_base = s->time_base;
        d->soundFrame = av_frame_alloc();
        d->soundFrame->format = s->sample_fmt;
        d->soundFrame->sample_rate = s->sample_rate;
        // An encoder that accepts any frame size reports 0, and 1024 is used then. This value
        // sizes the buffer and is the chunk length addSound cuts to.
        d->soundFrame->nb_samples = s->frame_size > 0 ? s->frame_size : 1024;
        av_channel_layout_copy(&d->soundFrame->ch_layout, &s->ch_layout);
        if (av_frame_get_buffer(d->soundFrame, 0) < 0) {
            error = path + ": out of memory";
            return false;
        }
    }

    d->frame = av_frame_alloc();
    d->packet = av_packet_alloc();
    d->frame->format = p->pix_fmt;
    d->frame->width = e.width;
    d->frame->height = e.height;
    if (!d->frame || !d->packet || av_frame_get_buffer(d->frame, 0) < 0) {
        error = path + ": out of memory";
        return false;
    }
    d->scaler = sws_getContext(e.width, e.height, AV_PIX_FMT_RGBA, e.width, e.height, AV_PIX_FMT_YUV420P,
                               SWS_BILINEAR | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (!d->scaler) {
        error = path + ": cannot convert pictures";
        return false;
    }
    // Opening for writing truncates an existing file, so it comes after the settings, encoders and
    // scaler have been accepted; a failure before this point leaves the old file alone.
    if ((r = avio_open(&d->format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = path + ": cannot write the file (" + avError(r) + ")";
        return false;
    }
    if ((r = avformat_write_header(d->format, nullptr)) < 0) {
        error = path + ": cannot write the header (" + avError(r) + ")";
        return false;
    }
    // From here on the file needs a trailer, which finish() or the destructor writes.
    d->headerWritten = true;
    impl_ = std::move(d);
    return true;
}

bool VideoEncoder::addFrame(const ImagePixels& picture, std::string& error) {
    if (!impl_ || impl_->finished) {
        error = "the video file is not open";
        return false;
    }
    Impl& d = *impl_;
    const int w = d.encoding.width, h = d.encoding.height;
    // The byte count is checked as well as the size, because sws_scale reads w * h * 4 bytes
    // through a bare pointer.
    if (picture.width != w || picture.height != h || picture.rgba.size() != static_cast<size_t>(w) * h * 4) {
        error = d.path + ": a picture of " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                " in a video of " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    // The encoder may still hold the last picture's buffer, so it must not be overwritten in
    // place.
    if (av_frame_make_writable(d.frame) < 0) {
        error = d.path + ": out of memory";
        return false;
    }
    // ImagePixels keeps the bottom row first while the encoder wants the top one first. Reading
    // starts at the last stored row and steps back: for 16x16, from byte 960 in steps of -64.
    const uint8_t* src[4] = {picture.rgba.data() + static_cast<size_t>(h - 1) * w * 4, nullptr, nullptr, nullptr};
    const int stride[4] = {-w * 4, 0, 0, 0};
    sws_scale(d.scaler, src, stride, 0, h, d.frame->data, d.frame->linesize);
    d.frame->pts = d.picturePts++;
    return d.encode(d.picture, d.pictureStream, d.frame, error);
}

bool VideoEncoder::addSound(const int16_t* samples, int64_t frames, std::string& error) {
    if (!impl_ || impl_->finished) {
        error = "the video file is not open";
        return false;
    }
    Impl& d = *impl_;
    if (!d.sound) {
        error = d.path + ": this video has no sound track";
        return false;
    }
    if (frames <= 0) return true;
    // `frames` counts samples per channel, so 100 stereo frames append 200 values.
    d.pendingSound.insert(d.pendingSound.end(), samples, samples + frames * d.encoding.channels);
    const int size = d.soundFrame->nb_samples;
    // Sends whole encoder frames and keeps the rest for the next call: with 1024-sample stereo
    // frames, 5000 waiting values give two frames of 2048 and leave 904.
    while (d.pendingSound.size() >= static_cast<size_t>(size) * d.encoding.channels)
        if (!d.encodeSound(size, error)) return false;
    return true;
}

bool VideoEncoder::finish(std::string& error) {
    if (!impl_ || impl_->finished) {
        error = "the video file is not open";
        return false;
    }
    Impl& d = *impl_;
    // Set before any work, so that the destructor does not try again after a failed finish.
    d.finished = true;
    bool ok = true;
    if (d.sound) {
        if (!d.pendingSound.empty()) {
            const int left = static_cast<int>(d.pendingSound.size() / d.encoding.channels);
            const bool shortLast = d.sound->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
            // An encoder that takes a short last frame gets just what is left; any other gets a
            // full frame padded with silence.
            ok = d.encodeSound(shortLast ? left : d.soundFrame->nb_samples, error);
        }
        ok = ok && d.encode(d.sound, d.soundStream, nullptr, error);
    }
    // The null frame flushes the encoder, which accepts no more pictures afterwards.
    ok = ok && d.encode(d.picture, d.pictureStream, nullptr, error);
    // Runs even after an encoding error, so that the muxer can write out its queued packets and
    // release its state; the first error is the one reported.
    int r = av_write_trailer(d.format);
    if (ok && r < 0) {
        error = d.path + ": cannot finish the file (" + avError(r) + ")";
        ok = false;
    }
    if (d.format->pb && avio_closep(&d.format->pb) < 0 && ok) {
        error = d.path + ": cannot close the file";
        ok = false;
    }
    return ok;
}

}  // namespace vp
