/*
 * Checks the plain functions behind the outbound page, with no engine, database or window.
 * draftFromAnswer turns a model's answer into form fields, goalText joins the goal with its two
 * optional additions, and taskLook turns a stored row into the texts and colours of the queue.
 * Most checks are tables of cases whose name or status is printed on failure. taskRow() supplies a
 * complete row, so that a case changes just the value it is about.
 */
#include "harlune_ui/ui/pages/calls/outbound_logic.h"

#include <gtest/gtest.h>

namespace harlune::ui {
namespace {

// Serves as the fallback goal. It contains a name and a number, so a draft that wrongly took those
// from the request instead of the answer would differ from the expected one.
const QString kRequest = QStringLiteral("Call Riverside Dental on 020 7946 0011 and move my check-up");

// The text from the first brace to the last is parsed as one JSON object. That copes with words
// around it and with braces inside a value, as in "Sam {the plumber}". With two objects the
// stretch is {"to": "A"} or {"to": "B"}, which is not valid JSON, so there is no draft. A missing
// or null goal falls back to the request, while a missing name or number just stays empty.
TEST(OutboundDraft, TheAnswersObjectFillsTheForm) {
    const struct {
        const char* name;
        QString answer;
        std::optional<CallDraft> expected;
    } cases[] = {
        {"words around one object, empty number",
         QStringLiteral(
             "Sure! {\"to\": \"Riverside Dental\", \"number\": \"\", \"goal\": \"Move the check-up\"} "
             "Hope that helps."),
         CallDraft{QStringLiteral("Riverside Dental"), QString(), QStringLiteral("Move the check-up")}},
        {"over several lines with braces in a text",
         QStringLiteral("```json\n{\n \"to\": \"Sam {the plumber}\",\n \"number\": \"+44 20\",\n \"goal\": "
                        "\"Ask\"\n}\n```"),
         CallDraft{QStringLiteral("Sam {the plumber}"), QStringLiteral("+44 20"), QStringLiteral("Ask")}},
        {"no goal: the request is the goal", QStringLiteral("{\"to\": \"Sam\", \"number\": \"123\"}"),
         CallDraft{QStringLiteral("Sam"), QStringLiteral("123"), kRequest}},
        {"null and missing values are empty", QStringLiteral("{\"to\": null, \"goal\": \"Book\"}"),
         CallDraft{QString(), QString(), QStringLiteral("Book")}},
        {"a null goal: the request is the goal", QStringLiteral("{\"to\": \"Sam\", \"goal\": null}"),
         CallDraft{QStringLiteral("Sam"), QString(), kRequest}},
        {"other kinds show as their JSON text",
         QStringLiteral("{\"to\": 7, \"number\": 2079460011, \"goal\": true}"),
         CallDraft{QStringLiteral("7"), QStringLiteral("2079460011"), QStringLiteral("true")}},
        {"no object at all", QStringLiteral("I can’t help with that."), std::nullopt},
        {"not JSON between the braces", QStringLiteral("{to: Sam}"), std::nullopt},
        {"two objects run from the first brace to the last",
         QStringLiteral("{\"to\": \"A\"} or {\"to\": \"B\"}"), std::nullopt},
        {"an unclosed object", QStringLiteral("{\"to\": \"Sam\""), std::nullopt},
        {"empty answer", QString(), std::nullopt},
    };
    // Comparing optionals covers both outcomes: nullopt equals only nullopt, so a draft full of
    // empty texts would not pass for "no draft".
    for (const auto& c : cases)
        EXPECT_EQ(draftFromAnswer(c.answer, kRequest), c.expected) << c.name;
}

// Each addition gets its own line and label, and is left out entirely when empty, so no bare label
// appears. What to find out comes before what may be shared.
TEST(OutboundDraft, TheGoalCarriesWhatToFindOutAndShareOnlyWhenGiven) {
    const struct {
        QString mustFind;
        QString mayShare;
        QString expected;
    } cases[] = {
        {QString(), QString(), QStringLiteral("Move it")},
        {QStringLiteral("New time, any fee"), QString(),
         QStringLiteral("Move it\nFind out: New time, any fee")},
        {QString(), QStringLiteral("My name"), QStringLiteral("Move it\nAllowed to share: My name")},
        {QStringLiteral("Fee"), QStringLiteral("My name"),
         QStringLiteral("Move it\nFind out: Fee\nAllowed to share: My name")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(goalText(QStringLiteral("Move it"), c.mustFind, c.mayShare), c.expected);
}

// The defaults describe an ordinary task with id 7 and no result. Status, name and result are
// QVariants so that cases can pass null or a value of the wrong type.
QVariantMap taskRow(const QVariant& status, const QVariant& name = QStringLiteral("Sam"),
                    const QVariant& result = QVariant()) {
    return {{QStringLiteral("id"), 7},
            {QStringLiteral("to_name"), name},
            {QStringLiteral("number"), QStringLiteral("020 7946 1111")},
            {QStringLiteral("goal"), QStringLiteral("Confirm")},
            {QStringLiteral("status"), status},
            {QStringLiteral("result"), result}};
}

// Wraps the text in the Unicode characters U+2068 (first strong isolate) and U+2069 (pop
// directional isolate), which keep its writing direction from affecting the text around it.
QString isolated(const QString& text) {
    return QChar(0x2068) + text + QChar(0x2069);
}

// The status must match exactly: "Calling" with a capital, an unknown word, null and the number 12
// all end up as "Saved" with a "Call now" button. An empty callLabel means that no button is
// offered, which holds only while a call is running.
TEST(OutboundQueue, EachStateHasItsPillAndCallButton) {
    const struct {
        QVariant status;
        const char* pill;
        const char* tone;
        const char* callLabel;
    } cases[] = {
        {QStringLiteral("calling"), "Calling…", "amber", ""},
        {QStringLiteral("done"), "Done", "green", "Call again"},
        {QStringLiteral("no_answer"), "No answer", "neutral", "Try again"},
        {QStringLiteral("failed"), "Didn’t go through", "red", "Try again"},
        {QStringLiteral("queued"), "Waiting", "neutral", "Call now"},
        {QStringLiteral("saved"), "Saved", "neutral", "Call now"},
        {QStringLiteral("draft"), "Saved", "neutral", "Call now"},
        {QStringLiteral("Calling"), "Saved", "neutral", "Call now"},
        {QVariant(), "Saved", "neutral", "Call now"},
        {QVariant(12), "Saved", "neutral", "Call now"},
    };
    for (const auto& c : cases) {
        const TaskLook look = taskLook(taskRow(c.status));
        const std::string name = c.status.toString().toStdString();
        EXPECT_EQ(look.id, 7) << name;
        EXPECT_EQ(look.pill, QString::fromUtf8(c.pill)) << name;
        EXPECT_EQ(look.tone, QString::fromUtf8(c.tone)) << name;
        EXPECT_EQ(look.callLabel, QString::fromUtf8(c.callLabel)) << name;
    }
}

// Both tasks carry a result text, so the colour depends on the status and not on whether there is
// a result. An empty resultColor stands for no special colour.
TEST(OutboundQueue, OnlyAFailedTasksResultIsRed) {
    const TaskLook failed = taskLook(taskRow(QStringLiteral("failed"), QStringLiteral("Sam"),
                                             QStringLiteral("Calls are placed from the main computer.")));
    EXPECT_TRUE(failed.failed);
    EXPECT_EQ(failed.result, QStringLiteral("Calls are placed from the main computer."));
    EXPECT_EQ(failed.toMap().value(QStringLiteral("resultColor")).toString(), QStringLiteral("#e5484d"));
    const TaskLook done =
        taskLook(taskRow(QStringLiteral("done"), QStringLiteral("Sam"), QStringLiteral("Moved to Friday.")));
    EXPECT_FALSE(done.failed);
    EXPECT_EQ(done.result, QStringLiteral("Moved to Friday."));
    EXPECT_EQ(done.toMap().value(QStringLiteral("resultColor")).toString(), QString());
}

// The number steps in when the name is empty, null or of a kind that has no text form, such as a
// list. A plain number does convert, so 42 is shown as "42". Markup comes through unchanged,
// neither stripped nor escaped.
TEST(OutboundQueue, TheTitleIsTheNameElseTheNumber) {
    const struct {
        const char* name;
        QVariant toName;
        QString title;
    } cases[] = {
        {"a name", QStringLiteral("Riverside Dental"), QStringLiteral("Riverside Dental")},
        {"an empty name", QString(), QStringLiteral("020 7946 1111")},
        {"a null name", QVariant(), QStringLiteral("020 7946 1111")},
        {"a number for a name", QVariant(42), QStringLiteral("42")},
        {"a list for a name", QVariant(QVariantList{1, 2}), QStringLiteral("020 7946 1111")},
        {"markup stays text", QStringLiteral("<b>Bold</b> & co"), QStringLiteral("<b>Bold</b> & co")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(taskLook(taskRow(QStringLiteral("saved"), c.toName)).title, c.title) << c.name;
}

// The first line ends at the first line break, and a carriage return before it is dropped too. A
// goal that starts with a break therefore gives an empty text; the search does not go on to
// "later". Even then the separator and an empty pair of isolates remain.
TEST(OutboundQueue, TheDetailShowsTheNumberAndTheGoalsFirstLine) {
    const struct {
        const char* name;
        QVariant goal;
        QString firstLine;
    } cases[] = {
        {"one line", QStringLiteral("Confirm"), QStringLiteral("Confirm")},
        {"several lines", QStringLiteral("Move it\nFind out: Fee\nAllowed to share: My name"),
         QStringLiteral("Move it")},
        {"Windows line ends", QStringLiteral("Move it\r\nFind out: Fee"), QStringLiteral("Move it")},
        {"starts with a line break", QStringLiteral("\nlater"), QString()},
        {"null", QVariant(), QString()},
    };
    for (const auto& c : cases) {
        QVariantMap row = taskRow(QStringLiteral("saved"));
        // Replaces the goal that taskRow() set, since insert overwrites an existing key.
        row.insert(QStringLiteral("goal"), c.goal);
        EXPECT_EQ(taskLook(row).detail,
                  isolated(QStringLiteral("020 7946 1111")) + QStringLiteral(" · ") + isolated(c.firstLine))
            << c.name;
    }
}

// A row may hold text of any length and with any control characters. The number here opens with
// U+202E, the right-to-left override; the closing isolate after "0207" ends its effect, so the
// separator and the goal keep their own direction.
TEST(OutboundQueue, OutsideTextCannotTakeOverTheLineOrItsLength) {
    QVariantMap row = taskRow(QStringLiteral("failed"), QString(1000, QLatin1Char('N')), QString(5000, u'r'));
    // An override control left open in the number must end before the separator.
    row.insert(QStringLiteral("number"), QString(QChar(0x202E)) + QStringLiteral("0207"));
    row.insert(QStringLiteral("id"), QStringLiteral("not a number"));
    const TaskLook look = taskLook(row);
    // An id that cannot be read as a number becomes 0.
    EXPECT_EQ(look.id, 0);
    // At most 401 characters including the ellipsis U+2026 that marks the cut, so no more than 400
    // of the name's 1000 letters are shown. The result, 5000 letters long, has the same limit.
    EXPECT_LE(look.title.size(), 401);
    EXPECT_TRUE(look.title.endsWith(QChar(0x2026)));
    EXPECT_LE(look.result.size(), 401);
    EXPECT_TRUE(look.detail.startsWith(QString(QChar(0x2068)) + QChar(0x202E) + QStringLiteral("0207") +
                                       QChar(0x2069) + QStringLiteral(" · ")));
}

// With neither name nor number the title has nothing to fall back on and stays empty. A missing
// status is treated like an unknown one, hence "Saved".
TEST(OutboundQueue, AnEmptyRowShowsEmptyTexts) {
    const TaskLook look = taskLook(QVariantMap{});
    EXPECT_EQ(look.id, 0);
    EXPECT_EQ(look.title, QString());
    EXPECT_EQ(look.result, QString());
    EXPECT_EQ(look.pill, QStringLiteral("Saved"));
}

} // namespace
} // namespace harlune::ui
