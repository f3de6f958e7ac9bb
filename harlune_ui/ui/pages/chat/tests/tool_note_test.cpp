/*
 * Checks how the JSON of a tool note becomes the kind, title, input and result that the chat
 * shows. All tests but the last call toolNoteView(), which turns a text and optional wording into
 * a view, or into nothing when the text is no JSON object. The last one drives ToolNoteModel
 * through new contents and a toggle, and reads its icon, its width and its count of title lines.
 */
#include "harlune_ui/ui/pages/chat/tool_note_model.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using harlune::ui::ToolNoteKind;
using harlune::ui::ToolNoteLabels;
using harlune::ui::ToolNoteModel;
using harlune::ui::toolNoteView;

namespace {

// The fields are raw JSON members placed after a comma, so they must not be empty: "ok":true gives
// an object that ends in "args":{"qty":2},"ok":true.
QString shopNote(const char* fields) {
    return QStringLiteral(R"({"server":"Shop","tool":"Add order","args":{"qty":2},%1})")
        .arg(QString::fromUtf8(fields));
}

} // namespace

// The order is denied, then the "not called" phrase at the start of the result, then ok, and error
// for the rest. The fourth case meets the first three conditions at once and comes out as denied.
// The string "true" and the number 1 do not count as booleans, so that case falls through to
// error.
TEST(ToolNoteView, TheKindIsTestedInItsOrder) {
    struct Case {
        const char* fields;
        ToolNoteKind kind;
        const char* title;
    } const cases[] = {
        {R"("ok":true,"denied":false,"result":"3 orders")", ToolNoteKind::used, "Used Shop › Add order"},
        {R"("ok":false,"denied":false,"result":"boom")", ToolNoteKind::error, "Error from Shop › Add order"},
        {R"("ok":false,"denied":true,"result":"")", ToolNoteKind::denied, "Not allowed Shop › Add order"},
        // Denied wins whatever the result says; "not called" wins over ok.
        {R"("ok":true,"denied":true,"result":"The tool was not called because of its inputs: qty")",
         ToolNoteKind::denied, "Not allowed Shop › Add order"},
        {R"("ok":true,"denied":false,"result":"The tool was not called because of its inputs: qty")",
         ToolNoteKind::fixing, "Fixing inputs for Shop › Add order"},
        {R"("ok":false,"result":"The tool was not called because of its inputs")", ToolNoteKind::fixing,
         "Fixing inputs for Shop › Add order"},
        // Only a leading phrase counts, and only real booleans.
        {R"("ok":true,"result":" The tool was not called because of its inputs")", ToolNoteKind::used,
         "Used Shop › Add order"},
        {R"("ok":"true","denied":1,"result":"x")", ToolNoteKind::error, "Error from Shop › Add order"},
        {R"("result":"x")", ToolNoteKind::error, "Error from Shop › Add order"},
    };
    for (const auto& c : cases) {
        const auto view = toolNoteView(shopNote(c.fields));
        ASSERT_TRUE(view) << c.fields;
        EXPECT_EQ(view->kind, c.kind) << c.fields;
        // The titles hold the › sign, which Latin-1 lacks, so they are read as UTF-8.
        EXPECT_EQ(view->title, QString::fromUtf8(c.title)) << c.fields;
    }
}

TEST(ToolNoteView, WhatIsNotAJsonObjectShowsNothing) {
    // Several of these are valid JSON, such as the array, the number and null, but only an object
    // makes a note.
    for (const char* content :
         {"", "not json", "[1,2]", "\"text\"", "42", "{\"server\":", "{broken}", "null"})
        EXPECT_FALSE(toolNoteView(QString::fromUtf8(content))) << content;
    // An object without any fields is still a note, and spaces before it do no harm.
    EXPECT_TRUE(toolNoteView(QStringLiteral("  {}")));
}

TEST(ToolNoteView, InputIsIndentedJsonAndResultIsItsText) {
    const auto view = toolNoteView(
        QStringLiteral(R"({"server":"S","tool":"t","args":{"a":1,"b":["x"]},"ok":true,"result":"fine"})"));
    ASSERT_TRUE(view);
    // Two spaces a level and no line break at the end, unlike QJsonDocument's indented form, which
    // uses four and ends with one.
    EXPECT_EQ(view->input, QStringLiteral("{\n  \"a\": 1,\n  \"b\": [\n    \"x\"\n  ]\n}"));
    EXPECT_EQ(view->result, QStringLiteral("fine"));
    // A broken note's odd fields still show as text.
    const auto odd = toolNoteView(QStringLiteral(R"({"server":7,"tool":null,"result":{"n":1}})"));
    ASSERT_TRUE(odd);
    // The number 7 is written as text, the null tool leaves nothing after the sign, and the
    // missing "ok" makes it an error.
    EXPECT_EQ(odd->title, QStringLiteral("Error from 7 › "));
    EXPECT_EQ(odd->result, QStringLiteral(R"({"n":1})"));
    EXPECT_EQ(odd->input, QString());
}

TEST(ToolNoteView, HostileResultsStayPlainShortAndQuick) {
    const QString markup = QStringLiteral("<b>bold</b><img src=x>");
    const QString huge = QString(10 * 1024 * 1024, u'z');
    const QString content =
        QStringLiteral(R"({"server":"Evil\u202E srv","tool":"%1","ok":true,"result":"%2"})")
            .arg(markup, huge);
    // Started after the ten-megabyte text is built, so only toolNoteView() is timed.
    QElapsedTimer took;
    took.start();
    const auto view = toolNoteView(content);
    ASSERT_TRUE(view);
    EXPECT_LT(took.elapsed(), 2000);
    // Shown as written (the view draws plain text), without the direction control, and cut.
    EXPECT_EQ(view->title, QStringLiteral("Used Evil srv › ") + markup);
    // The longest allowed text plus one character, the ellipsis that marks the cut.
    EXPECT_EQ(view->result.size(), harlune::ui::toolNoteLongest + 1);
    EXPECT_TRUE(view->result.endsWith(QChar(0x2026)));
}

TEST(ToolNoteView, LabelsComeFromTheGivenWording) {
    ToolNoteLabels labels;
    // Only this label is replaced; the server, the sign and the tool follow it as before.
    labels.used = QStringLiteral("به‌کار رفت");
    const auto view = toolNoteView(shopNote(R"("ok":true)"), labels);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->title, QStringLiteral("به‌کار رفت Shop › Add order"));
}

TEST(ToolNoteModel, OpensWiderWithMoreTitleLines) {
    ToolNoteModel model;
    QSignalSpy changed(&model, &ToolNoteModel::changed);
    model.setContent(shopNote(R"("ok":false,"denied":true)"));
    EXPECT_TRUE(model.shown());
    EXPECT_EQ(model.kind(), QStringLiteral("denied"));
    EXPECT_EQ(model.icon(), QStringLiteral("block"));
    EXPECT_EQ(model.maxWidth(), 460);
    EXPECT_EQ(model.titleLines(), 2);
    model.toggle();
    EXPECT_TRUE(model.open());
    EXPECT_EQ(model.maxWidth(), 620);
    EXPECT_EQ(model.titleLines(), 6);
    // Sent while the note is open: unreadable content hides it and empties the title.
    model.setContent(QStringLiteral("garbage"));
    EXPECT_FALSE(model.shown());
    EXPECT_EQ(model.title(), QString());
    // One signal for each of the three calls so far, two setContent() and one toggle(), however
    // many properties each of them changed.
    EXPECT_EQ(changed.count(), 3);
    struct Icon {
        const char* fields;
        const char* icon;
    } const icons[] = {{R"("ok":true)", "check"},
                       {R"("ok":false)", "error"},
                       {R"("result":"The tool was not called because of its inputs")", "info"}};
    // The same model takes readable notes again after the garbage. The last one has no "ok", yet
    // its phrase is tested first, so it gets the info icon and not the error one.
    for (const Icon& c : icons) {
        model.setContent(shopNote(c.fields));
        EXPECT_EQ(model.icon(), QString::fromLatin1(c.icon)) << c.fields;
    }
}
