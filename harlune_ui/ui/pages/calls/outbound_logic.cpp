/*
 * Converts between outside data and the texts the outbound calls page shows or stores, keeping no
 * state between calls. draftFromAnswer reads a chat reply into form fields through jsonText, and
 * goalText folds the extra fields into the one goal that is stored. taskLook turns a queue row
 * into display texts, which TaskLook::toMap hands to QML under fixed keys.
 */
#include "harlune_ui/ui/pages/calls/outbound_logic.h"

#include "harlune_ui/ui/pages/calls/outbound_words.h"

#include <QRegularExpression>

namespace harlune::ui {

namespace {

// Only plain scalar kinds become text. A list, map or byte array in a column gives an empty string
// instead of a conversion nobody meant to show.
QString textOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toString();
    default:
        return QString();
    }
}

// Outside text inside a line of ours: a direction control in it cannot reorder what follows.
QString isolated(const QString& text) {
    // U+2068 opens an isolate whose direction comes from the text's own first strong letter, and
    // U+2069 closes it.
    return QChar(0x2068) + text + QChar(0x2069);
}

// Enough for any row; a huge value would only cost layout time before it is elided.
QString clipped(const QString& text) {
    constexpr int kMost = 400;
    // A text of 400 characters stays whole; one of 401 becomes its first 400 plus an ellipsis.
    return text.size() <= kMost ? text : text.left(kMost) + QChar(0x2026);
}

QString firstLine(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Section 0 is what stands before the first break: "Book a table\nfor two" gives "Book a
    // table", and a text that starts with a break gives an empty line.
    return text.section(lineBreak, 0, 0);
}

struct StatusLook {
    const char* status;
    QString pill;
    const char* tone;
    QString callLabel;
};

} // namespace

QString jsonText(const Json& object, const char* key) {
    if (!object.is_object())
        return QString();
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return QString();
    if (found->is_string())
        return QString::fromStdString(found->get<std::string>());
    // A model may answer with a bare number: {"number": 5551234} still fills the field with
    // "5551234".
    return QString::fromStdString(found->dump());
}

std::optional<CallDraft> draftFromAnswer(const QString& answer, const QString& ask) {
    // The match is greedy and [\s\S] also crosses line breaks, so prose or a code fence around the
    // object is dropped. Two separate objects in one answer are taken as a single span, which does
    // not parse, and the result is nullopt.
    static const QRegularExpression object(QStringLiteral("\\{[\\s\\S]*\\}"));
    const QRegularExpressionMatch match = object.match(answer);
    if (!match.hasMatch())
        return std::nullopt;
    // With exceptions off, broken JSON comes back as a discarded value, which fails the
    // is_object() test below.
    const Json decoded = Json::parse(match.captured(0).toStdString(), nullptr, /*allow_exceptions=*/false);
    if (!decoded.is_object())
        return std::nullopt;
    CallDraft draft;
    draft.who = jsonText(decoded, "to");
    draft.number = jsonText(decoded, "number");
    // A goal the model left out, or left null, is the request itself.
    const auto goal = decoded.find("goal");
    // Only an absent or null goal falls back to the request; an empty string from the model stays
    // empty.
    draft.goal = goal == decoded.end() || goal->is_null() ? ask : jsonText(decoded, "goal");
    return draft;
}

// With goal "Book a table", mustFind "the price" and an empty mayShare, the result has two lines:
// the goal, then the findOut label followed by "the price".
QString goalText(const QString& goal, const QString& mustFind, const QString& mayShare) {
    QString text = goal;
    if (!mustFind.isEmpty())
        text += QLatin1Char('\n') + outbound_words::findOut + mustFind;
    if (!mayShare.isEmpty())
        text += QLatin1Char('\n') + outbound_words::allowedToShare + mayShare;
    return text;
}

QString placeableLinesWhere() {
    // The engine dials only from these; a line of any other provider cannot place the call.
    return QStringLiteral("provider IN ('twilio', 'sip', 'fxo')");
}

QVariantMap TaskLook::toMap() const {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("title"), title},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("result"), result},
            {QStringLiteral("failed"), failed},
            // A failure's message is red in either appearance.
            {QStringLiteral("resultColor"), failed ? QStringLiteral("#e5484d") : QString()},
            {QStringLiteral("pill"), pill},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("callLabel"), callLabel}};
}

TaskLook taskLook(const QVariantMap& row) {
    static const StatusLook looks[] = {
        {"calling", QStringLiteral("Calling…"), "amber", QString()},
        {"done", QStringLiteral("Done"), "green", QStringLiteral("Call again")},
        {"no_answer", QStringLiteral("No answer"), "neutral", QStringLiteral("Try again")},
        {"failed", QStringLiteral("Didn’t go through"), "red", QStringLiteral("Try again")},
        {"queued", QStringLiteral("Waiting"), "neutral", QStringLiteral("Call now")},
    };
    static const StatusLook other{"", QStringLiteral("Saved"), "neutral", QStringLiteral("Call now")};

    TaskLook look;
    bool idOk = false;
    look.id = row.value(QStringLiteral("id")).toLongLong(&idOk);
    if (!idOk)
        look.id = 0;
    const QString name = clipped(textOf(row.value(QStringLiteral("to_name"))));
    const QString number = clipped(textOf(row.value(QStringLiteral("number"))));
    // A task without a name is titled by its number, which then also appears in the detail line.
    look.title = name.isEmpty() ? number : name;
    look.detail = isolated(number) + QStringLiteral(" · ") +
                  isolated(clipped(firstLine(textOf(row.value(QStringLiteral("goal"))))));
    look.result = clipped(textOf(row.value(QStringLiteral("result"))));
    const QString status = textOf(row.value(QStringLiteral("status")));
    look.failed = status == QLatin1String("failed");
    // Starting from the fallback keeps the pointer valid for any status. One that is not in the
    // table, such as "saved", shows as "Saved" with "Call now".
    const StatusLook* shown = &other;
    for (const StatusLook& candidate : looks)
        if (status == QLatin1String(candidate.status))
            shown = &candidate;
    look.pill = shown->pill;
    look.tone = QString::fromLatin1(shown->tone);
    look.callLabel = shown->callLabel;
    return look;
}

} // namespace harlune::ui
