#include "harlune_ui/ui/pages/calls/calls_logic.h"

#include "harlune_ui/ui/pages/calls/when_text.h"
#include "harlune_ui/ui/shared/shown_text.h"

namespace harlune::ui {

namespace {

// What one spoken turn or one request summary may show: far above any real one, low enough that a runaway
// value costs no layout time.
constexpr qsizetype longestText = 20'000;

const Json* columnOf(const Json& row, const char* column) {
    if (!row.is_object())
        return nullptr;
    const auto found = row.find(column);
    return found == row.end() || found->is_null() ? nullptr : &*found;
}

// A stored time as whenText gives it; empty when the column holds no number.
QString timeText(const Json& row, const char* column, const QDateTime& now) {
    const Json* value = columnOf(row, column);
    if (!value || !value->is_number())
        return {};
    const double ms = value->get<double>();
    if (!(ms >= -8.64e15 && ms <= 8.64e15))
        return {};
    return whenText(static_cast<qint64>(ms), now);
}

// A value of a turn in its text form.
QString turnValueText(const Json& value) {
    if (value.is_string())
        return shownText(platform::toQString(value.get<std::string>()), longestText);
    if (value.is_null())
        return QStringLiteral("null");
    return shownText(platform::dumpJsonQ(value), longestText);
}

Turn turnOf(const QString& who, QString text) {
    Turn turn;
    turn.who = who == QLatin1String("ai") || who == QLatin1String("note") ? who : QStringLiteral("caller");
    turn.label = turn.who == QLatin1String("ai")     ? QStringLiteral("AI")
                 : turn.who == QLatin1String("note") ? QStringLiteral("Note")
                                                     : QStringLiteral("Caller");
    turn.text = std::move(text);
    return turn;
}

} // namespace

QString columnValue(const Json& row, const char* column) {
    const Json* value = columnOf(row, column);
    if (!value)
        return {};
    return value->is_string() ? platform::toQString(value->get<std::string>()) : platform::dumpJsonQ(*value);
}

QString columnText(const Json& row, const char* column) {
    return shownText(columnValue(row, column));
}

QVariantMap callTile(const Json& row, bool last, const QDateTime& now) {
    const QString direction = columnValue(row, "direction");
    const QString outcome = columnText(row, "outcome");
    QString title = columnText(row, "name");
    if (title.isEmpty())
        title = columnText(row, "number");
    if (title.isEmpty())
        title = QStringLiteral("Unknown");
    const QString tone = outcome == QLatin1String("Blocked")    ? QStringLiteral("red")
                         : outcome == QLatin1String("Screened") ? QStringLiteral("amber")
                         : outcome == QLatin1String("Test")     ? QStringLiteral("blue")
                                                                : QStringLiteral("green");
    const QString icon = direction == QLatin1String("outgoing") ? QStringLiteral("phone_forwarded")
                         : direction == QLatin1String("test")   ? QStringLiteral("mic")
                                                                : QStringLiteral("call");
    const Json* id = columnOf(row, "id");
    return {{QStringLiteral("id"), id ? platform::toVariant(*id) : QVariant()},
            {QStringLiteral("icon"), icon},
            {QStringLiteral("title"), title},
            {QStringLiteral("subtitle"), columnText(row, "summary")},
            {QStringLiteral("outcome"), outcome},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("when"), timeText(row, "started_at", now)},
            {QStringLiteral("noDivider"), last}};
}

QString callsHeading(qsizetype count) {
    return QStringLiteral("%1 call%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QList<Turn> transcriptTurns(const Json& row) {
    const QString raw = columnValue(row, "transcript");
    if (raw.trimmed().isEmpty())
        return {};
    const std::optional<Json> parsed = platform::parseJson(raw);
    bool listOfObjects = parsed && parsed->is_array();
    if (listOfObjects)
        for (const Json& item : *parsed)
            listOfObjects = listOfObjects && item.is_object();
    if (!listOfObjects)
        return {turnOf(QStringLiteral("note"), shownText(raw, longestText))};
    QList<Turn> turns;
    turns.reserve(static_cast<qsizetype>(parsed->size()));
    for (const Json& item : *parsed) {
        const auto who = item.find("who");
        const auto text = item.find("text");
        Turn turn = turnOf(
            who != item.end() && who->is_string() ? platform::toQString(who->get<std::string>()) : QString(),
            text != item.end() ? turnValueText(*text) : QString());
        const auto at = item.find("at");
        if (at != item.end() && !at->is_null())
            turn.at = shownText(turnValueText(*at));
        const auto ms = item.find("ms");
        if (ms != item.end() && ms->is_number())
            turn.took = QString::number(ms->get<double>() / 1000.0, 'f', 1) + QStringLiteral(" s");
        turns.append(std::move(turn));
    }
    return turns;
}

QString conversationText(const QList<Turn>& turns) {
    QStringList lines;
    lines.reserve(turns.size());
    for (const Turn& turn : turns)
        lines.append(turn.label + QStringLiteral(": ") + turn.text);
    return lines.join(QLatin1Char('\n'));
}

QString detailTitle(const Json& row) {
    return columnOf(row, "name") ? columnText(row, "name") : QStringLiteral("Call");
}

QString detailMeta(const Json& row, const QDateTime& now) {
    return columnText(row, "line") + QStringLiteral(" · ") + timeText(row, "started_at", now);
}

QString requestsHeading(const QList<Json>& rows) {
    if (rows.isEmpty())
        return {};
    qsizetype fresh = 0;
    for (const Json& row : rows)
        fresh += columnValue(row, "status") == QLatin1String("new") ? 1 : 0;
    QString heading = QStringLiteral("Messages, bookings and orders");
    if (fresh > 0)
        heading += QStringLiteral(" · %1 new").arg(fresh);
    return heading;
}

QVariantMap requestTile(const Json& row, bool last, const QDateTime& now) {
    const QString kind = columnValue(row, "kind");
    const bool booking = kind == QLatin1String("booking");
    const bool order = kind == QLatin1String("order");
    QString name = columnText(row, "name");
    if (name.isEmpty())
        name = QStringLiteral("Caller");
    QString agent = columnText(row, "agent");
    if (agent.isEmpty())
        agent = QStringLiteral("Duz");
    QString subtitle = (booking ? QStringLiteral("Booking")
                        : order ? QStringLiteral("Order")
                                : QStringLiteral("Message")) +
                       QStringLiteral(" · ") + name;
    const QString phone = columnText(row, "phone");
    if (!phone.isEmpty())
        subtitle += QStringLiteral(" · ") + phone;
    subtitle +=
        QStringLiteral(" · taken by ") + agent + QStringLiteral(" · ") + timeText(row, "created_at", now);
    const Json* id = columnOf(row, "id");
    const Json* summary = columnOf(row, "summary");
    return {{QStringLiteral("id"), id ? platform::toVariant(*id) : QVariant()},
            {QStringLiteral("icon"), booking ? QStringLiteral("event")
                                     : order ? QStringLiteral("receipt_long")
                                             : QStringLiteral("edit_note")},
            {QStringLiteral("title"), summary ? shownText(turnValueText(*summary)) : QString()},
            {QStringLiteral("summary"), summary ? turnValueText(*summary) : QString()},
            {QStringLiteral("subtitle"), subtitle},
            {QStringLiteral("isNew"), columnValue(row, "status") == QLatin1String("new")},
            {QStringLiteral("noDivider"), last}};
}

QVariantList filterItems() {
    const auto item = [](const char* value, const char* label) {
        return QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                           {QStringLiteral("label"), QString::fromLatin1(label)}};
    };
    return {item("all", "All"), item("incoming", "Incoming"), item("outgoing", "Made by AI"),
            item("test", "Tests")};
}

bool isCallsFilter(const QString& value) {
    return value == QLatin1String("all") || value == QLatin1String("incoming") ||
           value == QLatin1String("outgoing") || value == QLatin1String("test");
}

} // namespace harlune::ui
