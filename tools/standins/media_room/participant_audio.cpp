/*
 * Gathers one participant's sound and its timing, then hands it out as a WAV file or a JSON
 * report. Each accepted frame updates the counters and the spans, even after the stored samples
 * have reached their cap, so the report can cover more time than the WAV.
 */
#include "tools/standins/media_room/participant_audio.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

void appendLe32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendLe16(QByteArray& out, quint16 value) {
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

} // namespace

QByteArray wavFile(const QByteArray& pcm, int rate) {
    QByteArray out;
    out.reserve(44 + pcm.size());
    out.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 320 bytes of sound give 356 here and a
    // 364-byte file.
    appendLe32(out, quint32(36 + pcm.size()));
    out.append("WAVEfmt ");
    appendLe32(out, 16);
    appendLe16(out, 1); // PCM
    appendLe16(out, 1); // mono
    appendLe32(out, quint32(rate));
    appendLe32(out, quint32(rate) * 2);
    appendLe16(out, 2);
    appendLe16(out, 16);
    out.append("data");
    appendLe32(out, quint32(pcm.size()));
    out.append(pcm);
    return out;
}

void ParticipantAudio::record(const QByteArray& pcm, int rate, qint64 arrivalMs) {
    if (rate <= 0)
        return;
    if (_rate == 0)
        _rate = rate;
    const double ms = double(pcm.size() / 2) * 1000.0 / rate;
    ++_frames;
    _ms += ms;
    // At 16000 samples a second the cap is 1200000 * 16000 / 1000 * 2 = 38400000 bytes.
    const qsizetype cap = qsizetype(kMaxRecordedMs * _rate / 1000 * 2);
    if (_pcm.size() < cap)
        _pcm.append(pcm.left(cap - _pcm.size()));
    const double arrival = double(arrivalMs);
    // With a span that ended at 120 ms, a frame at 180 extends it and one at 181 starts another.
    if (_spans.empty() || arrival - _spans.back().endMs > kSpanGapMs) {
        _spans.push_back(Span{arrival, arrival + ms});
    } else {
        Span& last = _spans.back();
        // Frames can arrive faster than they play, so the end must not move backwards.
        last.endMs = std::max(last.endMs, arrival + ms);
    }
}

QByteArray ParticipantAudio::wav() const {
    return wavFile(_pcm, _rate);
}

Json ParticipantAudio::reportJson() const {
    Json spans = Json::array();
    for (const Span& span : _spans)
        spans.push_back(Json::array({qint64(std::llround(span.startMs)), qint64(std::llround(span.endMs))}));
    return Json{{"frames", _frames}, {"ms", qint64(std::llround(_ms))}, {"spans", spans}};
}

} // namespace standin
