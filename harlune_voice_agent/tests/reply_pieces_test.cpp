/*
 * Checks the cutter that turns a streamed reply into sentences to say and markers to act on. Text
 * goes in through `feed` in deltas of any size, each call returns the pieces that are certain by
 * then, and `finish` returns what is left. The main rule is that the pieces depend on the text
 * alone and not on where the deltas were cut, so the same replies are fed whole, by character and
 * split at each position. The last tests look at when a piece is let go.
 */
#include "harlune_voice_agent/reply/reply_pieces.h"

#include <gtest/gtest.h>

#include <vector>

namespace harlune::voice {

// GoogleTest finds this by the namespace of ReplyPiece, so it has to stay outside the unnamed
// namespace below.
void PrintTo(const ReplyPiece& piece, std::ostream* out) {
    // Indexed by the value of the kind, so the names must follow the order of the enum, and a new
    // kind needs an entry here.
    static const char* kinds[] = {"say", "hangup", "connect", "voice"};
    *out << kinds[int(piece.kind)] << "(" << piece.text.toStdString() << "|" << piece.name.toStdString()
         << ")";
}

namespace {

using Kind = ReplyPiece::Kind;

ReplyPiece sayPiece(const char* text) {
    return {Kind::say, QString::fromUtf8(text), {}};
}

ReplyPiece hangupPiece() {
    return {Kind::hangup, {}, {}};
}

// The id travels in `text`, and `name` stays empty.
ReplyPiece connectPiece(const char* id) {
    return {Kind::connect, QString::fromUtf8(id), {}};
}

// For `[voice:a|b]` the text is `a` and the name is `b`.
ReplyPiece voicePiece(const char* voice, const char* name) {
    return {Kind::voice, QString::fromUtf8(voice), QString::fromUtf8(name)};
}

// Each call starts with a new cutter, so nothing held back from one reply can reach the next.
QList<ReplyPiece> piecesOf(const std::vector<QString>& deltas) {
    ReplyPieces pieces;
    QList<ReplyPiece> out;
    for (const QString& delta : deltas)
        out += pieces.feed(delta);
    out += pieces.finish();
    return out;
}

// The whole reply in one delta, and cut into single characters: both must give the same pieces.
void expectPieces(const QString& reply, const QList<ReplyPiece>& expected) {
    EXPECT_EQ(piecesOf({reply}), expected) << "in one piece";
    // One QChar is one UTF-16 unit, so each delta is as small as a delta can be.
    std::vector<QString> characters;
    for (const QChar c : reply)
        characters.emplace_back(c);
    EXPECT_EQ(piecesOf(characters), expected) << "one character at a time";
}

TEST(ReplyPiecesTest, RepliesAreCutIntoSentencesAndMarkers) {
    struct Case {
        const char* reply;
        QList<ReplyPiece> expected;
    };
    // A full stop ends a sentence only when what follows allows it: the one in "7.30" does not,
    // nor do those of "Mr." and "e.g.". A closing quote stays with its sentence, and three dots
    // end it once. The Chinese marks need no space after them. A marker also ends the text before
    // it, so "One moment please" comes out without a full stop.
    const std::vector<Case> cases = {
        {"Hello there. How can I help?", {sayPiece("Hello there."), sayPiece("How can I help?")}},
        {"  Wow!  Really?\nYes… fine",
         {sayPiece("Wow!"), sayPiece("Really?"), sayPiece("Yes…"), sayPiece("fine")}},
        {"We open at 7.30 tomorrow. It costs £12.50 each.",
         {sayPiece("We open at 7.30 tomorrow."), sayPiece("It costs £12.50 each.")}},
        {"Mr. Smith and Dr. Jones live on St. Mary's Road e.g. near the park. Bye.",
         {sayPiece("Mr. Smith and Dr. Jones live on St. Mary's Road e.g. near the park."), sayPiece("Bye.")}},
        {"He said \"no.\" Then he left.", {sayPiece("He said \"no.\""), sayPiece("Then he left.")}},
        {"Wait... what? ok", {sayPiece("Wait..."), sayPiece("what?"), sayPiece("ok")}},
        {"سلام؟ خوبم۔ بله", {sayPiece("سلام؟"), sayPiece("خوبم۔"), sayPiece("بله")}},
        {"你好。我很好！谢谢？", {sayPiece("你好。"), sayPiece("我很好！"), sayPiece("谢谢？")}},
        {"Thank you for calling. Goodbye. [hangup]",
         {sayPiece("Thank you for calling."), sayPiece("Goodbye."), hangupPiece()}},
        {"Bye.[hangup]", {sayPiece("Bye."), hangupPiece()}},
        {"One moment please [connect:staff-7] ", {sayPiece("One moment please"), connectPiece("staff-7")}},
        {"Sure. [voice:fa_IR-amir-medium|Amir] سلام، من امیر هستم.",
         {sayPiece("Sure."), voicePiece("fa_IR-amir-medium", "Amir"), sayPiece("سلام، من امیر هستم.")}},
        {"[voice:en_US-amy-medium|] Hi.", {voicePiece("en_US-amy-medium", ""), sayPiece("Hi.")}},
        {"[hangup] [hangup]", {hangupPiece(), hangupPiece()}},
        // Not markers: other words, empty fields, another case, a bracket never closed.
        {"See [note] here.", {sayPiece("See [note] here.")}},
        {"[Hangup] now.", {sayPiece("[Hangup] now.")}},
        {"[connect:] x", {sayPiece("[connect:] x")}},
        {"[voice:a|b|c] x", {sayPiece("[voice:a|b|c] x")}},
        {"[voice:a] x", {sayPiece("[voice:a] x")}},
        {"It is [connect:12", {sayPiece("It is [connect:12")}},
        {"   \n  ", {}},
        {"", {}},
        {"No end yet", {sayPiece("No end yet")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        expectPieces(QString::fromUtf8(c.reply), c.expected);
    }
}

TEST(ReplyPiecesTest, TheFirstPieceIsLetGoAtACommaOnceItIsLongEnough) {
    struct Case {
        const char* reply;
        QList<ReplyPiece> expected;
    };
    // The first row is cut after "today,", 44 characters in, and its later comma is left alone
    // because the first piece is already out. In the second row the semicolon after "Right" comes
    // too early and the one after "bakery" is used. "Short, fine." goes out as a normal sentence,
    // and from then on commas no longer cut. The comma in "1,250" is far enough in, but a digit
    // follows it.
    const std::vector<Case> cases = {
        {"Thanks so much for calling the bakery today, we open at nine, and close at five.",
         {sayPiece("Thanks so much for calling the bakery today,"),
          sayPiece("we open at nine, and close at five.")}},
        {"Right; thanks so much for calling the bakery; we open at nine.",
         {sayPiece("Right; thanks so much for calling the bakery;"), sayPiece("we open at nine.")}},
        // Shorter than 40 characters before the comma: the sentence stays whole.
        {"Thanks, we open at nine tomorrow morning, see you.",
         {sayPiece("Thanks, we open at nine tomorrow morning,"), sayPiece("see you.")}},
        {"Short, fine. Then a much longer second sentence here, with a comma in it.",
         {sayPiece("Short, fine."),
          sayPiece("Then a much longer second sentence here, with a comma in it.")}},
        // A number's comma is no pause.
        {"The price for the large catering order is 1,250 pounds today.",
         {sayPiece("The price for the large catering order is 1,250 pounds today.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        expectPieces(QString::fromUtf8(c.reply), c.expected);
    }
}

TEST(ReplyPiecesTest, MarkersSplitAtEveryPositionAreStillFound) {
    struct Case {
        const char* reply;
        QList<ReplyPiece> expected;
    };
    const std::vector<Case> cases = {
        {"Goodbye now. [hangup]", {sayPiece("Goodbye now."), hangupPiece()}},
        {"Putting you through [connect:desk-2] now.",
         {sayPiece("Putting you through"), connectPiece("desk-2"), sayPiece("now.")}},
        {"Ok. [voice:fa_IR-amir-medium|Amir] بفرمایید.",
         {sayPiece("Ok."), voicePiece("fa_IR-amir-medium", "Amir"), sayPiece("بفرمایید.")}},
        {"Price 7.30 [hangup]", {sayPiece("Price 7.30"), hangupPiece()}},
    };
    for (const Case& c : cases) {
        const QString reply = QString::fromUtf8(c.reply);
        // The two cuts make three deltas, some of them empty. A reply of 21 characters, such as
        // the first one, is tried in 253 ways, among them cuts inside the marker and, in the last
        // row, between "7." and "30".
        for (qsizetype first = 0; first <= reply.size(); ++first) {
            for (qsizetype second = first; second <= reply.size(); ++second) {
                SCOPED_TRACE(
                    QStringLiteral("%1 cut at %2 and %3").arg(reply).arg(first).arg(second).toStdString());
                EXPECT_EQ(piecesOf({reply.left(first), reply.mid(first, second - first), reply.mid(second)}),
                          c.expected);
            }
        }
    }
}

TEST(ReplyPiecesTest, SentencesAreLetGoAsSoonAsTheyAreKnownToEnd) {
    ReplyPieces pieces;
    EXPECT_TRUE(pieces.feed("Hello there").isEmpty());
    // A full stop at the end of what came so far may still be "7.30".
    EXPECT_TRUE(pieces.feed(".").isEmpty());
    // The space settles that the full stop ended the sentence; "How" is kept because its own
    // sentence is still open.
    EXPECT_EQ(pieces.feed(" How"), QList<ReplyPiece>{sayPiece("Hello there.")});
    // The words before the bracket are held too, not just the possible marker.
    EXPECT_TRUE(pieces.feed(" are you [hang").isEmpty());
    // The closing bracket completes the marker, which lets go the text before it first and then
    // the marker itself, in the order of the reply.
    EXPECT_EQ(pieces.feed("up] x"), (QList<ReplyPiece>{sayPiece("How are you"), hangupPiece()}));
    EXPECT_EQ(pieces.finish(), QList<ReplyPiece>{sayPiece("x")});
    // Ready for the next reply, the early comma rule included.
    EXPECT_EQ(pieces.feed("Thanks so much for calling the bakery today, we"),
              QList<ReplyPiece>{sayPiece("Thanks so much for calling the bakery today,")});
    // The comma piece went out in the feed above, so only the word after it is left for the end.
    EXPECT_TRUE(pieces.finish() == QList<ReplyPiece>{sayPiece("we")});
}

TEST(ReplyPiecesTest, ABracketThatDoesNotBecomeAMarkerWithinItsLengthIsText) {
    ReplyPieces pieces;
    EXPECT_TRUE(pieces.feed("Look [connect:").isEmpty());
    // With "[connect:" in front, this many characters is already more than the longest marker can
    // have.
    const QString filler(ReplyPieces::longestMarker, u'x');
    // Held while it could still be a marker; let go once it is too long to be one.
    const QList<ReplyPiece> out = pieces.feed(filler + QStringLiteral(". Next"));
    // Both halves of the sentence come out as one piece: the bracket joins the "Look" before it.
    // It is an ASSERT because the next line reads the first element.
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out[0].text, QStringLiteral("Look [connect:") + filler + u'.');
    // "Next" was held back because nothing had shown yet that it was complete.
    EXPECT_EQ(pieces.finish(), QList<ReplyPiece>{sayPiece("Next")});
}

} // namespace
} // namespace harlune::voice
