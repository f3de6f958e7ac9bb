/*
 * Feeds raw sound through a GStreamer pipeline that converts, resamples, encodes and writes it to
 * a file. start() builds the pipeline, push() queues timestamped buffers, and finish() signals the
 * end and waits for the muxer to complete the file. End and error messages arrive on GStreamer's
 * threads and are passed to the encoder's own thread as streamEnded, which sets the _ended and
 * _endError that finish() reads. stopPipeline() is the single way down, shared by finish(),
 * abort(), a failed start and the destructor.
 */
#include "brenvik_app/src/cloud/drivers/voice/voice_note_encoder.h"

#include <QCoroSignal>
#include <QPointer>

#include <chrono>
#include <mutex>

// GLib's headers name struct fields `signals`, which Qt's keyword macro would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#pragma pop_macro("signals")

namespace brenvik {

namespace {

constexpr std::chrono::seconds kVoiceNoteFinishLimit{30};

QString voiceNoteGstText(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

bool voiceNoteGstReady() {
    // GStreamer is initialised once per process, on first use, and the result is remembered, a
    // failure included.
    static const bool ready = [] {
        GError* failure = nullptr;
        const bool started = gst_init_check(nullptr, nullptr, &failure);
        if (failure)
            g_error_free(failure);
        return started;
    }();
    return ready;
}

// The first AAC-LC encoder this machine has; all three take their bit rate in bits per second.
GstElement* voiceNoteAacEncoder() {
    for (const char* name : {"voaacenc", "avenc_aac", "fdkaacenc"}) {
        if (GstElement* encoder = gst_element_factory_make(name, nullptr))
            return encoder;
    }
    return nullptr;
}

} // namespace

// The bus handler gets a raw pointer to this, so it has to stay at one address and outlive the
// handler.
struct VoiceNoteEncoder::Pipeline {
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr;
    // Cleared before the encoder goes, so a message arriving on a GStreamer thread finds no one to tell.
    std::mutex ownerLock;
    VoiceNoteEncoder* owner = nullptr;
};

namespace {

// Runs on whichever thread posted the message. Only errors and the end of the stream go further.
GstBusSyncReply voiceNoteBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* pipeline = static_cast<VoiceNoteEncoder::Pipeline*>(data);
    QString error;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* failure = nullptr;
        gchar* details = nullptr;
        gst_message_parse_error(message, &failure, &details);
        error = voiceNoteGstText(failure ? failure->message : "encoding failed");
        // An empty text stands for a successful end, so a failure without a message needs one of
        // its own.
        if (error.isEmpty())
            error = QStringLiteral("encoding failed");
        if (failure)
            g_error_free(failure);
        g_free(details);
    } else if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_EOS) {
        return GST_BUS_DROP;
    }
    const std::lock_guard<std::mutex> guard(pipeline->ownerLock);
    if (VoiceNoteEncoder* owner = pipeline->owner) {
        // Posted under the lock, so the owner can't be destroyed between the check and the call.
        // Qt drops the queued call if the encoder is deleted before it is delivered.
        QMetaObject::invokeMethod(
            owner, [owner, error] { emit owner->streamEnded(error); }, Qt::QueuedConnection);
    }
    return GST_BUS_DROP;
}

} // namespace

VoiceNoteEncoder::VoiceNoteEncoder(QString path, PcmFormat input, QObject* parent)
    : QObject(parent)
    , _path(std::move(path))
    , _input(input) {
    connect(this, &VoiceNoteEncoder::streamEnded, this, [this](const QString& error) {
        // The first ending counts; an error is not overwritten by a later message.
        if (_ended)
            return;
        _ended = true;
        _endError = error;
    });
}

VoiceNoteEncoder::~VoiceNoteEncoder() {
    stopPipeline();
}

void VoiceNoteEncoder::start() {
    if (_pipeline)
        return;
    const VoiceNoteError missing(QStringLiteral("Voice messages cannot be recorded on this device."));
    if (!voiceNoteGstReady() || _input.sampleRate <= 0 || _input.channels <= 0)
        throw missing;
    auto pipeline = std::make_unique<Pipeline>();
    pipeline->pipeline = gst_pipeline_new("voice-note");
    GstElement* source = gst_element_factory_make("appsrc", nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* shape = gst_element_factory_make("capsfilter", nullptr);
    GstElement* toEncoder = gst_element_factory_make("audioconvert", nullptr);
    GstElement* encoder = voiceNoteAacEncoder();
    GstElement* muxer = gst_element_factory_make("mp4mux", nullptr);
    GstElement* file = gst_element_factory_make("filesink", nullptr);
    GstElement* parts[] = {source, convert, resample, shape, toEncoder, encoder, muxer, file};
    bool complete = pipeline->pipeline != nullptr;
    for (GstElement* part : parts)
        complete = complete && part != nullptr;
    if (!complete) {
        // Nothing has been added to the pipeline yet, so each part is released on its own. After
        // gst_bin_add the pipeline owns them and releasing it is enough.
        for (GstElement* part : parts) {
            if (part)
                gst_object_unref(part);
        }
        if (pipeline->pipeline)
            gst_object_unref(pipeline->pipeline);
        throw missing;
    }
    for (GstElement* part : parts)
        gst_bin_add(GST_BIN(pipeline->pipeline), part);

    GstCaps* inputCaps =
        gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, _input.floatSamples ? "F32LE" : "S16LE",
                            "rate", G_TYPE_INT, _input.sampleRate, "channels", G_TYPE_INT, _input.channels,
                            "layout", G_TYPE_STRING, "interleaved", nullptr);
    // Time format because push() stamps its buffers in nanoseconds; a max-bytes of 0 sets no limit
    // on the queued bytes.
    g_object_set(source, "caps", inputCaps, "format", GST_FORMAT_TIME, "max-bytes", guint64(0), nullptr);
    gst_caps_unref(inputCaps);
    // No sample format is fixed here: the second audioconvert then supplies the one the chosen
    // encoder takes.
    GstCaps* noteCaps = gst_caps_new_simple("audio/x-raw", "rate", G_TYPE_INT, kSampleRate, "channels",
                                            G_TYPE_INT, 1, nullptr);
    g_object_set(shape, "caps", noteCaps, nullptr);
    gst_caps_unref(noteCaps);
    g_object_set(encoder, "bitrate", kBitRate, nullptr);
    const QByteArray location = _path.toUtf8();
    g_object_set(file, "location", location.constData(), nullptr);

    const bool linked =
        gst_element_link_many(source, convert, resample, shape, toEncoder, encoder, muxer, file, nullptr);
    pipeline->source = source;
    pipeline->owner = this;
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline->pipeline));
    // Installed before the pipeline plays, so an early error is caught. Moving the unique_ptr
    // below leaves the Pipeline at the same address.
    gst_bus_set_sync_handler(bus, voiceNoteBusMessage, pipeline.get(), nullptr);
    gst_object_unref(bus);
    _pipeline = std::move(pipeline);
    if (!linked ||
        gst_element_set_state(_pipeline->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stopPipeline();
        throw missing;
    }
}

void VoiceNoteEncoder::push(const QByteArray& pcm) {
    if (!_pipeline || _ended || pcm.isEmpty())
        return;
    const int frameBytes = _input.channels * (_input.floatSamples ? 4 : 2);
    // A frame is one sample for every channel: stereo float has 8 bytes, so 1,001 bytes give 1,000
    // bytes or 125 frames. The odd rest is not kept for the next call.
    const qsizetype whole = pcm.size() - pcm.size() % frameBytes;
    if (whole <= 0)
        return;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, gsize(whole), nullptr);
    gst_buffer_fill(buffer, 0, pcm.constData(), gsize(whole));
    const quint64 frames = quint64(whole / frameBytes);
    // Stamped by the samples themselves: a capture that pauses leaves no gap in the note.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(_framesPushed, GST_SECOND, guint64(_input.sampleRate));
    // At 22,050 Hz, 2,205 frames last 100 ms, and the next buffer then starts at 100 ms.
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(frames, GST_SECOND, guint64(_input.sampleRate));
    _framesPushed += frames;
    // The push takes over the buffer, so it is not released here.
    gst_app_src_push_buffer(GST_APP_SRC(_pipeline->source), buffer);
}

QCoro::Task<void> VoiceNoteEncoder::finish() {
    if (!_pipeline)
        throw VoiceNoteError(QStringLiteral("The voice message could not be recorded."));
    const QPointer<VoiceNoteEncoder> self(this);
    // When an error has already ended the stream there is nothing to wait for, and the loop below
    // is skipped.
    if (!_ended)
        gst_app_src_end_of_stream(GST_APP_SRC(_pipeline->source));
    while (!_ended) {
        auto ending = qCoro(this, &VoiceNoteEncoder::streamEnded, kVoiceNoteFinishLimit);
        // The constructor connected its slot first, so _ended is already set when the signal
        // resumes this. No value means the 30 s ran out, which counts as a failure.
        const std::optional<QString> ended = co_await std::move(ending);
        // The encoder may have been deleted during the wait; no member may be touched then.
        if (!self)
            co_return;
        if (!ended) {
            _ended = true;
            _endError = QStringLiteral("the encoder did not finish");
        }
    }
    stopPipeline();
    if (!_endError.isEmpty())
        throw VoiceNoteError(QStringLiteral("The voice message could not be recorded."));
}

void VoiceNoteEncoder::abort() {
    stopPipeline();
}

void VoiceNoteEncoder::stopPipeline() {
    if (!_pipeline)
        return;
    {
        // The lock is let go before the state change below: that waits for GStreamer's threads,
        // and one of them may be in the handler waiting for this same lock.
        const std::lock_guard<std::mutex> guard(_pipeline->ownerLock);
        _pipeline->owner = nullptr;
    }
    // GStreamer requires an element to be in the NULL state before its last reference goes.
    gst_element_set_state(_pipeline->pipeline, GST_STATE_NULL);
    GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(_pipeline->pipeline));
    // The handler's data is the Pipeline freed at the end, so it is taken off first.
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(_pipeline->pipeline);
    _pipeline.reset();
}

} // namespace brenvik

#include "moc_voice_note_encoder.cpp"
