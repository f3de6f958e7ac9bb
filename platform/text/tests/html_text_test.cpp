/*
 * Checks htmlEscape and keepSentences against tables of input and exact expected text, with both
 * sides decoded as UTF-8 so that accents and emoji compare as characters.
 */
#include "platform/text/html_escape.h"
#include "platform/text/sentences.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlEscape, EscapesMarkupAndQuotesButNotTheSlash) {
    struct Case {
        const char* text;
        bool apos;
        const char* escaped;
    };
    // The apostrophe stays in the first row and is escaped in the second, where apos is set. The
    // accent, slash and emoji row shows that other text passes unchanged.
    const Case cases[] = {
        {R"(<a href="x">Tom & Jerry's</a>)", false,
         "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry's&lt;/a&gt;"},
        {"Jerry's", true, "Jerry&#39;s"},
        {"&amp;", false, "&amp;amp;"},
        {"caf\u00e9 / \U0001F355", false, "caf\u00e9 / \U0001F355"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::htmlEscape(QString::fromUtf8(c.text), c.apos), QString::fromUtf8(c.escaped))
            << c.text;
    // A null and an empty QString compare equal, so this holds for either result.
    EXPECT_EQ(platform::htmlEscape(std::optional<QString>()), QString());
}

TEST(KeepSentences, KeepsPassingSentencesAndTheParagraphs) {
    // A lowercase x marks a sentence to drop; the predicate gets each sentence trimmed, with its
    // closing sign still on.
    const auto noX = [](const QString& sentence) { return !sentence.contains(QLatin1Char('x')); };
    struct Case {
        const char* text;
        const char* kept;
    };
    // In the fourth row "Bad x.Still bad." reaches the predicate as one sentence, so its x drops
    // both halves.
    const Case cases[] = {
        // The middle paragraph goes whole; one blank line stays between the others.
        {"First one.\n\nBad x.\n\nLast one!", "First one.\n\nLast one!"},
        {"Good.  Bad x? Fine!\tAlso fine.", "Good. Fine! Also fine."},
        // Never a leading, doubled or trailing blank line.
        {"\n \nBad x.\n\nKept.\n\n\n\nAlso.\n\n", "Kept.\n\nAlso."},
        // A full stop without white space after it is no break.
        {"Costs 8.50 today. Bad x.Still bad. Yes.", "Costs 8.50 today. Yes."},
        {"x only", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::keepSentences(QString::fromUtf8(c.text), noX), QString::fromUtf8(c.kept))
            << c.text;
}

} // namespace
