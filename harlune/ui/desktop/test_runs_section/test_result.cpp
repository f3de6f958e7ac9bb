/*
 * Converts the JSON record of one scenario result into the finished texts and lists of the details
 * dialog. resultDetails() reads the title, verdict and failures and has callView() build each
 * entry of "calls", which is either a phone call or a website form step; toVariant() then repacks
 * the structure for QML. Values are checked for their type before they are used as numbers, lists
 * or booleans, so an odd record gives dashes and empty parts instead of an exception.
 */
#include "harlune/ui/desktop/test_runs_section/test_result.h"

#include "harlune/ui/desktop/test_runs_section/turn_bubble.h"
#include "harlune_ui/ui/shared/shown_text.h"
#include "platform/json/json_fields.h"

#include <QStringList>

#include <optional>

namespace harlune::desk {

namespace {

// Saved data and website bodies can be whole pages; beyond this they are cut so the dialog stays responsive.
constexpr qsizetype kLongestBlock = 20000;

QString text(const Json& record, const char* key) {
    return platform::stringOf(platform::fields::member(record, key));
}

// A plain count of seconds as the runner wrote it; "–" when it isn't a number.
QString numberText(const Json& value) {
    // The number keeps its JSON form: 12 gives "12" and 12.5 gives "12.5", while the string "12"
    // gives the dash.
    return value.is_number() ? platform::dumpJsonQ(value) : QStringLiteral("–");
}

QStringList strings(const Json& list) {
    QStringList out;
    if (!list.is_array())
        return out;
    // Skipping other types shifts the positions, which is harmless for these lists; turnsOf()
    // needs the original indexes and so loops by itself.
    for (const Json& item : list)
        if (item.is_string())
            out << platform::stringOf(item);
    return out;
}

QString aiAnswersText(const Json& speed) {
    if (!speed.is_object())
        return {};
    return QStringLiteral(
               "AI answers: %1 on average, slowest %2 · first words after %3 on average, at worst %4")
        .arg(secondsText(platform::fields::member(speed, "avg")),
             secondsText(platform::fields::member(speed, "max")),
             secondsText(platform::fields::member(speed, "first_avg")),
             secondsText(platform::fields::member(speed, "first_max")));
}

QString headingOf(const Json& call, int number, bool isCall) {
    // `number` counts calls and form steps together: a call, a form and a call are headed "Call
    // 1", "Step 2" and "Call 3".
    if (isCall) {
        const Json& from = platform::fields::member(call, "from");
        const Json& seconds = platform::fields::member(call, "seconds");
        // Without "from" the caller is "A" and without "seconds" the length is 0, while a length
        // of the wrong type shows the dash. From "B" with 41 seconds as the second entry reads
        // "Call 2 · from caller B · 41s".
        return QStringLiteral("Call %1 · from caller %2 · %3s")
            .arg(QString::number(number), from.is_null() ? QStringLiteral("A") : platform::stringOf(from),
                 seconds.is_null() ? QStringLiteral("0") : numberText(seconds));
    }
    const Json& code = platform::fields::member(call, "code");
    // The status may be a number such as 200 or a text.
    const QString status = code.is_number() ? platform::dumpJsonQ(code) : platform::stringOf(code);
    // The three-argument arg() replaces the markers in one pass, so a form name that contains "%3"
    // stays as it is; chained calls would put the status into it.
    return QStringLiteral("Step %1 · website form \"%2\" → %3")
        .arg(QString::number(number), harlune::ui::shownText(text(call, "web"), 200),
             harlune::ui::shownText(status, 200));
}

QVariantList turnsOf(const Json& call) {
    QVariantList out;
    const Json& turns = platform::fields::member(call, "turns");
    const Json& times = platform::fields::member(call, "times");
    if (!turns.is_array())
        return out;
    // The index ties a turn to its timing, so skipped turns must still count. From "AI: Hi", "AI:"
    // and "CALLER: Yes" come two entries with the indexes 0 and 2, and the last one takes
    // times[2].
    for (size_t i = 0; i < turns.size(); ++i) {
        if (!turns[i].is_string())
            continue;
        const QString turn = platform::stringOf(turns[i]);
        // An empty assistant turn is the runner's placeholder for silence; the indexes still count it.
        if (turn.trimmed() == u"AI:")
            continue;
        std::optional<Json> timing;
        // "times" may be shorter than "turns" or hold nulls; such turns go out without timing.
        if (times.is_array() && i < times.size() && times[i].is_object())
            timing = times[i];
        out << QVariantMap{{QStringLiteral("index"), int(i)},
                           {QStringLiteral("turn"), turn},
                           {QStringLiteral("timing"), timing ? platform::toVariant(*timing) : QVariant()},
                           {QStringLiteral("parts"), turnBubbleParts(turn, timing)}};
    }
    return out;
}

CallView callView(const Json& call, int number, bool several) {
    CallView view;
    // The presence of "turns" decides, whatever its type: a call whose "turns" is no array is
    // still a call, with no turns to show.
    const bool isCall = call.is_object() && call.contains("turns");
    // A lone call needs no heading to tell it apart, but a form step has one even alone, because
    // it carries the form's name and status.
    if (several || !isCall)
        view.heading = headingOf(call, number, isCall);
    view.aiAnswers = aiAnswersText(platform::fields::member(call, "ai_ms"));
    view.turns = turnsOf(call);
    const QStringList passedTo = strings(platform::fields::member(call, "passed_to"));
    if (!passedTo.isEmpty())
        view.passedTo = QStringLiteral("Passed the call to: ") +
                        harlune::ui::shownText(passedTo.join(QStringLiteral(", ")), 600);
    // The error mark is looked for in the full line, so cutting the text at 2000 cannot hide it.
    for (const QString& line : strings(platform::fields::member(call, "tools")))
        view.tools.append({harlune::ui::shownText(line, 2000), line.contains(QStringLiteral("→ ERROR"))});
    const Json& saved = platform::fields::member(call, "saved");
    // The replace handler puts a substitute character in place of invalid UTF-8, where the default
    // one would throw and lose the whole result. An empty object is not null and shows as "{}".
    if (!saved.is_null())
        view.saved = harlune::ui::shownText(
            platform::toQString(saved.dump(2, ' ', false, Json::error_handler_t::replace)), kLongestBlock);
    if (!isCall)
        view.body = harlune::ui::shownText(text(call, "body"), kLongestBlock);
    return view;
}

// The QML finds these values by key, so renaming one here goes unnoticed by the compiler.
QVariantMap callVariant(const CallView& call) {
    QVariantList tools;
    for (const ToolLine& line : call.tools)
        tools << QVariantMap{{QStringLiteral("text"), line.text}, {QStringLiteral("error"), line.error}};
    return {{QStringLiteral("heading"), call.heading}, {QStringLiteral("aiAnswers"), call.aiAnswers},
            {QStringLiteral("turns"), call.turns},     {QStringLiteral("passedTo"), call.passedTo},
            {QStringLiteral("tools"), tools},          {QStringLiteral("saved"), call.saved},
            {QStringLiteral("body"), call.body}};
}

} // namespace

ResultDetails resultDetails(const Json& result) {
    ResultDetails details;
    details.title = harlune::ui::shownText(text(result, "app") + QStringLiteral(" · ") +
                                               intentText(platform::fields::member(result, "intent")),
                                           300);
    const Json& pass = platform::fields::member(result, "pass");
    // A missing verdict or the string "true" counts as not passed. The type is tested first
    // because get<bool>() throws on other types.
    details.passed = pass.is_boolean() && pass.get<bool>();
    QString style = text(result, "style");
    // The style "in_a_hurry" reads "in a hurry" in the meta line.
    style.replace(u'_', u' ');
    details.meta = harlune::ui::shownText(QStringLiteral("%1 · agents: %2 · caller: %3 · %4s")
                                              .arg(text(result, "id"), text(result, "setup"), style,
                                                   numberText(platform::fields::member(result, "seconds"))),
                                          600);
    for (const QString& failure : strings(platform::fields::member(result, "failures")))
        details.failures << QStringLiteral("• ") + harlune::ui::shownText(failure, 2000);
    const Json& calls = platform::fields::member(result, "calls");
    if (calls.is_array()) {
        // Counts all entries, of whichever kind, so one call beside one form step gets a heading
        // too.
        const bool several = calls.size() > 1;
        for (size_t i = 0; i < calls.size(); ++i)
            details.calls.append(callView(calls[i], int(i) + 1, several));
    }
    return details;
}

// The calls are repacked one by one, as QML cannot read the plain CallView structs. The failures
// need no such step, being a list of strings already.
QVariantMap ResultDetails::toVariant() const {
    QVariantList callList;
    for (const CallView& call : calls)
        callList << callVariant(call);
    return {{QStringLiteral("title"), title},
            {QStringLiteral("passed"), passed},
            {QStringLiteral("meta"), meta},
            {QStringLiteral("failures"), failures},
            {QStringLiteral("calls"), callList}};
}

} // namespace harlune::desk
