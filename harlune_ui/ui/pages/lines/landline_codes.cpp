/*
 * Turns phone numbers and forwarding choices into the text that the landline dialog shows, hands
 * to the phone and saves. A target number is first stripped to digits and plus signs, then put in
 * UK-dialled or international form, and only then set into a diversion code. The names are the
 * values that are stored and exchanged, the labels are the wording on screen. The functions work
 * from their arguments alone, so they can be called in any order.
 */
#include "harlune_ui/ui/pages/lines/landline_codes.h"

#include "platform/json/json_fields.h"

#include <QRegularExpression>

namespace harlune::ui {

namespace {

namespace fields = platform::fields;

QString dialable(const QString& number) {
    QString kept;
    for (const QChar c : number)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+'))
            kept.append(c);
    return kept;
}

// Letters stay in, unlike in dialable(), so a text that is not a number is still recognised as
// such.
QString withoutSeparators(QString number) {
    static const QRegularExpression separators(QStringLiteral("[ \\-()\\[\\]]"));
    return number.remove(separators);
}

} // namespace

QString forwardFromName(ForwardFrom from) {
    return from == ForwardFrom::landline ? QStringLiteral("landline") : QStringLiteral("mobile");
}

QString forwardFromLabel(ForwardFrom from) {
    return from == ForwardFrom::landline ? QStringLiteral("Landline") : QStringLiteral("Mobile");
}

QString forwardWhenName(ForwardWhen when) {
    return when == ForwardWhen::missed ? QStringLiteral("missed") : QStringLiteral("always");
}

QString forwardWhenLabel(ForwardWhen when) {
    return when == ForwardWhen::missed ? QStringLiteral("When I miss a call") : QStringLiteral("Always");
}

// +44 is tested before the bare plus, which would otherwise turn it into an international call:
// "+44 7700 900123" gives "07700900123", while "+33 1 23 45 67 89" gives "0033123456789".
QString localNumber(const QString& number) {
    const QString n = dialable(number);
    if (n.startsWith(QLatin1String("+44")))
        return QLatin1Char('0') + n.mid(3);
    if (n.startsWith(QLatin1String("0044")))
        return QLatin1Char('0') + n.mid(4);
    if (n.startsWith(QLatin1Char('+')))
        return QStringLiteral("00") + n.mid(1);
    return n;
}

QString internationalNumber(const QString& number) {
    const QString n = dialable(number);
    if (n.startsWith(QLatin1Char('+')))
        return n;
    // The longer prefix goes first: "0044 7700 900123" becomes "+447700900123", where the
    // single-zero rule below would give "+440447700900123".
    if (n.startsWith(QLatin1String("00")))
        return QLatin1Char('+') + n.mid(2);
    if (n.startsWith(QLatin1Char('0')))
        return QStringLiteral("+44") + n.mid(1);
    return n;
}

QString formatUkNumber(const QString& number) {
    // Exactly ten digits must follow the prefix; other lengths and other countries come back as
    // typed, only trimmed.
    static const QRegularExpression uk(QStringLiteral("^(?:\\+44|0)(\\d{10})$"));
    const QString cleaned = withoutSeparators(number);
    const QRegularExpressionMatch match = uk.match(cleaned);
    if (!match.hasMatch())
        return number.trimmed();
    const QString d = match.captured(1);
    // Numbers starting with 2 are grouped 2-4-4, the rest 4-6: "02079460000" reads "020 7946 0000"
    // and "07700900123" reads "07700 900123".
    const QString grouped = d.startsWith(QLatin1Char('2'))
                                ? d.left(2) + QLatin1Char(' ') + d.mid(2, 4) + QLatin1Char(' ') + d.mid(6)
                                : d.left(4) + QLatin1Char(' ') + d.mid(4);
    return cleaned.startsWith(QLatin1Char('+')) ? QStringLiteral("+44 ") + grouped
                                                : QLatin1Char('0') + grouped;
}

// A landline takes the local form, a mobile the international one. Missed calls on a landline take
// two separate codes: for +447700900123 they are "*61*07700900123#" and "*67*07700900123#".
QStringList forwardOnCodes(ForwardFrom from, ForwardWhen when, const QString& target) {
    if (from == ForwardFrom::landline) {
        const QString local = localNumber(target);
        if (when == ForwardWhen::missed)
            return {QStringLiteral("*61*") + local + QLatin1Char('#'),
                    QStringLiteral("*67*") + local + QLatin1Char('#')};
        return {QStringLiteral("*21*") + local + QLatin1Char('#')};
    }
    const QString intl = internationalNumber(target);
    if (when == ForwardWhen::missed)
        return {QStringLiteral("**004*") + intl + QStringLiteral("*11#")};
    return {QStringLiteral("**21*") + intl + QStringLiteral("*11#")};
}

// On a mobile one code serves both timings, so `when` matters only for a landline.
QStringList forwardOffCodes(ForwardFrom from, ForwardWhen when) {
    if (from == ForwardFrom::mobile)
        return {QStringLiteral("##002#")};
    if (when == ForwardWhen::missed)
        return {QStringLiteral("#61#"), QStringLiteral("#67#")};
    return {QStringLiteral("#21#")};
}

QList<Json> forwardTargets(const QList<Json>& lines) {
    QList<Json> targets;
    for (const Json& line : lines)
        if (line.is_object() && !fields::trimmed(fields::textForm(fields::member(line, "number"))).isEmpty())
            targets.append(line);
    return targets;
}

QString forwardTargetName(const Json& line) {
    const QString number = fields::textForm(fields::member(line, "number"));
    const QString formatted = formatUkNumber(number);
    const QString label = fields::trimmed(fields::textForm(fields::member(line, "label")));
    // A label that merely repeats the number with other separators, such as "07700 900123" for
    // "07700900123", is left out.
    if (label.isEmpty() || withoutSeparators(label) == withoutSeparators(number))
        return formatted;
    return label + QStringLiteral(" · ") + formatted;
}

} // namespace harlune::ui
