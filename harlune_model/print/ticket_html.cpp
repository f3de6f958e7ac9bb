/*
 * Builds the page as one growing string: a head whose style takes the paper's measures, then
 * markup for the ticket's lines in their order. The lines carry class names only, and the style
 * sheet in ticketHtml gives those their look, so a class renamed in one place must be renamed in
 * the other. The names of sizes and alignments double as class names.
 */
#include "harlune_model/print/ticket_html.h"

#include "platform/text/html_escape.h"

#include <QLocale>

#include <cmath>

namespace harlune {

namespace {

// Whole millimetres keep one fractional digit ("72.0"); others are written in their shortest form.
QString htmlMillimetres(double mm) {
    if (std::isfinite(mm) && mm == std::trunc(mm))
        return QString::number(mm, 'f', 1);
    return QString::number(mm, 'g', QLocale::FloatingPointShortest);
}

// Bold and size add up, so bold big text gives "b big"; plain text of normal size gives an empty
// string.
QString htmlLookClasses(bool bold, TicketSize size) {
    QStringList classes;
    if (bold)
        classes << QStringLiteral("b");
    if (size != TicketSize::normal)
        classes << ticketSizeName(size);
    return classes.join(QLatin1Char(' '));
}

void appendHtmlLine(QString& body, const TicketLine& line) {
    if (std::holds_alternative<TicketGap>(line)) {
        body += QLatin1String(R"(<p class="gap"></p>)");
    } else if (const auto* rule = std::get_if<TicketRule>(&line)) {
        body += rule->heavy ? QLatin1String(R"(<hr class="heavy">)") : QLatin1String(R"(<hr class="">)");
    } else if (const auto* item = std::get_if<TicketItem>(&line)) {
        // A missing price still gets its empty second span. The style forbids wrapping in the last
        // span of a pair, so without it the name would be that span and could not wrap.
        body += QLatin1String(R"(<p class="pair item b"><span>)") + QString::number(item->qty) +
                QLatin1String(" x ") + platform::htmlEscape(item->name) + QLatin1String("</span><span>") +
                platform::htmlEscape(item->price.value_or(QString())) + QLatin1String("</span></p>");
        for (const QString& note : item->notes)
            body +=
                QLatin1String(R"(<p class="note">- )") + platform::htmlEscape(note) + QLatin1String("</p>");
    } else if (const auto* pair = std::get_if<TicketPair>(&line)) {
        body += QLatin1String(R"(<p class="pair )") + htmlLookClasses(pair->bold, pair->size) +
                QLatin1String(R"("><span>)") + platform::htmlEscape(pair->left) +
                QLatin1String("</span><span>") + platform::htmlEscape(pair->right) +
                QLatin1String("</span></p>");
    } else if (const auto* text = std::get_if<TicketText>(&line)) {
        body += QLatin1String(R"(<p class=")") + htmlLookClasses(text->bold, text->size) + QLatin1Char(' ') +
                ticketAlignName(text->align) + QLatin1String(R"(">)") + platform::htmlEscape(text->text) +
                QLatin1String("</p>");
    }
}

} // namespace

QString ticketHtml(const Ticket& ticket, const Paper& paper) {
    const int mm = paper.mm;
    const double printable = paper.widthMm();
    QString page;
    page += QLatin1String(R"(<!doctype html><html><head><meta charset="utf-8"><title>)");
    page += platform::htmlEscape(ticket.title);
    page += QLatin1String("</title><style>@page{size:");
    page += QString::number(mm);
    page += QLatin1String("mm auto;margin:0}html,body{margin:0;background:#fff;color:#000}body{width:");
    page += htmlMillimetres(printable);
    page += QLatin1String("mm;padding:2mm ");
    // Half of what the roll has beyond the printable width goes on each side: 80 mm with 72
    // printable gives 4.0 mm, and 4 + 72 + 4 fills the page.
    page += htmlMillimetres((mm - printable) / 2);
    page += QLatin1String("mm 6mm;font:");
    page += QString::number(mm > 60 ? 12 : 11);
    // pre-wrap keeps line feeds and runs of spaces that HTML would collapse, and overflow-wrap
    // lets a long word break. Tall, big and the gap are sized in em, so they follow the font size
    // chosen above.
    page += QLatin1String(
        "px/1.3 ui-monospace,Menlo,Consolas,monospace;unicode-bidi:plaintext}"
        "p{margin:0;white-space:pre-wrap;overflow-wrap:anywhere}.b{font-weight:700}.tall{font-size:1.5em}"
        ".big{font-size:2em;font-weight:700}.center{text-align:center}.right{text-align:right}"
        ".pair{display:flex;justify-content:space-between;gap:1em}.pair span:last-child{white-space:nowrap}"
        ".note{padding-left:2.2em}.gap{height:1.3em}hr{border:0;border-top:1px dashed #000;margin:.4em 0}"
        "hr.heavy{border-top:2px solid #000}@media screen{body{margin:1em auto;box-shadow:0 0 0 1px #ddd}}"
        R"(</style></head><body dir="auto">)");
    for (const TicketLine& line : ticket.lines)
        appendHtmlLine(page, line);
    page += QLatin1String("</body></html>");
    return page;
}

} // namespace harlune
