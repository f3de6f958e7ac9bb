#include "harlune_ui/testing/view_samples.h"
#include "harlune_ui/ui/markdown/markdown_model.h"
#include "harlune_ui/ui/markdown/simple_markdown.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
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

} // namespace
} // namespace harlune::ui::testing
