/*
 * Recognises an MPEG-4 file and reads its playing time from the header boxes, without decoding
 * audio. The duration is found by walking the top-level boxes to "moov" and the boxes inside it to
 * "mvhd". Sizes come from the file itself, so each is checked against the range being searched
 * before anything relies on it.
 */
#include "tools/standins/cloud/routes/team_chat_audio.h"

#include <QtEndian>

namespace cloud_standin {

namespace {

// Checks no bounds: the caller must know that four bytes follow.
quint32 teamChatBe32(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

quint64 teamChatBe64(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint64>(bytes.constData() + at);
}

struct TeamChatBox {
    qsizetype content = 0;
    qsizetype end = 0;
};

// The box of that type among the boxes from `from` to `to`; none when it is missing or a size runs out of
// the range (a broken or hostile file).
std::optional<TeamChatBox> teamChatFindBox(const QByteArray& bytes, qsizetype from, qsizetype to,
                                           const char* type) {
    qsizetype at = from;
    while (to - at >= 8) {
        quint64 size = teamChatBe32(bytes, at);
        qsizetype header = 8;
        // Size 1 means a 64-bit size follows the type; size 0 means the box runs to the end of the
        // range.
        if (size == 1) {
            if (to - at < 16)
                return std::nullopt;
            size = teamChatBe64(bytes, at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(to - at);
        }
        // A size of at least the header also keeps the loop moving forward.
        if (size < quint64(header) || size > quint64(to - at))
            return std::nullopt;
        if (bytes.mid(at + 4, 4) == QByteArray(type, 4))
            return TeamChatBox{at + header, at + qsizetype(size)};
        at += qsizetype(size);
    }
    return std::nullopt;
}

} // namespace

bool isMpeg4File(const QByteArray& bytes) {
    return bytes.size() >= 8 && bytes.mid(4, 4) == QByteArrayLiteral("ftyp");
}

std::optional<qint64> mpeg4DurationMs(const QByteArray& bytes) {
    const std::optional<TeamChatBox> movie = teamChatFindBox(bytes, 0, bytes.size(), "moov");
    if (!movie)
        return std::nullopt;
    const std::optional<TeamChatBox> header = teamChatFindBox(bytes, movie->content, movie->end, "mvhd");
    if (!header)
        return std::nullopt;
    const qsizetype at = header->content;
    const qsizetype length = header->end - at;
    if (length < 1)
        return std::nullopt;
    const int version = quint8(bytes[at]);
    quint64 timescale = 0;
    quint64 duration = 0;
    // Version 1 has 64-bit times, which moves the timescale from byte 12 to byte 20.
    if (version == 1 && length >= 32) {
        timescale = teamChatBe32(bytes, at + 20);
        duration = teamChatBe64(bytes, at + 24);
    } else if (version == 0 && length >= 20) {
        timescale = teamChatBe32(bytes, at + 12);
        duration = teamChatBe32(bytes, at + 16);
    } else {
        return std::nullopt;
    }
    if (timescale == 0)
        return std::nullopt;
    // An unknown duration is all ones; a huge one is held at the end of the range.
    if (duration == quint64(-1) || (version == 0 && duration == 0xFFFFFFFFu))
        return std::nullopt;
    const quint64 seconds = duration / timescale;
    if (seconds > quint64(1) << 40)
        return std::nullopt;
    // Split into seconds and remainder so the product cannot overflow: 229320 at 44100 gives 5 s
    // and 8820 left, so 5200 ms.
    return qint64(seconds * 1000 + (duration % timescale) * 1000 / timescale);
}

} // namespace cloud_standin
