#pragma once

#include <QList>
#include <QString>

namespace harlune::voice {

// One thing the reply asks for, in the order it asked.
struct ReplyPiece {
    enum class Kind { say, hangup, connect, voice };
    Kind kind = Kind::say;
    // say: the sentence; connect: the id to pass the call to; voice: the voice to speak in.
    QString text;
    // voice: the agent's name in that voice.
    QString name;

    bool operator==(const ReplyPiece&) const = default;
};

// Cuts a streamed reply into sentences to speak as soon as each is complete, and the markers in it:
// "[hangup]", "[connect:ID]" and "[voice:VOICE|NAME]", which may arrive split over several pieces. The first
// sentence is also let go at a comma or semicolon once it is 40 characters long, so that speaking starts
// early. One per reply.
class ReplyPieces {
public:
    // Longest a marker can be, from its "[": a "[" that has not become one by then is text.
    static constexpr qsizetype longestMarker = 200;
    static constexpr qsizetype earlyPieceLength = 40;

    // What `delta` completes.
    QList<ReplyPiece> feed(const QString& delta);
    // The rest, at the end of the reply; the object is then ready for another one.
    QList<ReplyPiece> finish();

private:
    QList<ReplyPiece> cut(bool atEnd);
    void say(QList<ReplyPiece>& out, qsizetype from, qsizetype to);

    QString _pending;
    bool _spoke = false;
};

} // namespace harlune::voice
