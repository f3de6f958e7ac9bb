#include "harlune_ui/testing/view_samples.h"
#include "harlune_ui/ui/markdown/markdown_model.h"
#include "harlune_ui/ui/markdown/simple_markdown.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace harlune::ui::testing {
namespace {

const QList<Sample>& markdownSamples() {
    static const QList<Sample> list = {
        {"markdown",
         R"(SimpleMarkdown { width: parent.width; text: "%1" })",
         "## Summary\n- **Bold** and *italic*\n- [ ] task\n1) first\n> a quote\n```\ncode block\n```\n| a | "
         "b |\n|---|---|\n| 1 | 2 |\n---\nDone `now`.",
         "## خلاصه\n- **پررنگ** و *کج*\n> نقل قول\n| الف | ب |\n|---|---|\n| ۱ | ۲ |",
         {520, 420}},
    };
    return list;
}

TEST(MarkdownShots, rendersInEveryLook) {
    ViewHarness view({QStringLiteral("Harlune.Ui.Markdown")});
    expectRendersInEveryLook(view, markdownSamples());
}

// Tables and code scroll sideways; no other text paints outside its box.
TEST(MarkdownShots, longAndEmptyTextsStayInside) {
    ViewHarness view({QStringLiteral("Harlune.Ui.Markdown")});
    expectTextsStayInside(view, markdownSamples());
}

// A streamed answer, drawn piece by piece as it grows, ends drawn exactly as the whole answer drawn at once;
// its long paragraphs were laid out in parts on the way.
TEST(MarkdownStreaming, aStreamedAnswerEndsDrawnAsTheWholeAnswer) {
    const QString english = QStringLiteral(
        "Two tables are free on **Friday evening**, one by the window and one in the *garden room*; both "
        "seat "
        "four and the kitchen closes at 22:00, so a booking at 19:30 leaves time for `dessert` and coffee. ");
    struct Case {
        const char* name;
        QString text;
        /** The width the view takes half way through and keeps, 0 to keep its first. */
        int resizeTo;
        /** Some paragraph is laid out in parts before the end. */
        bool cut;
    };
    const Case cases[] = {
        {"paragraphs, a list and a heading",
         "## Friday\n" + english.repeated(4) + "\n\n- one\n- two\n\n" + english.repeated(3), 0, true},
        {"Persian words inside English",
         english.repeated(2) + QStringLiteral("میز کنار پنجره ") + english.repeated(2), 0, true},
        {"a Persian paragraph stays whole",
         QStringLiteral("دو میز برای جمعه شب آزاد است و آشپزخانه ساعت ۲۲ بسته "
                        "می‌شود. ")
             .repeated(8),
         0, false},
        {"the width changes on the way", english.repeated(5), 360, true},
        {"a code block and a table between paragraphs",
         "Before\n```\nlet a = 1\nlet b = 2\n```\n| a | b |\n|---|---|\n| 1 | 2 |\n" + english.repeated(4), 0,
         true},
    };
    for (const Case& c : cases) {
        ViewHarness view({QStringLiteral("Harlune.Ui.Markdown")});
        ASSERT_TRUE(
            view.load(QStringLiteral("SimpleMarkdown { objectName: \"md\"; width: 460 }"), {520, 1400}))
            << view.errors().toStdString();
        QQuickItem* shown = view.find(QStringLiteral("md"));
        auto* rows = shown->findChild<MarkdownModel*>();
        ASSERT_TRUE(rows) << c.name;
        QAbstractItemModelTester tester(rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const QStringList words = c.text.split(u' ');
        QString text;
        bool wasCut = false;
        for (qsizetype i = 0; i < words.size(); ++i) {
            text += (i ? QStringLiteral(" ") : QString()) + words.at(i);
            shown->setProperty("text", text);
            QCoreApplication::processEvents();
            wasCut = wasCut || rows->rowCount() > markdown::parseBlocks(text).size();
            if (c.resizeTo && i == words.size() / 2)
                shown->setWidth(c.resizeTo);
        }
        EXPECT_EQ(wasCut, c.cut) << c.name;
        const QImage streamed = view.grab();
        const qreal streamedHeight = shown->height();

        ViewHarness whole({QStringLiteral("Harlune.Ui.Markdown")});
        ASSERT_TRUE(whole.load(QStringLiteral("SimpleMarkdown { objectName: \"md\"; width: %1; text: words }")
                                   .arg(c.resizeTo ? c.resizeTo : 460),
                               {520, 1400}, {}, {{QStringLiteral("words"), text}}));
        EXPECT_EQ(whole.find(QStringLiteral("md"))->height(), streamedHeight) << c.name;
        EXPECT_TRUE(whole.grab() == streamed) << c.name;
    }
}

// A streamed piece names only the roles it changed, so the view rewrites a growing paragraph's text alone.
TEST(MarkdownRows, aPieceChangesOnlyTheGrowingRowsText) {
    MarkdownModel rows;
    rows.setText(QStringLiteral("- one\n\nTwo tables"));
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    rows.setText(QStringLiteral("- one\n\nTwo tables are"));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toModelIndex().row(), rows.rowCount() - 1);
    EXPECT_EQ(changes.at(0).at(2).value<QList<int>>(), QList<int>{MarkdownModel::TextRole});
    // A block that turns into another kind changes its kind too.
    changes.clear();
    rows.setText(QStringLiteral("- one\n\n## Two tables are"));
    ASSERT_EQ(changes.count(), 1);
    const QList<int> roles = changes.at(0).at(2).value<QList<int>>();
    EXPECT_TRUE(roles.contains(MarkdownModel::KindRole));
    EXPECT_TRUE(roles.contains(MarkdownModel::SizeRole));
}

// The text may come from another model's row: it follows that row's role, not its other roles or other rows,
// keeps following the row when rows go in above it, and is empty once the row has gone.
TEST(MarkdownRows, aSourceRowGivesTheTextAsItChanges) {
    constexpr int shown = Qt::UserRole + 1;
    constexpr int other = Qt::UserRole + 2;
    QStandardItemModel messages;
    messages.setItemRoleNames({{shown, "shown"}, {other, "other"}});
    for (const char* text : {"first", "**second**"}) {
        auto* item = new QStandardItem;
        item->setData(QString::fromUtf8(text), shown);
        messages.appendRow(item);
    }
    MarkdownModel rows;
    QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy texts(&rows, &MarkdownModel::textChanged);
    QSignalSpy empties(&rows, &MarkdownModel::emptyChanged);
    rows.setSourceRole(QStringLiteral("shown"));
    EXPECT_TRUE(rows.empty());
    rows.setSource(messages.index(1, 0));
    EXPECT_EQ(rows.text(), QStringLiteral("**second**"));
    EXPECT_FALSE(rows.empty());
    EXPECT_EQ(empties.count(), 1);
    EXPECT_EQ(rows.data(rows.index(0), MarkdownModel::TextRole).toString(),
              markdown::spansToHtml(markdown::inlineSpans(QStringLiteral("**second**"))));

    texts.clear();
    messages.item(1)->setData(QStringLiteral("noted"), other);
    messages.item(0)->setData(QStringLiteral("changed"), shown);
    EXPECT_EQ(texts.count(), 0);
    messages.insertRow(0, new QStandardItem);
    messages.item(2)->setData(QStringLiteral("second and more"), shown);
    EXPECT_EQ(rows.text(), QStringLiteral("second and more"));
    EXPECT_EQ(texts.count(), 1);

    messages.removeRow(2);
    EXPECT_EQ(rows.text(), QString());
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(empties.count(), 2);
}

} // namespace
} // namespace harlune::ui::testing
