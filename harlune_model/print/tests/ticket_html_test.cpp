/*
 * Checks the HTML page made from a ticket: its style sheet, the markup of each kind of line and
 * the escaping of texts. One test pins a whole small page character by character, and the others
 * look at single parts, so a failure there points at the part that changed. Line markup is
 * compared through bodyOfLine, which renders a one-line ticket and cuts out the body. The page
 * sizes are tied to the paper: text width plus both side margins gives the width of the roll.
 */
#include "harlune_model/print/ticket_html.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace harlune::testing::ticket_html_test {
namespace {

// The body between <body dir="auto"> and </body>.
QString bodyOf(const QString& page) {
    const QString start = QStringLiteral(R"(<body dir="auto">)");
    const qsizetype from = page.indexOf(start);
    // Searched from the end, so the cut is made at the last closing tag on the page.
    const qsizetype to = page.lastIndexOf(QStringLiteral("</body>"));
    // A missing end marker gives -1, which is also below the start. The returned text equals no
    // expected line, so the comparison fails with a readable reason.
    if (from < 0 || to < from)
        return QStringLiteral("<no body>");
    // The start tag is 17 characters long: found at 100, with the closing tag at 130, it gives the
    // 13 characters from 117 on.
    return page.mid(from + start.size(), to - from - start.size());
}

// The title and the paper show up in the head, which bodyOf drops, so they have no influence on
// the result.
QString bodyOfLine(const TicketLine& line) {
    return bodyOf(ticketHtml(Ticket{.title = "T", .lines = {line}}, Paper::of(80)));
}

TEST(TicketHtml, WholePageOfA58mmTicket) {
    const Ticket ticket{.title = "Order 12", .lines = {TicketText{.text = "Cafe"}, TicketGap{}}};
    // The match is exact, so an edit to the style sheet has to be repeated here. On the 58 mm roll
    // the body is 48 mm wide with 5 mm on each side. The space before "left" is the place of the
    // bold and size classes, which a plain text leaves empty.
    EXPECT_EQ(
        ticketHtml(ticket, Paper::of(58)),
        QStringLiteral(
            R"(<!doctype html><html><head><meta charset="utf-8"><title>Order 12</title><style>@page{size:58mm auto;)"
            R"(margin:0}html,body{margin:0;background:#fff;color:#000}body{width:48.0mm;padding:2mm 5.0mm 6mm;)"
            R"(font:11px/1.3 ui-monospace,Menlo,Consolas,monospace;unicode-bidi:plaintext}p{margin:0;)"
            R"(white-space:pre-wrap;overflow-wrap:anywhere}.b{font-weight:700}.tall{font-size:1.5em}.big{)"
            R"(font-size:2em;font-weight:700}.center{text-align:center}.right{text-align:right}.pair{)"
            R"(display:flex;justify-content:space-between;gap:1em}.pair span:last-child{white-space:nowrap})"
            R"(.note{padding-left:2.2em}.gap{height:1.3em}hr{border:0;border-top:1px dashed #000;margin:.4em 0})"
            R"(hr.heavy{border-top:2px solid #000}@media screen{body{margin:1em auto;box-shadow:0 0 0 1px #ddd}})"
            R"(</style></head><body dir="auto"><p class=" left">Cafe</p><p class="gap"></p></body></html>)"));
}

TEST(TicketHtml, PageSizeFollowsThePaper) {
    struct Case {
        int mm;
        const char* sizes;
    };
    // Pieces are separated by a bar and looked up one by one. The rows for 60 and 61 mm mark the
    // step between narrow and wide rolls: up to 60 the side margin is 5 mm and the font 11px, from
    // 61 on 4 mm and 12px.
    const Case cases[] = {
        {80, "@page{size:80mm auto;|width:72.0mm;padding:2mm 4.0mm 6mm;font:12px/"},
        {58, "@page{size:58mm auto;|width:48.0mm;padding:2mm 5.0mm 6mm;font:11px/"},
        {60, "@page{size:60mm auto;|width:50.0mm;padding:2mm 5.0mm 6mm;font:11px/"},
        {61, "@page{size:61mm auto;|width:53.0mm;padding:2mm 4.0mm 6mm;font:12px/"},
        {112, "@page{size:112mm auto;|width:104.0mm;padding:2mm 4.0mm 6mm;font:12px/"},
    };
    for (const Case& c : cases) {
        // An empty ticket is enough, because the sizes stand in the style sheet and not in the
        // lines.
        const QString page = ticketHtml(Ticket{}, Paper::of(c.mm));
        for (const QString& piece : QString::fromLatin1(c.sizes).split('|'))
            EXPECT_TRUE(page.contains(piece)) << c.mm << " " << piece.toStdString();
    }
    // A roll whose margins are not whole millimetres.
    const QString odd = ticketHtml(Ticket{}, Paper{.mm = 57, .dots = 380, .chars = 31});
    // At 8 dots a millimetre 380 dots are 47.5 mm, and the remaining 9.5 mm split into two margins
    // of 4.75. Rounding either number would make the sum miss 57.
    EXPECT_TRUE(odd.contains(QStringLiteral("width:47.5mm;padding:2mm 4.75mm 6mm;font:11px/")));
}

TEST(TicketHtml, EachLineKind) {
    struct Case {
        const char* what;
        TicketLine line;
        const char* html;
    };
    // Classes that do not apply leave their separating space behind, as in "pair ", and the exact
    // match includes it. An item is a bold pair followed by one paragraph for each note, and
    // without a price it keeps an empty second span.
    const Case cases[] = {
        {"plain text", TicketText{.text = "Hi"}, R"(<p class=" left">Hi</p>)"},
        {"bold big centred text",
         TicketText{.text = "Hi", .align = TicketAlign::center, .bold = true, .size = TicketSize::big},
         R"(<p class="b big center">Hi</p>)"},
        {"tall right text", TicketText{.text = "Hi", .align = TicketAlign::right, .size = TicketSize::tall},
         R"(<p class="tall right">Hi</p>)"},
        {"plain rule", TicketRule{}, R"(<hr class="">)"},
        {"heavy rule", TicketRule{.heavy = true}, R"(<hr class="heavy">)"},
        {"gap", TicketGap{}, R"(<p class="gap"></p>)"},
        {"plain pair", TicketPair{.left = "Total", .right = "£9.50"},
         "<p class=\"pair \"><span>Total</span><span>\u00a39.50</span></p>"},
        {"bold tall pair", TicketPair{.left = "A", .right = "B", .bold = true, .size = TicketSize::tall},
         R"(<p class="pair b tall"><span>A</span><span>B</span></p>)"},
        {"item with notes",
         TicketItem{.qty = 2, .name = "Tea", .price = "£3.00", .notes = {"No sugar", "Oat milk"}},
         "<p class=\"pair item b\"><span>2 x Tea</span><span>\u00a33.00</span></p>"
         "<p class=\"note\">- No sugar</p><p class=\"note\">- Oat milk</p>"},
        {"item without price", TicketItem{.qty = 1, .name = "Tea"},
         R"(<p class="pair item b"><span>1 x Tea</span><span></span></p>)"},
    };
    // The expected text is read as UTF-8 because some cases contain a pound sign.
    for (const Case& c : cases)
        EXPECT_EQ(bodyOfLine(c.line), QString::fromUtf8(c.html)) << c.what;
}

// A title is text inside the head and needs the same escaping as the lines; an unescaped angle
// bracket there could end the title early.
TEST(TicketHtml, TitleIsEscaped) {
    const QString page = ticketHtml(Ticket{.title = "Fish & <Chips>"}, Paper::of(80));
    EXPECT_TRUE(page.contains(QStringLiteral("<title>Fish &amp; &lt;Chips&gt;</title>")));
}

TEST(TicketHtml, HostileTextsCarryNoMarkup) {
    // Holds the characters that matter in markup: angle brackets, ampersand and double quote, with
    // an apostrophe that is expected to pass unchanged.
    const QString evil = QStringLiteral(R"(<script>alert("x&y's")</script>)");
    const Ticket ticket{.title = evil,
                        .lines = {TicketText{.text = evil}, TicketPair{.left = evil, .right = evil},
                                  TicketItem{.qty = 1, .name = evil, .price = evil, .notes = {evil}}}};
    const QString page = ticketHtml(ticket, Paper::of(80));
    EXPECT_FALSE(page.contains(QStringLiteral("<script"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("</script"))) << page.toStdString();
    // Looks for a raw double quote before the x, which would remain if quotes were left unescaped.
    EXPECT_FALSE(page.contains(QStringLiteral(R"("x)"))) << page.toStdString();
    const QString escaped = QStringLiteral("&lt;script&gt;alert(&quot;x&amp;y's&quot;)&lt;/script&gt;");
    // The text goes in at seven places: the title, one text, both sides of a pair, and an item's
    // name, price and note. A lower count means that one was dropped or escaped differently.
    EXPECT_EQ(page.count(escaped), 7);
    // Every tag left in the page is one the page itself writes.
    static const QRegularExpression tag(QStringLiteral("<(/?[a-z!]+)"));
    QStringList tags;
    for (const QRegularExpressionMatch& match : tag.globalMatch(page))
        tags << match.captured(1);
    // Duplicates go and the rest is sorted, so the list does not depend on how often or in what
    // order the tags occur.
    tags.removeDuplicates();
    tags.sort();
    // These are the tags for this ticket's kinds of line. A rule added to it would bring hr into
    // the list.
    EXPECT_EQ(tags.join(' '),
              QStringLiteral("!doctype /body /head /html /p /span /style /title body head html "
                             "meta p span style title"));
}

} // namespace
} // namespace harlune::testing::ticket_html_test
