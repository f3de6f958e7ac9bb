/*
 * Derives a skill's title, description and instructions from plain text by simple rules. The title
 * and description come from the trimmed lines left after distinctLines() has dropped repeated ones
 * and page numbers. The instructions come from the untouched text instead, so their paragraphs
 * keep the blank lines between them. Both long fields are cut to a fixed length at the end.
 */
#include "harlune_ui/ui/pages/knowledge/skill_document.h"

#include "harlune_model/knowledge/chunker.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace harlune::ui {
namespace {

constexpr qsizetype kLongestInstructions = 4000;
constexpr qsizetype kLongestDescription = 140;

// The blanks of a JavaScript pattern's \s, which PCRE2 keeps to ASCII.
#define BLANK                                                                                                \
    "[\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"

// `longest` must be at least 1. When the limit falls inside a surrogate pair the cut moves back by
// one unit, so no half character is left at the end.
QString cut(const QString& text, qsizetype longest) {
    qsizetype at = longest;
    if (at < text.size() && text.at(at - 1).isHighSurrogate())
        --at;
    return text.left(at);
}

// The lines that belong to the document itself: running heads, footers and page numbers repeat or name a
// page.
QStringList distinctLines(const QStringList& lines) {
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    static const QRegularExpression pageNumber(QStringLiteral("\\bpage" BLANK "*\\d+\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    // A line's shape is its text with each run of digits replaced by "#". "Price list 1" and
    // "Price list 2" both become "Price list #", are counted twice and are both dropped.
    QStringList shapes;
    shapes.reserve(lines.size());
    QHash<QString, int> seen;
    for (const QString& line : lines) {
        QString shape = line;
        shape.replace(digits, QStringLiteral("#"));
        ++seen[shape];
        shapes.append(std::move(shape));
    }
    QStringList distinct;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (seen.value(shapes.at(i)) == 1 && !pageNumber.match(lines.at(i)).hasMatch())
            distinct.append(lines.at(i));
    }
    return distinct;
}

QString instructionsOf(const QString& text) {
    // The first marker found anywhere in the text wins, so the order is a ranking: "how to act" on
    // the last page beats "instructions" on the first. The bare word must stay last, as it is part
    // of longer markers.
    static const QStringList markers{QStringLiteral("instructions for the assistant"),
                                     QStringLiteral("assistant instructions"), QStringLiteral("how to act"),
                                     QStringLiteral("instructions for ai"), QStringLiteral("instructions")};
    // The body ends before a line such as "## Prices", "2. PRICES" or "OPENING HOURS". A "###"
    // heading doesn't end it.
    static const QRegularExpression nextHeading(QStringLiteral("\\n" BLANK "*(#{1,2}" BLANK "|\\d+\\." BLANK
                                                               "+[A-Z][A-Z ]{4,}\\n|[A-Z][A-Z &]{6,}\\n)"));
    for (const QString& marker : markers) {
        const qsizetype at = text.indexOf(marker, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const qsizetype lineEnd = text.indexOf(u'\n', at);
        // Starts on the line after the marker; a marker on the last line gives an empty body.
        QString body = lineEnd < 0 ? QString() : text.mid(lineEnd + 1).trimmed();
        const QRegularExpressionMatch heading = nextHeading.match(body);
        if (heading.hasMatch())
            body.truncate(heading.capturedStart());
        return body.trimmed();
    }
    // With no marker, the first two chunks of the text serve as instructions.
    const QList<Chunk> chunks = Chunker(900, 1400, 150).split({Section{text, 0, false}});
    QStringList first;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, chunks.size()); ++i)
        first.append(chunks.at(i).text);
    return first.join(u'\n');
}

} // namespace

SkillDocument readSkillDocument(const QString& text, const QString& fallbackTitle) {
    static const QRegularExpression headingMarks(QStringLiteral("^#+" BLANK "*"));
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    const QStringList distinct = distinctLines(lines);

    SkillDocument skill;
    if (!distinct.isEmpty())
        skill.title = QString(distinct.first()).remove(headingMarks);
    // A line of "#" marks alone names nothing.
    if (skill.title.isEmpty())
        skill.title = fallbackTitle;
    skill.instructions = instructionsOf(text);
    if (skill.instructions.size() > kLongestInstructions)
        skill.instructions = cut(skill.instructions, kLongestInstructions);
    if (distinct.size() >= 2) {
        const QString& second = distinct.at(1);
        // At most 140 units and the "…", so 141 in all.
        skill.description = second.size() > kLongestDescription
                                ? cut(second, kLongestDescription) + QStringLiteral("…")
                                : second;
    } else {
        skill.description = skill.title;
    }
    return skill;
}

} // namespace harlune::ui
