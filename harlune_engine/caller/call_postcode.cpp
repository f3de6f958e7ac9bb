#include "harlune_engine/caller/call_postcode.h"

#include "harlune_engine/caller/caller_patterns.h"
#include "platform/text/ecma_text.h"

#include <QHash>

namespace harlune {

namespace {

const QHash<QString, QChar>& spokenSymbols() {
    static const QHash<QString, QChar> symbols{
        {"zero", u'0'},      {"oh", u'O'},  {"one", u'1'},   {"two", u'2'},   {"three", u'3'}, {"four", u'4'},
        {"five", u'5'},      {"six", u'6'}, {"seven", u'7'}, {"eight", u'8'}, {"nine", u'9'},  {"ay", u'A'},
        {"aye", u'A'},       {"bee", u'B'}, {"be", u'B'},    {"cee", u'C'},   {"see", u'C'},   {"dee", u'D'},
        {"ee", u'E'},        {"ef", u'F'},  {"gee", u'G'},   {"aitch", u'H'}, {"eye", u'I'},   {"jay", u'J'},
        {"kay", u'K'},       {"el", u'L'},  {"em", u'M'},    {"en", u'N'},    {"owe", u'O'},   {"pee", u'P'},
        {"cue", u'Q'},       {"ar", u'R'},  {"ess", u'S'},   {"tee", u'T'},   {"you", u'U'},   {"vee", u'V'},
        {"doubleyou", u'W'}, {"ex", u'X'},  {"why", u'Y'},   {"zed", u'Z'},   {"zee", u'Z'},
    };
    return symbols;
}

bool isDigitPlace(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'O' || c == u'I';
}

} // namespace

const QString CallPostcode::kRepeatPostcode =
    QStringLiteral("Ask the caller to repeat their full UK postcode, spelling the letters and digits if "
                   "needed. Nothing is saved. "
                   "Do not guess or move a digit across an incomplete postcode group.");

QString argumentText(const Json& value) {
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

QStringList CallPostcode::words(const QString& text) {
    return splitOn(Pat::postcodeSplit, text.toLower());
}

QString CallPostcode::compact(const QString& text) {
    QString joined;
    for (const QString& word : words(text)) {
        const auto symbol = spokenSymbols().constFind(word);
        joined += symbol != spokenSymbols().cend() ? QString(*symbol) : word.toUpper();
    }
    QString out;
    for (QChar c : joined)
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            out += c;
    return out;
}

std::optional<QString> CallPostcode::parse(const QString& text) {
    const QString trimmed = platform::ecma::trim(text);
    const QStringList list = words(trimmed);
    if (list.size() == 2 && list[0].size() >= 2 && has(Pat::postcodeLoneLetters, list[1]) &&
        !spokenSymbols().contains(list[1]))
        return std::nullopt;
    for (const QString& word : list)
        if (!spokenSymbols().contains(word) && !has(Pat::postcodeToken, word))
            return std::nullopt;
    QString code = compact(trimmed);
    const qsizetype n = code.size();
    if (n < 5 || n > 7)
        return std::nullopt;
    if (code == QStringLiteral("GIR0AA"))
        return QStringLiteral("GIR 0AA");
    for (qsizetype at : {isDigitPlace(code[1]) ? qsizetype(1) : qsizetype(2), n - 3}) {
        if (code[at] == u'O')
            code[at] = u'0';
        else if (code[at] == u'I')
            code[at] = u'1';
    }
    for (qsizetype at : {qsizetype(0), n - 2, n - 1}) {
        if (code[at] == u'0')
            code[at] = u'O';
        else if (code[at] == u'1')
            code[at] = u'I';
    }
    if (!has(Pat::postcodeFull, code))
        return std::nullopt;
    return code.left(n - 3) + u' ' + code.right(3);
}

QStringList CallPostcode::candidates(const QString& text) {
    const QStringList list = words(text);
    QStringList found;
    qsizetype start = 0;
    while (start < list.size()) {
        qsizetype best = 0;
        QString bestCode;
        for (qsizetype length = 1; length <= 9 && start + length <= list.size(); ++length) {
            if (const auto code = parse(list.mid(start, length).join(u' '))) {
                best = length;
                bestCode = *code;
            }
        }
        if (best > 0) {
            found.append(bestCode);
            start += best;
        } else {
            ++start;
        }
    }
    return found;
}

namespace {

enum class Heard { no, yes, undecided };

Heard heardIn(const QString& text, const QString& chosen) {
    const QStringList found = CallPostcode::candidates(text);
    if (has(Pat::postcodeNoDigit, text) || (found.isEmpty() && has(Pat::postcodeMention, text)))
        return Heard::no;
    if (found.isEmpty())
        return Heard::undecided;
    return found.last() == chosen ? Heard::yes : Heard::no;
}

} // namespace

std::pair<Json, std::optional<QString>>
CallPostcode::checkArgs(const Json& arguments, const QStringList& callerTexts, bool acceptsPostcode) {
    if (!arguments.is_object())
        return {arguments, std::nullopt};
    QStringList postcodeKeys;
    QStringList addressParts;
    for (const auto& [key, value] : arguments.items()) {
        const QString name = QString::fromStdString(key);
        if (has(Pat::postcodeArgName, name))
            postcodeKeys.append(name);
        if (name.contains(QStringLiteral("address"), Qt::CaseInsensitive))
            addressParts.append(value.is_null() ? QString() : argumentText(value));
    }
    const QString address = platform::ecma::trim(addressParts.join(u' '));
    const auto valueText = [&arguments](const char* key) {
        return arguments.contains(key) ? argumentText(arguments[key]) : QStringLiteral("null");
    };
    const QString kind = arguments.contains("type") ? valueText("type") : valueText("fulfilment");
    if (has(Pat::postcodeCollection, kind))
        return {arguments, std::nullopt};
    if (!acceptsPostcode && postcodeKeys.isEmpty() && address.isEmpty())
        return {arguments, std::nullopt};
    const Json& givenValue = postcodeKeys.isEmpty() ? Json() : arguments[postcodeKeys.first().toStdString()];
    const QString given = givenValue.is_null() ? QString() : platform::ecma::trim(argumentText(givenValue));
    if (given.isEmpty() && address.isEmpty() && !has(Pat::postcodeDelivery, valueText("type")))
        return {arguments, std::nullopt};
    std::optional<QString> chosen;
    if (!given.isEmpty()) {
        chosen = parse(given);
    } else {
        const QStringList inAddress = candidates(address);
        if (!inAddress.isEmpty())
            chosen = inAddress.last();
    }
    bool heard = false;
    if (chosen) {
        for (qsizetype i = callerTexts.size() - 1; i >= 0; --i) {
            const Heard verdict = heardIn(callerTexts[i], *chosen);
            if (verdict != Heard::undecided) {
                heard = verdict == Heard::yes;
                break;
            }
        }
    }
    if (!heard)
        return {arguments, kRepeatPostcode};
    Json fixed = arguments;
    fixed[postcodeKeys.isEmpty() ? std::string("postcode") : postcodeKeys.first().toStdString()] =
        chosen->toStdString();
    return {fixed, std::nullopt};
}

} // namespace harlune
