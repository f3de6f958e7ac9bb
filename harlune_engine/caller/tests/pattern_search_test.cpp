// Searches that take short cuts answer as a plain search of the whole text would: the patterns that need a
// question mark after their words, however many of them a text holds, those that need one of a few words,
// and the mending of lone surrogates.
#include "harlune_engine/caller/caller_patterns.h"

#include <gtest/gtest.h>

namespace harlune {
namespace {

// Runs the whole expression over the mended text with no short cut, which gives the answer has()
// must agree with. The mending comes first because QRegularExpression by default refuses a subject
// with a lone surrogate, and that would read as no match.
bool plainSearch(Pat id, const QString& text) {
    return re(id).match(wellFormed(text)).hasMatch();
}

QString repeatedPiece(const QString& piece, int count) {
    return piece.repeated(count);
}

// The expected answer is written by hand and held against both searches: a wrong row fails twice,
// while a wrong short cut fails only the check of has().
struct QuestionCase {
    Pat id;
    QString text;
    bool matches;
};

std::vector<QuestionCase> cases() {
    // Two hundred phrases of 20 characters, 4000 in all, without a question mark. The rows below
    // add one mark at either end: after the words it makes a proposal, before them it does not.
    const QString books = repeatedPiece(QStringLiteral("shall i book it and "), 200);
    const QString notes = repeatedPiece(QStringLiteral("pass it on to the team "), 200);
    // proposalOther looks at the end of the text: white space may follow the final mark, but "بله"
    // after it makes the answer false, and so does a last question without the words.
    const QString persian = repeatedPiece(QStringLiteral("رزرو کنم و "), 200);
    return {
        {Pat::proposal, QStringLiteral("Shall I book it for you?"), true},
        {Pat::proposal, QStringLiteral("Shall I book it for you"), false},
        {Pat::proposal, QStringLiteral("Anything else? Shall I book it"), false},
        {Pat::proposal, QStringLiteral("Shall I book it. Or anything else?"), true},
        {Pat::proposal, QStringLiteral("Is that booking?"), false},
        {Pat::proposal, QStringLiteral("Shall we start your enrolment?"), true},
        {Pat::proposal, QStringLiteral("x?y?proceed?"), true},
        {Pat::proposal, QStringLiteral("?"), false},
        {Pat::proposal, books, false},
        {Pat::proposal, books + u'?', true},
        {Pat::proposal, u'?' + books, false},
        {Pat::proposal, books + QStringLiteral(". Fine? ") + books, true},
        {Pat::offersNote, QStringLiteral("Shall I pass it on to the team?"), true},
        {Pat::offersNote, QStringLiteral("I'll pass it on. Anything else?"), false},
        {Pat::offersNote, QStringLiteral("I'll pass it on! OK?"), false},
        {Pat::offersNote, QStringLiteral("Pass it on? Fine."), true},
        {Pat::offersNote, QStringLiteral("Sorry. Shall I send a note?"), true},
        {Pat::offersNote, QStringLiteral("Send a note.?"), false},
        {Pat::offersNote, QStringLiteral("Ok? Fine. Send a note!"), false},
        {Pat::offersNote, notes, false},
        {Pat::offersNote, notes + QStringLiteral(". Anything else?"), false},
        {Pat::offersNote, notes + QStringLiteral("? Right."), true},
        {Pat::offersNote, repeatedPiece(QStringLiteral("a. b? "), 300) + QStringLiteral("urgent note?"),
         true},
        {Pat::proposalOther, QStringLiteral("رزرو کنم؟"), true},
        {Pat::proposalOther, QStringLiteral("رزرو کنم؟ \n"), true},
        {Pat::proposalOther, QStringLiteral("رزرو کنم؟ بله"), false},
        {Pat::proposalOther, QStringLiteral("Soll ich? Ok?"), false},
        {Pat::proposalOther, QStringLiteral("Ok? Soll ich buchen?"), true},
        {Pat::proposalOther, QStringLiteral("?soll ich?"), true},
        {Pat::proposalOther, QStringLiteral("؟تایید؟"), true},
        {Pat::proposalOther, QStringLiteral("Xsoll ich?"), false},
        {Pat::proposalOther, persian, false},
        {Pat::proposalOther, persian + QStringLiteral("؟"), true},
        {Pat::proposalOther, persian + QStringLiteral("؟ ") + persian + u'.', false},
        {Pat::proposalOther, persian + QStringLiteral("? ok ?"), false},
    };
}

TEST(QuestionPatterns, AnswerAsAPlainSearchOfTheWholeText) {
    for (const QuestionCase& c : cases()) {
        const std::string shown = c.text.left(60).toStdString();
        EXPECT_EQ(plainSearch(c.id, c.text), c.matches) << shown;
        EXPECT_EQ(has(c.id, c.text), c.matches) << shown;
    }
}

// Every text of the table under every one of the patterns, lone surrogates included.
TEST(QuestionPatterns, AgreeWithAPlainSearchOnEveryText) {
    std::vector<QString> texts;
    for (const QuestionCase& c : cases())
        texts.push_back(c.text);
    texts.push_back(QStringLiteral("book\xd800?"));
    texts.push_back(QString(QChar(0xDC00)) + QStringLiteral("soll ich ?\t"));
    // Crosses the 37 texts with the three patterns, 111 pairs. No answer is written down here,
    // only that both searches give the same one.
    for (Pat id : {Pat::proposal, Pat::offersNote, Pat::proposalOther})
        for (const QString& text : texts)
            EXPECT_EQ(has(id, text), plainSearch(id, text)) << int(id) << ' ' << text.left(60).toStdString();
}

// Gives where the matches start rather than whether there is one, so that a short cut which loses
// or adds a single match in a text with several is noticed.
std::vector<qsizetype> plainStarts(Pat id, const QString& text) {
    std::vector<qsizetype> starts;
    forEachMatch(re(id), text,
                 [&starts](const QRegularExpressionMatch& m) { starts.push_back(m.capturedStart()); });
    return starts;
}

// Patterns that need one of a few words skip only texts without them, in whatever case they are written.
TEST(NeededWords, FindEveryMatchAPlainSearchFinds) {
    // When case is ignored, U+017F folds to s and U+212A to k, so "user" can match a word that is
    // not written in ASCII letters. A quick look for the needed words has to allow for this, or it
    // would skip a text the expression matches.
    const QStringList texts{
        QStringLiteral("Let me tell the caller. Fine."),
        QStringLiteral("THE USER's order is late"),
        QStringLiteral("Ask the u\u017Fer. Then the Caller"),
        QStringLiteral("thecaller and theuser"),
        QStringLiteral("Sure. I need to save it with the tool. Done."),
        QStringLiteral("NOW I will call the function add_order"),
        QStringLiteral("i must save it"),
        QStringLiteral("Okay, I'll check that for you"),
        QStringLiteral("Right. let me LOOK"),
        QStringLiteral("I'll chec\u212A it. I will \u017Fee."),
        QStringLiteral("I'll verify 10:30 now"),
        QStringLiteral("Nothing to see here at all"),
        QStringLiteral("Your table is booked. Anything else?"),
        repeatedPiece(QStringLiteral("and then we have another word "), 300),
    };
    // Each text alone and after a long run of other words, where the words are looked for before searching.
    QStringList all = texts;
    // Walks texts while all grows, since appending to the list being walked would upset the loop.
    // The 100 sentences put 3100 characters before each text.
    for (const QString& text : texts)
        all.append(repeatedPiece(QStringLiteral("and then we have another word. "), 100) + text);
    for (Pat id : {Pat::thirdPerson, Pat::saveNote, Pat::willCheck})
        for (const QString& text : all) {
            const std::string shown = std::to_string(int(id)) + ' ' + text.left(60).toStdString();
            std::vector<qsizetype> starts;
            for (const QRegularExpressionMatch& m : allMatches(id, text))
                starts.push_back(m.capturedStart());
            // Two empty lists are equal too, so this alone cannot show that a pattern matches
            // anything; the three fixed answers after the loops do that.
            EXPECT_EQ(starts, plainStarts(id, text)) << shown;
            EXPECT_EQ(has(id, text), plainSearch(id, text)) << shown;
        }
    EXPECT_TRUE(has(Pat::thirdPerson, QStringLiteral("THE USER's order is late")));
    EXPECT_TRUE(has(Pat::willCheck, QStringLiteral("Okay, I'll check that for you")));
    EXPECT_TRUE(has(Pat::saveNote, QStringLiteral("NOW I will call the function add_order")));
}

// The mended form of a text is kept for the next search of it; a text changed in place is mended afresh.
TEST(WellFormed, MendsEachTextAsItIsNow) {
    QString text = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd");
    EXPECT_EQ(wellFormed(text), QStringLiteral("ab\uFFFDcd"));
    EXPECT_EQ(wellFormed(text), QStringLiteral("ab\uFFFDcd"));
    text[0] = QChar(0xDC00);
    EXPECT_EQ(wellFormed(text), QStringLiteral("\uFFFDb\uFFFDcd"));
    text[0] = u'x';
    text[2] = u'y';
    EXPECT_EQ(wellFormed(text), QStringLiteral("xbycd"));
    // A proper pair stays whole: of the three code units only the last, a low surrogate with no
    // high one right before it, becomes U+FFFD.
    const QString pair = QStringLiteral("\U0001F600") + QChar(0xDFFF);
    EXPECT_EQ(wellFormed(pair), QStringLiteral("\U0001F600\uFFFD"));
}

} // namespace
} // namespace harlune
