/*
 * Checks how the transcript model turns a stream of growing messages into rows: a new segment id
 * appends a row, a known one updates its text in place. Signal spies count the notifications, and
 * the fatal model tester aborts on any that break the model contract. The second test covers the
 * cut text given to the view against the whole text kept in lines().
 */
#include "harlune/ui/desktop/live_talk/live_transcript.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace harlune::desk {
namespace {

TEST(LiveTranscript, SegmentsBecomeRowsThatGrowInPlace) {
    LiveTranscript lines;
    QAbstractItemModelTester tester(&lines, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&lines, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&lines, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&lines, &QAbstractItemModel::modelReset);
    // The last three fields are running totals after the message. The first "a1" message, for
    // example, adds a second row and a second insert while changes stay at 1; the empty "p2" text
    // still gets a row.
    struct Message {
        QString segment;
        QString who;
        QString text;
        int rows;
        int insertedSoFar;
        int changedSoFar;
    };
    const Message messages[] = {
        {"p1", "you", "Hel", 1, 1, 0},
        {"p1", "you", "Hello there", 1, 1, 1},
        {"a1", "ai", "Hi!", 2, 2, 1},
        // The same text again changes nothing.
        {"a1", "ai", "Hi!", 2, 2, 1},
        // A segment keeps its speaker even if a message says otherwise.
        {"p1", "ai", "Hello there, Duz", 2, 2, 2},
        {"p2", "you", "", 3, 3, 2},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.text.toStdString());
        lines.apply(m.segment, m.who, m.text);
        EXPECT_EQ(lines.rowCount(), m.rows);
        EXPECT_EQ(inserted.count(), m.insertedSoFar);
        EXPECT_EQ(changed.count(), m.changedSoFar);
    }
    // Counted before clear(), because growth must come as inserts and changes; a reset would make
    // a list view rebuild its delegates.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(lines.data(lines.index(0), LiveTranscript::WhoRole).toString(), QStringLiteral("you"));
    EXPECT_EQ(lines.data(lines.index(0), LiveTranscript::TextRole).toString(),
              QStringLiteral("Hello there, Duz"));
    EXPECT_EQ(lines.data(lines.index(1), LiveTranscript::WhoRole).toString(), QStringLiteral("ai"));
    EXPECT_EQ(changed.last().at(0).toModelIndex().row(), 0);

    lines.clear();
    EXPECT_EQ(lines.rowCount(), 0);
    // The old id with another speaker shows that clear() forgets ids as well as rows; otherwise
    // "you" would have stuck.
    lines.apply("p1", "ai", "again");
    EXPECT_EQ(lines.lines(), (QList<LiveLine>{{"ai", "again"}})) << "a cleared segment starts a new line";
}

TEST(LiveTranscript, LongTextsAreShownCutAndKeptWhole) {
    LiveTranscript lines;
    // The limit itself is still shown whole. Two characters more give the first kShownChars plus
    // an ellipsis.
    const QString exact(LiveTranscript::kShownChars, u'x');
    const QString longer = exact + QStringLiteral("yz");
    lines.apply("a", "ai", exact);
    lines.apply("b", "ai", longer);
    EXPECT_EQ(lines.data(lines.index(0), LiveTranscript::TextRole).toString(), exact);
    EXPECT_EQ(lines.data(lines.index(1), LiveTranscript::TextRole).toString(), exact + QChar(0x2026));
    EXPECT_EQ(lines.lines().at(1).text, longer);
}

} // namespace
} // namespace harlune::desk
