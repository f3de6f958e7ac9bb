/*
 * Turns stored automation and contact rows into what the pages show, and form answers into what
 * the tables store. Steps make a round trip as a JSON array in text form: storedSteps writes it
 * and automationLines reads it back. The cell readers accept a row of any shape and fall back to
 * an empty text or zero. Nothing here touches the database.
 */
#include "harlune_ui/ui/pages/admin/records_logic.h"

#include "harlune_ui/ui/shared/shown_text.h"

namespace harlune::ui {

QStringList automationTriggers() {
    return {QStringLiteral("Every day at 08:00"), QStringLiteral("Every weekday at 17:00"),
            QStringLiteral("After every call"),
            QStringLiteral("After a call ends with \u201cMessage taken\u201d")};
}

QList<StepLine> automationLines(const Json& row) {
    QList<StepLine> lines{
        {QStringLiteral("Starts"), QStringLiteral("blue"), shownCell(row, "trigger"), false}};
    // The column holds text that itself contains JSON, so it is parsed here. Text that does not
    // parse and JSON of another kind, such as an object, both end in the single notice line. An
    // empty array passes and leaves only the "Starts" line.
    const std::optional<Json> steps = platform::parseJson(platform::stringOf(row.value("steps", Json())));
    if (!steps || !steps->is_array()) {
        lines.append({QStringLiteral("Then"), QStringLiteral("neutral"),
                      QStringLiteral("These steps can\u2019t be read."), true});
        return lines;
    }
    for (const Json& step : *steps) {
        if (!step.is_string())
            continue;
        const QString text = platform::toQString(step.get<std::string>());
        // The match is case-sensitive and made on the stored text before shownText changes it:
        // "Repeat until done" becomes a "Loop" line, "repeat until done" a "Then" line. Only loop
        // lines are set flush left; the steps after them are indented.
        if (text.startsWith(QLatin1String("For each")) || text.startsWith(QLatin1String("Repeat")))
            lines.append({QStringLiteral("Loop"), QStringLiteral("amber"), shownText(text), false});
        else
            lines.append({QStringLiteral("Then"), QStringLiteral("neutral"), shownText(text), true});
    }
    return lines;
}

// Trimming only decides whether a line counts and does not alter it: "Call back", an empty line
// and "  Send text" are stored as two entries, the second with its leading blanks. An answer of
// blanks alone gives an empty array.
QString storedSteps(const QString& answer) {
    Json list = Json::array();
    for (const QString& line : answer.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty())
            list.push_back(platform::toStdString(line));
    }
    return platform::dumpJsonQ(list);
}

QList<FormSpec> automationForm() {
    QList<QPair<QString, QString>> triggers;
    // Value and label are the same sentence, so a page can show the stored trigger without a
    // lookup. Rewording a trigger therefore leaves existing rows with the old wording.
    for (const QString& trigger : automationTriggers())
        triggers.append({trigger, trigger});
    return {
        FormSpec{.key = QStringLiteral("name"), .label = QStringLiteral("Name")},
        FormSpec{.key = QStringLiteral("trigger"), .label = QStringLiteral("Starts"), .options = triggers},
        FormSpec{.key = QStringLiteral("steps"),
                 .label = QStringLiteral("Steps"),
                 .lines = 4,
                 .help = QStringLiteral("One step per line. Start a line with \u201cFor each\u201d or "
                                        "\u201cRepeat until\u201d for loops.")},
    };
}

QList<FormSpec> contactForm() {
    return {
        FormSpec{.key = QStringLiteral("name"), .label = QStringLiteral("Name")},
        FormSpec{.key = QStringLiteral("number"), .label = QStringLiteral("Phone number")},
        FormSpec{.key = QStringLiteral("rule"),
                 .label = QStringLiteral("When they call"),
                 .initial = QStringLiteral("ai"),
                 .options = contactRules()},
    };
}

// Tests for emptiness alone and leaves trimming to AskForm::answers. A key that is absent from the
// map reads as an empty string, so it is refused as well.
std::optional<QString> automationRefusal(const FormAnswers& answers) {
    if (answers.value(QStringLiteral("name")).isEmpty() || answers.value(QStringLiteral("steps")).isEmpty())
        return QStringLiteral("Add a name and at least one step.");
    return std::nullopt;
}

std::optional<QString> contactRefusal(const FormAnswers& answers) {
    if (answers.value(QStringLiteral("name")).isEmpty() || answers.value(QStringLiteral("number")).isEmpty())
        return QStringLiteral("Add a name and number.");
    return std::nullopt;
}

Json automationRow(const FormAnswers& answers) {
    // The steps go in as JSON text, not as a nested array, to match the parsing in
    // automationLines.
    return Json{{"name", platform::toStdString(answers.value(QStringLiteral("name")))},
                {"trigger", platform::toStdString(answers.value(QStringLiteral("trigger")))},
                {"steps", platform::toStdString(storedSteps(answers.value(QStringLiteral("steps"))))},
                {"enabled", 0}};
}

QList<QPair<QString, QString>> contactRules() {
    return {{QStringLiteral("ai"), QStringLiteral("AI answers")},
            {QStringLiteral("vip"), QStringLiteral("VIP \u00b7 ring me first")},
            {QStringLiteral("message"), QStringLiteral("Take a message")},
            {QStringLiteral("block"), QStringLiteral("Block")}};
}

QVariantMap ruleLook(const QString& rule) {
    // The tones are keyed by the values of contactRules, so a rule added there needs an entry here
    // too; without one its pill gets an empty tone.
    static const QMap<QString, QString> tones{{QStringLiteral("ai"), QStringLiteral("green")},
                                              {QStringLiteral("vip"), QStringLiteral("amber")},
                                              {QStringLiteral("message"), QStringLiteral("green")},
                                              {QStringLiteral("block"), QStringLiteral("red")}};
    for (const auto& [value, label] : contactRules()) {
        if (value == rule)
            return {{QStringLiteral("label"), label}, {QStringLiteral("tone"), tones.value(value)}};
    }
    return {{QStringLiteral("label"), QString()}, {QStringLiteral("tone"), QStringLiteral("green")}};
}

QString removedLine(const QString& kind, const QString& name) {
    return QStringLiteral("Removed ") + kind + QLatin1Char(' ') + name;
}

QString shownCell(const Json& row, const char* column) {
    if (!row.is_object())
        return {};
    const auto found = row.find(column);
    // The type is checked before the read, because get<std::string>() throws on a number or null.
    if (found == row.end() || !found->is_string())
        return {};
    return shownText(platform::toQString(found->get<std::string>()));
}

// Reads a column as a whole number: 4 gives 4, and 4.9 is cut toward zero to 4. A missing column,
// a null, a boolean or a text such as "4" gives 0, so callers cannot tell a stored 0 from an
// absent value.
qint64 cellNumber(const Json& row, const char* column) {
    if (!row.is_object())
        return 0;
    const auto found = row.find(column);
    if (found == row.end())
        return 0;
    if (found->is_number_integer())
        return found->get<qint64>();
    if (found->is_number_float())
        return static_cast<qint64>(found->get<double>());
    return 0;
}

} // namespace harlune::ui
