/*
 * Rewrites a model reply into text for speech through a fixed sequence of cuts and replacements,
 * each working on the result of the one before. Ends are cut and blocks and markup removed while
 * line breaks still stand; then the lines are joined, leftover calls and JSON are taken out, and
 * dates, times and numbers are reworded last. stripHoldMarkers stands apart and works on lines
 * from earlier in the call.
 */
#include "harlune_engine/caller/speakable.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "harlune_model/llm/day_words.h"
#include "platform/text/ecma_text.h"

#include <QDate>

namespace harlune {

namespace {

// An odd count means the last quote mark has no partner, so the text from that mark on is dropped:
// Try the "soup becomes Try the, with its trailing space.
QString cutOddQuote(const QString& text) {
    if (text.count(u'"') % 2 == 0)
        return text;
    return text.left(text.lastIndexOf(u'"'));
}

// Removes the unfinished tail again and again: every pass removes at least one character. A real reply needs
// a handful of passes; the cap keeps hostile text (thousands of alternating tail marks) from costing a pass
// per character.
QString dropUnfinishedTail(QString text) {
    constexpr int kMostPasses = 64;
    for (int pass = 0; pass < kMostPasses; ++pass) {
        const QRegularExpressionMatch m = firstMatch(Pat::unfinishedTail, text);
        // An empty match would remove nothing and repeat until the cap, so it ends the loop like
        // no match.
        if (!m.hasMatch() || m.capturedLength() == 0)
            return text;
        text.truncate(m.capturedStart());
    }
    return text;
}

QString readFieldList(const QRegularExpressionMatch& m) {
    const QString inside =
        replaceEach(Pat::fieldLabel, m.captured(1),
                    [](const QRegularExpressionMatch& label) { return label.captured(1).toLower() + u' '; });
    return platform::ecma::trim(inside);
}

// The year is dropped: 2025-03-14 gives weekday 5, day 14 and month 3. An impossible date such as
// 2025-02-30 stays as written.
QString readIsoDate(const QRegularExpressionMatch& m) {
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return m.captured(0);
    return weekdayName(date.dayOfWeek()) + u' ' + QString::number(date.day()) + u' ' +
           monthName(date.month());
}

QString readClock24(const QRegularExpressionMatch& m) {
    const QString hourText = m.captured(1);
    const int hour = hourText.toInt();
    // Hours 1 to 11 without a leading zero could be morning or evening, so 7:30 is left alone. By
    // contrast 07:30 becomes 7:30 am, 19:30 becomes 7:30 pm, 00:15 becomes 12:15 am and 12:00
    // becomes 12 pm.
    if (hour >= 1 && hour <= 11 && hourText[0] != u'0')
        return m.captured(0);
    const QString minutes = m.captured(2);
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QString::number(twelve) + (minutes == QStringLiteral("00") ? QString() : u':' + minutes) +
           (hour < 12 ? QStringLiteral(" am") : QStringLiteral(" pm"));
}

QString readAmPm(const QRegularExpressionMatch& m) {
    int hour = m.captured(1).toInt();
    const QString minutes = m.hasCaptured(2) ? m.captured(2) : QStringLiteral("00");
    QChar letter = (m.hasCaptured(3) ? m.captured(3) : m.captured(4)).toLower().at(0);
    // A 24-hour value overrules the written letter: hour 14 is read as 2 pm even if marked am, and
    // hour 0 as 12 am.
    if (hour > 12) {
        hour -= 12;
        letter = u'p';
    } else if (hour == 0) {
        hour = 12;
        letter = u'a';
    }
    return QString::number(hour) + (minutes == QStringLiteral("00") ? QString() : u':' + minutes) + u' ' +
           letter + u'm';
}

} // namespace

QString speakable(const QString& input) {
    QString text = wellFormed(input);
    const qsizetype task = text.indexOf(QStringLiteral("CALL_TASK"));
    if (task >= 0)
        text.truncate(task);
    // Space runs are collapsed only when a note was taken out; other text keeps its spacing here.
    if (has(Pat::taskNote, text))
        text = replaceAll(Pat::spaceRuns, removeAll(Pat::taskNote, text), QStringLiteral(" "));
    // Runs before the blocks go, so quote marks inside them are counted as well.
    text = cutOddQuote(text);
    for (Pat p : {Pat::toolBlock, Pat::toolCallBlock, Pat::toolCallsRest, Pat::toolSection, Pat::specialToken,
                  Pat::codeFence, Pat::strayTag})
        text = removeAll(p, text);
    text = dropUnfinishedTail(text);
    text = removeAll(Pat::emphasis, text);
    text = removeAll(Pat::bullet, text);
    // Must come before line breaks turn into spaces, or the ends of lines would be lost and list
    // items would run together.
    text = replaceEach(Pat::lineEndAfterWord, text,
                       [](const QRegularExpressionMatch& m) { return m.captured(1) + QStringLiteral(". "); });
    text = replaceAll(Pat::lineBreak, text, QStringLiteral(" "));
    for (Pat p :
         {Pat::snakeMarker, Pat::jsonMarker, Pat::toolMarker, Pat::writtenCall, Pat::nestedJson,
          Pat::snakeCall, Pat::jsonObject, Pat::jsonMember, Pat::willCheck, Pat::thirdPerson, Pat::saveNote})
        text = removeAll(p, text);
    text = replaceEach(Pat::fieldList, text, readFieldList);
    text = replaceEach(Pat::isoDate, text, readIsoDate);
    text = replaceEach(Pat::clock24, text, readClock24);
    text = replaceEach(Pat::ukMobile, text, [](const QRegularExpressionMatch& m) {
        return QStringLiteral("07") + m.captured(1) + u' ' + m.captured(2);
    });
    // Times written by the 24-hour step may match again here; 7:30 pm comes out unchanged.
    return replaceEach(Pat::clockAmPm, text, readAmPm);
}

QString stripHoldMarkers(const QString& text) {
    const std::vector<QRegularExpressionMatch> marks = allMatches(Pat::holdMarker, text);
    if (marks.empty())
        return text;
    // Only what follows the last marker is kept, so words before or between markers are dropped
    // too.
    return platform::ecma::trim(text.mid(marks.back().capturedEnd()));
}

} // namespace harlune
