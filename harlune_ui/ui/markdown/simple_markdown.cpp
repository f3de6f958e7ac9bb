/*
 * Turns loose Markdown into a flat list of blocks and turns styled runs into HTML. A line becomes
 * one block, except that a fenced code block or a run of table lines is gathered into a single
 * one. parseBlocks first passes the text through tidyMarkdown, then walks the lines with an index,
 * sending table runs to tableOf and other non-blank lines outside code to lineBlock. Both get
 * their runs from spansIn, which starts the recursive addSpans. Apart from the patterns, built
 * once on first use, and the constant fence mark, nothing is kept between calls.
 */
#include "harlune_ui/ui/markdown/simple_markdown.h"

#include <QRegularExpression>
#include <QSet>

namespace harlune::ui::markdown {
namespace {

// The patterns are written for ECMAScript, where \s also matches the Unicode spaces and U+FEFF.
#define WS "\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}"

// Three or more marks, with or without blanks between them; they may be mixed, so `-*_` is a rule
// too.
const QRegularExpression& rulePattern() {
    static const QRegularExpression pattern(QStringLiteral("^([" WS "]*[-*_]){3,}[" WS "]*$"));
    return pattern;
}

// Group 1 is the indent, 2 the mark in the box, 3 the text. The blank required after the marker
// keeps `**Note** this` a paragraph.
const QRegularExpression& bulletPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^([" WS "]*)[-*•+][" WS "]+(?:\\[( |x|X)\\][" WS "]+)?(.*)$"));
    return pattern;
}

const QRegularExpression& numberedPattern() {
    static const QRegularExpression pattern(QStringLiteral("^([" WS "]*)([0-9]+)[.)][" WS "]+(.*)$"));
    return pattern;
}

// The lazy text group leaves closing hashes, and the blanks before them, to the end of the
// pattern.
const QRegularExpression& headingPattern() {
    static const QRegularExpression pattern(QStringLiteral("^(#{1,6})[" WS "]+(.*?)[" WS "]*#*$"));
    return pattern;
}

// A column needs at least two dashes: `|:--|--:|` is a divider, `|-|` an ordinary row.
const QRegularExpression& tableDividerPattern() {
    static const QRegularExpression pattern(
        QStringLiteral("^\\|?[" WS "]*:?-{2,}:?[" WS "]*(\\|[" WS "]*:?-{2,}:?[" WS "]*)*\\|?$"));
    return pattern;
}

// Each alternative has one group, numbered 1 to 7 in order, and addSpans switches on that number,
// so a group added here shifts its cases. Double marks come before single ones; otherwise `**b**`
// would match as italic `*b`.
const QRegularExpression& inlinePattern() {
    static const QRegularExpression pattern(QStringLiteral("\\*\\*(.+?)\\*\\*"
                                                           "|__(.+?)__"
                                                           "|\\*(?![" WS "])(.+?)(?<![" WS "])\\*"
                                                           "|(?<![A-Za-z0-9])_(?![" WS "])(.+?)(?<![" WS
                                                           "])_(?![A-Za-z0-9])"
                                                           "|`([^`]+)`"
                                                           "|~~(.+?)~~"
                                                           "|\\[([^\\]]+)\\]\\([^)" WS "]+\\)"));
    return pattern;
}

#undef WS

const QString fence = QStringLiteral("```");

// Leading blanks stay, because lineBlock reads a list item's indent from them.
QString trimEnd(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}

// Appends the text before, inside and after each match, passing the inside on with one more style
// set. The captured text is shorter than its match, so the recursion ends. `**bold _and italic_**`
// gives `bold ` in bold, then `and italic` in bold and italic.
void addSpans(QList<Span>& out, const QString& text, const Span& style, int depth) {
    const QRegularExpression& pattern = inlinePattern();
    qsizetype at = 0;
    const auto plain = [&](const QString& piece) {
        if (piece.isEmpty())
            return;
        Span span = style;
        // Unpaired bold markers vanish from the line's own plain text and code.
        span.text = depth == 0 ? QString(piece).remove(QStringLiteral("**")) : piece;
        if (!span.text.isEmpty())
            out.append(span);
    };
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        plain(text.mid(at, match.capturedStart() - at));
        at = match.capturedEnd();
        Span nested = style;
        int group = 1;
        // A group that took no part in the match starts at -1, so this stops at the alternative
        // that matched.
        while (group <= 7 && match.capturedStart(group) < 0)
            ++group;
        switch (group) {
        case 1:
        case 2:
            nested.bold = true;
            break;
        case 3:
        case 4:
            nested.italic = true;
            break;
        case 5: {
            // Code is appended as it stands, without recursion, so `*` inside it styles nothing.
            // Own-line code of only `**` becomes empty and gives no span.
            Span code = style;
            code.code = true;
            code.text = depth == 0 ? match.captured(5).remove(QStringLiteral("**")) : match.captured(5);
            if (!code.text.isEmpty())
                out.append(code);
            continue;
        }
        case 6:
            nested.strike = true;
            break;
        default:
            nested.underline = true;
            break;
        }
        addSpans(out, match.captured(group), nested, depth + 1);
    }
    plain(text.mid(at));
}

QList<Span> spansIn(const QString& text, bool bold = false, bool italic = false) {
    Span style;
    style.bold = bold;
    style.italic = italic;
    QList<Span> out;
    addSpans(out, text, style, 0);
    return out;
}

// Expects the trimmed lines of one table. Only a divider in second place makes a header; it is
// removed before the columns are counted, and a divider elsewhere stays a row.
Block tableOf(const QStringList& lines) {
    Block block;
    block.kind = BlockKind::table;
    QStringList rows = lines;
    block.header = rows.size() >= 2 && tableDividerPattern().match(rows[1]).hasMatch();
    if (block.header)
        rows.removeAt(1);
    QList<QStringList> texts;
    qsizetype columns = 0;
    for (const QString& row : rows) {
        texts.append(cells(row));
        columns = std::max(columns, texts.last().size());
    }
    // Short rows are filled with empty cells up to the longest row, so a reader may take the
    // column count from any row.
    for (qsizetype r = 0; r < texts.size(); ++r) {
        QList<QList<Span>> row;
        for (qsizetype c = 0; c < columns; ++c)
            row.append(c < texts[r].size() ? spansIn(texts[r][c], block.header && r == 0) : QList<Span>{});
        block.rows.append(row);
    }
    return block;
}

// `t` is `line` trimmed and must not be empty. The order of the tests matters: `- - -` would also
// match as a bullet, so rules go first. Bullets and numbers are matched on `line`, whose indent
// they capture; rules, headings and quotes on `t`, so their indent is ignored.
Block lineBlock(const QString& line, const QString& t) {
    Block block;
    if (rulePattern().match(t).hasMatch()) {
        block.kind = BlockKind::rule;
        return block;
    }
    if (const auto bullet = bulletPattern().match(line); bullet.hasMatch()) {
        block.kind = BlockKind::item;
        const QString box = bullet.captured(2);
        // The position tells a missing box (-1) from one holding a blank; both `x` and `X` tick
        // it.
        block.marker = bullet.capturedStart(2) < 0 ? QStringLiteral("•")
                       : box == u" "               ? QStringLiteral("☐")
                                                   : QStringLiteral("☑");
        block.indented = bullet.captured(1).size() >= 2;
        block.spans = spansIn(bullet.captured(3));
        return block;
    }
    if (const auto numbered = numberedPattern().match(line); numbered.hasMatch()) {
        block.kind = BlockKind::item;
        // The marker always ends in a dot, so `1) one` shows `1.`.
        block.marker = numbered.captured(2) + u'.';
        block.indented = numbered.captured(1).size() >= 2;
        block.spans = spansIn(numbered.captured(3));
        return block;
    }
    if (const auto heading = headingPattern().match(t); heading.hasMatch()) {
        block.kind = BlockKind::heading;
        block.level = int(heading.captured(1).size());
        block.spans = spansIn(heading.captured(2), true);
        return block;
    }
    if (t.startsWith(u'>')) {
        block.kind = BlockKind::quote;
        // Just one blank after the sign is dropped; further ones belong to the quoted text.
        QString rest = t.mid(1);
        if (!rest.isEmpty() && rest.at(0).isSpace())
            rest.remove(0, 1);
        block.spans = spansIn(rest, false, true);
        return block;
    }
    block.kind = BlockKind::paragraph;
    block.spans = spansIn(line);
    return block;
}

} // namespace

QString tidyMarkdown(const QString& text) {
    const QStringList lines =
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    QStringList kept;
    QSet<QString> seen;
    bool inCode = false;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (t.startsWith(fence))
            inCode = !inCode;
        // Code and table lines skip the repeat check and are not remembered either, so a line
        // first seen in code can still appear once after it.
        if (inCode || t.startsWith(fence) || t.startsWith(u'|')) {
            kept.append(trimEnd(line));
        } else if (!t.isEmpty()) {
            // The whole text is searched for repeats, not only the line above: in `Hello`, `bye`,
            // `hello` the last is dropped, and so is a second `---`.
            const QString key = t.toLower();
            if (!seen.contains(key)) {
                seen.insert(key);
                kept.append(trimEnd(line));
            }
        } else if (!kept.isEmpty() && !kept.last().trimmed().isEmpty()) {
            // The test looks at the last kept line, not the last read one, so blanks around a
            // dropped repeat also collapse: `a`, blank, `a`, blank, `b` keeps one blank.
            kept.append(QString());
        }
    }
    // A loop, since an unclosed code block may end in several blank lines.
    while (!kept.isEmpty() && kept.last().isEmpty())
        kept.removeLast();
    return kept.join(u'\n');
}

QList<Span> inlineSpans(const QString& line) {
    return spansIn(line);
}

// Takes off at most one pipe at each end, so empty cells between pipes survive: `|a||b|` gives
// `a`, an empty cell and `b`.
QStringList cells(const QString& line) {
    QString t = line.trimmed();
    if (t.startsWith(u'|'))
        t.remove(0, 1);
    if (t.endsWith(u'|'))
        t.chop(1);
    QStringList out = t.split(u'|');
    for (QString& cell : out)
        cell = cell.trimmed();
    return out;
}

QList<Block> parseBlocks(const QString& text) {
    const QString tidied = tidyMarkdown(text);
    QList<Block> blocks;
    // Splitting an empty string gives one empty line, which would become a space block.
    if (tidied.isEmpty())
        return blocks;
    const QStringList lines = tidied.split(u'\n');
    for (qsizetype i = 0; i < lines.size();) {
        const QString& line = lines[i];
        const QString t = line.trimmed();
        if (t.startsWith(fence)) {
            QStringList code;
            qsizetype j = i + 1;
            // The untrimmed line is tested, so an indented fence stays part of the code. Anything
            // after the opening fence, such as a language name, is not kept.
            while (j < lines.size() && !lines[j].startsWith(fence))
                code.append(lines[j++]);
            Block block;
            block.kind = BlockKind::code;
            block.code = code.join(u'\n');
            blocks.append(block);
            // Steps over the closing fence. Without one, `j` is the line count and `i` passes it,
            // which ends the loop.
            i = j + 1;
        } else if (t.startsWith(u'|')) {
            QStringList rows{t};
            qsizetype j = i + 1;
            // Only unindented lines continue a table; an indented one starts a new table.
            while (j < lines.size() && lines[j].startsWith(u'|'))
                rows.append(lines[j++].trimmed());
            blocks.append(tableOf(rows));
            i = j;
        } else if (!t.isEmpty()) {
            blocks.append(lineBlock(line, t));
            ++i;
        } else {
            Block space;
            space.kind = BlockKind::space;
            blocks.append(space);
            ++i;
        }
    }
    return blocks;
}

// Closing tags are prepended while opening ones are appended, so they nest: bold and italic give
// `<b><i>` and `</i></b>`. No spans give the empty outer element.
QString spansToHtml(const QList<Span>& spans) {
    QString html = QStringLiteral("<span style=\"white-space:pre-wrap\">");
    for (const Span& span : spans) {
        QString open;
        QString close;
        const auto wrap = [&](const char* tag) {
            open += QStringLiteral("<%1>").arg(QLatin1String(tag));
            close.prepend(QStringLiteral("</%1>").arg(QLatin1String(tag)));
        };
        if (span.bold)
            wrap("b");
        if (span.italic)
            wrap("i");
        if (span.strike)
            wrap("s");
        if (span.underline)
            wrap("u");
        if (span.code) {
            open += QStringLiteral("<span style=\"font-family:monospace\">");
            close.prepend(QStringLiteral("</span>"));
        }
        // The text is escaped here and joined with `+`, not put through `arg`, so `%1` in it stays
        // as written.
        html += open + span.text.toHtmlEscaped() + close;
    }
    return html + QStringLiteral("</span>");
}

} // namespace harlune::ui::markdown
