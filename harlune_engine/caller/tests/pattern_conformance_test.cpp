// Every registered pattern must match exactly as it does in a real ECMAScript engine (node): the same
// match and group positions over one shared corpus.
#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_engine/caller/ecma_pattern.h"
#include "platform/json/json.h"
#include "platform/process/end_with_application.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace harlune {
namespace {

// Texts that reach the places where the two engines could differ, and texts the rules really read.
QStringList corpus() {
    // Every text is run against every pattern, so a new entry here tests them all. The empty
    // string shows how patterns behave that can match nothing, and the broken or unbalanced texts
    // show where a match must stop.
    return {
        QString(),
        QStringLiteral("Yes please."),
        QStringLiteral("yes please book it\n"),
        QStringLiteral("ends with a break\n"),
        QStringLiteral("line one\nline two\r\nline three\u2028four\u2029five"),
        QStringLiteral("tab\there\u00a0nbsp\ufeffbom\u2003em\u3000ideo\u0085nel\u180emvs"),
        QStringLiteral("caf\u00e9 na\u00efve \u00c9COLE \u00e9cole \u0130stanbul \u0131 I i"),
        QStringLiteral("STRASSE stra\u00dfe \u1e9e \u03a3\u03c3\u03c2 \u017f s S \u212a k K"),
        QStringLiteral(
            "\u00c7A\u011eRI \u00e7a\u011fr\u0131 teşekkür TEŞEKKÜR SAĞ OL hoşça kal Görüşürüz DZIĘKUJĘ"),
        QStringLiteral("Persian digits \u06f1\u06f2\u06f3 and Arabic-Indic \u0661\u0662 and 42"),
        QStringLiteral("سلام، می\u200cخواهم یک میز رزرو کنم؟ بله درسته. ممنون"),
        QStringLiteral("سلام، میخواهم یک میز رزرو کنم؛ ثبت میکنم"),
        QStringLiteral("نعم، احجز لي طاولة من فضلك؟ شكرا مع السلامة"),
        QStringLiteral("Sí, de acuerdo. Oui, d'accord, c'est bon. Ja, genau! Evet tamam. Certo, va bene. "
                       "Tak, dziękuję."),
        QStringLiteral("ich möchte einen Tisch für 4 bestellen; je voudrais réserver une table pour deux"),
        QStringLiteral("salam, mikhastam ye pizza sefaresh bedam"),
        QStringLiteral("من یک pepperoni pizza میخوام با garlic bread"),
        QStringLiteral("Shall I book a table for four at 7pm on Friday? And what time suits you?"),
        QStringLiteral("Your table is booked for 2026-06-13 at 19:30. Saturday, 2026-06-13 works."),
        QStringLiteral("12:00 00:15 07:05 7:05 10:30 £12:30 7pm 7.30PM 19pm 0am 12 a.m. 5 p.m"),
        QStringLiteral("Call +44 7700 900123 or +447700900123, not 020 7946 0958."),
        QStringLiteral("I'll check that for you. It's free at 7 pm. The caller wants a table."),
        QStringLiteral("Sure! [Name: Sam, Time: 19:30] [add_booking] [save_order: {\"a\":1}]"),
        QStringLiteral("<think>hidden\nthoughts</think>Hello <b>there</b> (System note: x) [System ok]"),
        QStringLiteral("- Margherita\n- Hawaiian\n1. first\n## Heading\n**bold** __under__ `code`"),
        QStringLiteral("add_booking({\"name\": \"Sam\"}) then {\"x\": 1, \"y\": true} \"key\": null,"),
        QStringLiteral("I need to save it with the tool add_order now. Now I will call function."),
        QStringLiteral("Let me check the"),
        QStringLiteral("ends in CALL_TA"),
        QStringLiteral("see you at 19:"),
        QStringLiteral("⏸ (on hold) Sam: I'm back. → Jo] hi [voice:v|Lisa: hello"),
        QStringLiteral("can I also add a drink to my order? I'd also like to book another table"),
        QStringLiteral("thanks, that's lovely. cheers ta. thanks? okay alright sounds good"),
        QStringLiteral("sw1a 1aa, S W one A one A A, m one one ay ee, e1 oh aa, gir 0aa, ab12 cd"),
        QStringLiteral("add_reservation add_order ADD_ORDER find_my_booking FIND_MY_BOOKING chase_my_orders"),
        QStringLiteral("emoji \U0001F600 and \U0001D400 math letters, a\u0301 combining, \u202eRTL\u202c"),
        QStringLiteral("nul\u0000inside and bell\u0007 and \ufffd replacement"),
        QStringLiteral("order number 42, no wait, order #57 please; سفارش ۱۲۳"),
        QStringLiteral("{{{{ [[[[ (((( \"\"\" unbalanced ]] }} ))"),
        QStringLiteral("Sure. <function=add_booking>{\"time\": \"19:00\"}</function> <invoke name=\"x\">"
                       "[TOOL_CALLS] <|python_tag|>add_order.call(items=\"pizza\") <|eot_id|> ```json"),
        QStringLiteral(
            "<｜tool▁calls▁begin｜>function<｜tool▁sep｜>add_booking<｜tool▁calls▁end｜> [{\"name\": "
            "\"add_order\", \"arguments\": {\"items\": {\"pizza\": 1}}}, {\"a\": {}}]"),
        QStringLiteral(
            "Lovely, booked! All booked for 7. Booked up, sorry. I booked you in. We've gone ahead "
            "and placed it. Your order's in. Order placed. Your booking has been made."),
        QStringLiteral("0123456789012345678901234567890123456789 9999 20261 2026-1"),
    };
}

// Sends the text as numbers, one for each UTF-16 code unit, so that no escaping or encoding on the
// way can alter it. Positions are counted in the same units: U+1F600 goes out as 55357, 56832 and
// takes up two places.
Json unitsOf(const QString& text) {
    Json units = Json::array();
    for (QChar c : text)
        units.push_back(int(c.unicode()));
    return units;
}

// Lists the matches in the form the script's results are compared with: for each match an array
// with the whole match first and its groups after it, each as [start, end] with the end exclusive.
// For example, (a)|b over "ab" gives [[[0,1],[0,1]], [[1,2],null]].
Json qtMatches(const QRegularExpression& pattern, const QString& text) {
    Json found = Json::array();
    forEachMatch(pattern, text, [&found, &pattern](const QRegularExpressionMatch& m) {
        Json groups = Json::array();
        // The count comes from the pattern, not from the match, so groups at the end that took no
        // part are still listed and the arrays keep the same length for every match.
        for (int g = 0; g <= pattern.captureCount(); ++g) {
            // Qt reports -1 for a group that took no part, which becomes null. A group that
            // matched the empty string at 3 is [3,3] instead, and the two must not be confused.
            if (m.capturedStart(g) < 0)
                groups.push_back(nullptr);
            else
                groups.push_back(Json::array({m.capturedStart(g), m.capturedEnd(g)}));
        }
        found.push_back(groups);
    });
    return found;
}

TEST(PatternConformance, EveryPatternMatchesAsInAnEcmaScriptEngine) {
    // Normalised once, before both uses, so that node and Qt read the very same texts.
    QStringList texts = corpus();
    for (QString& text : texts)
        text = wellFormed(text);
    // The results are matched up by position alone: entry i belongs to pattern i and its result t
    // to text t. Both arrays must therefore be written in the order in which they are read back
    // below.
    Json input = Json::object();
    input["patterns"] = Json::array();
    // Node gets the source as registered, with its ECMAScript flags, while Qt runs the form
    // returned by re(). A difference in the results thus points to the rewriting or to the engine.
    for (const PatternEntry& p : patternEntries())
        input["patterns"].push_back({{"name", p.name.toStdString()},
                                     {"source", p.source.toStdString()},
                                     {"flags", p.flags.letters().toStdString()}});
    input["corpus"] = Json::array();
    for (const QString& text : texts)
        input["corpus"].push_back(unitsOf(text));

    // Removes itself and the input file at the end of the test, so it has to outlive the node
    // process.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("input.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(input.dump()));
    // Closing writes out what is still buffered; node could otherwise read a file that ends too
    // early.
    file.close();

    QProcess node;
    platform::endWithApplication(node);
    // NODE_PROGRAM and CONFORMANCE_SCRIPT must be string literals supplied by the build; there is
    // no fallback here.
    node.start(QStringLiteral(NODE_PROGRAM),
               {platform::testing::sourcePath(QStringLiteral(CONFORMANCE_SCRIPT)), file.fileName()});
    // Allows a minute for all patterns over the whole corpus. It also fails when node could not be
    // started.
    ASSERT_TRUE(node.waitForFinished(60000));
    ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    const Json expected = Json::parse(node.readAllStandardOutput().toStdString());

    const auto& entries = patternEntries();
    // Guards the indexing below, where both lists share i.
    ASSERT_EQ(expected.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const PatternEntry& p = entries[i];
        // An error entry stands in place of results for that pattern. The message reads the error
        // only when the assertion fails, so the key is there when it is needed.
        ASSERT_FALSE(expected[i].contains("error")) << p.name.toStdString() << ": " << expected[i]["error"];
        const QRegularExpression& compiled = re(p.id);
        // An invalid expression in Qt matches nothing, so without this check it would agree with
        // node wherever node finds nothing either.
        ASSERT_TRUE(compiled.isValid())
            << p.name.toStdString() << ": " << compiled.errorString().toStdString() << "\n"
            << compiled.pattern().toStdString();
        // A mismatch is reported and the loop goes on, so one run shows every text on which a
        // pattern differs.
        for (qsizetype t = 0; t < texts.size(); ++t)
            EXPECT_EQ(qtMatches(compiled, texts[t]), expected[i]["results"][t])
                << p.name.toStdString() << " over \"" << texts[t].toStdString() << "\"";
    }
}

// The rewriting itself, where one engine's syntax means something else in the other.
TEST(PatternConformance, RewritesWhatPcreReadsDifferently) {
    // A pattern as written for ECMAScript, a text, and whether it must match there. Unlike the
    // test above this needs no node, as the expected answers are written out.
    struct Case {
        const char* source;
        EcmaFlags flags;
        const char16_t* text;
        bool matches;
    };
    // Some of the differences: \s takes in U+FEFF but not U+0085, \d and \w stay with ASCII, [^]
    // is any character including a line break, and [] is a class that nothing can match, so "a[]"
    // fails on "a".
    const Case cases[] = {
        {"end$", {}, u"end\n", false},                      // PCRE2's $ also matches before a final break
        {"end$", {.multiline = true}, u"end\u2028x", true}, // any ECMAScript line terminator
        {"^x", {.multiline = true}, u"a\rx", true},
        {"a.b", {}, u"a\u2028b", false},
        {"a.b", {.dotAll = true}, u"a\nb", true},
        {"\\s", {}, u"a\ufeff", true},
        {"\\s", {}, u"\u0085", false},
        {"[\\S]", {}, u"\u00a0", false},
        {"\\u0041", {}, u"A", true},
        {"[\\b]", {}, u"\b", true},
        {"\\d", {}, u"\u06f1", false},
        {"\\w", {}, u"\u00e9", false},
        {"[^]", {}, u"\n", true},
        {"a[]", {}, u"a", false},
    };
    for (const Case& c : cases) {
        const QRegularExpression pattern = compileEcma(QString::fromLatin1(c.source), c.flags);
        // Checked first because a pattern that fails to compile would pass every row that expects
        // no match.
        ASSERT_TRUE(pattern.isValid()) << c.source;
        // Just the presence of a match is compared; positions and groups are left to the test
        // against node.
        EXPECT_EQ(pattern.match(QString::fromUtf16(c.text)).hasMatch(), c.matches)
            << c.source << " as " << pattern.pattern().toStdString();
    }
}

} // namespace
} // namespace harlune
