/*
 * Turns two text fields, a count and a comma-separated list of values, into one number per item,
 * and writes every edit back to them. The free functions parse and clamp text; CountEachModel
 * reads both fields once in its constructor, then keeps _n equal to the size of _each. Its edits
 * change that list, emit changed(), and end in save(), which refills the fields before emitting
 * edited(). The remaining getters build labels, keys and card data from the two questions and the
 * list. CountPick is a separate single value that is stepped up or down.
 */
#include "harlune_ui/ui/setup/count_each.h"

#include "harlune_model/apps/setup_map.h"
#include "harlune_ui/ui/setup/setup_words.h"
#include "harlune_ui/ui/widgets/text_controller.h"

#include <QRegularExpression>
#include <QVariantMap>

#include <algorithm>

namespace harlune::ui {

namespace words = setup_words;

// Collects the digits and skips everything else, so "about 12" gives 12, "-5" gives 5, "1 2" also
// gives 12, and text without digits gives 0.
int countFromText(const QString& text) {
    qint64 value = 0;
    // Capping after each digit at one above the maximum keeps a long run of digits from
    // overflowing; the final clamp brings it into range.
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            value = std::min<qint64>(value * 10 + (c.unicode() - '0'), maxCountEach + 1);
    return static_cast<int>(std::clamp<qint64>(value, 0, maxCountEach));
}

// A single number applies to all n items, while two or more are dealt out by position. With n = 4
// and fallback 2, "6" gives 6,6,6,6 and "4, 6; 8" gives 4,6,8,2; numbers beyond n are dropped.
std::vector<int> valuesFromText(const QString& text, int n, int fallback) {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    std::vector<int> numbers;
    for (const QString& piece : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = piece.toInt(&ok);
        // Pieces that are not whole numbers are left out, so later numbers move up a place:
        // "4,x,6" is read as 4 and 6.
        if (ok)
            numbers.push_back(value);
    }
    std::vector<int> each(static_cast<std::size_t>(std::max(n, 0)), fallback);
    if (numbers.size() == 1)
        std::fill(each.begin(), each.end(), numbers.front());
    else if (numbers.size() >= 2)
        for (std::size_t j = 0; j < each.size() && j < numbers.size(); ++j)
            each[j] = numbers[j];
    return each;
}

int defaultValue(const QString& answer) {
    bool ok = false;
    const int value = answer.trimmed().toInt(&ok);
    return ok ? value : 2;
}

// Growing repeats the last value and shrinking cuts from the end: 4,6 resized to 4 becomes
// 4,6,6,6, and resized to 1 becomes 4. The fallback is used only when the list was empty.
std::vector<int> resized(std::vector<int> each, int count, int fallback) {
    const int v = std::clamp(count, 0, maxCountEach);
    const int fill = each.empty() ? fallback : each.back();
    each.resize(static_cast<std::size_t>(v), fill);
    return each;
}

// Returns nothing for text that is not a whole number. Others are held to one step outside the
// allowed range, which makes the narrowing to int lossless; resized() does the final clamp.
std::optional<int> typedCount(const QString& text) {
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return static_cast<int>(std::clamp<qlonglong>(value, -1, maxCountEach + 1));
}

CountEachModel::CountEachModel(SetupQuestion question, SetupQuestion valueQuestion, TextController* countText,
                               TextController* valuesText, QObject* parent)
    : QObject(parent)
    , _question(std::move(question))
    , _valueQuestion(std::move(valueQuestion))
    , _countText(countText)
    , _valuesText(valuesText) {
    // _n comes first because it sets how many values are read. The member _valueQuestion is used
    // since the parameter has been moved from.
    _n = countFromText(countText ? countText->text() : QString());
    _each = valuesFromText(valuesText ? valuesText->text() : QString(), _n,
                           defaultValue(QString::fromStdString(_valueQuestion.answer)));
}

QVariantList CountEachModel::eachList() const {
    QVariantList list;
    for (int value : _each)
        list.append(value);
    return list;
}

QString CountEachModel::key() const {
    return QStringLiteral("setup-") + QString::fromStdString(_question.question);
}

QString CountEachModel::laterKey() const {
    return QStringLiteral("later-") + QString::fromStdString(_question.question);
}

QString CountEachModel::itemWord() const {
    return _question.prefix.empty() ? words::item : QString::fromStdString(_question.prefix);
}

// Lower-cases the word and adds an s, so "Table" becomes "tables".
QString CountEachModel::itemsWord() const {
    return itemWord().toLower() + QLatin1Char('s');
}

QString CountEachModel::valueWords() const {
    return QString::fromStdString(fieldWords(_valueQuestion));
}

QString CountEachModel::heading() const {
    return words::your + itemsWord();
}

QString CountEachModel::howMany() const {
    return words::howMany + itemsWord() + QLatin1Char('?');
}

QString CountEachModel::allLabel() const {
    return words::all + itemsWord() + QStringLiteral(": ");
}

QString CountEachModel::tapLine() const {
    return words::tapA + itemWord().toLower() + words::toChangeIts + valueWords() + QLatin1Char('.');
}

QVariantList CountEachModel::chips() const {
    QVariantList list;
    for (int value : {2, 4, 6, 8}) {
        // all_of is true for an empty list, so without the empty check every chip would look
        // selected when there are no items.
        const bool all =
            !_each.empty() && std::all_of(_each.begin(), _each.end(), [&](int v) { return v == value; });
        list.append(
            QVariantMap{{QStringLiteral("value"), value},
                        {QStringLiteral("label"), QString::number(value) + QLatin1Char(' ') + valueWords()},
                        {QStringLiteral("key"), QStringLiteral("all-") + QString::number(value)},
                        {QStringLiteral("selected"), all}});
    }
    return list;
}

QVariantList CountEachModel::cards() const {
    QVariantList list;
    for (std::size_t i = 0; i < _each.size(); ++i) {
        const QString number = QString::number(i + 1);
        // Titles and keys count from 1 but index counts from 0, as setItem() and pickerTitle()
        // expect: the first card has key "each-1" and index 0.
        list.append(QVariantMap{{QStringLiteral("title"), itemWord() + QLatin1Char(' ') + number},
                                {QStringLiteral("value"), _each[i]},
                                {QStringLiteral("index"), static_cast<int>(i)},
                                {QStringLiteral("key"), QStringLiteral("each-") + number}});
    }
    return list;
}

QString CountEachModel::valueIcon() const {
    return valueWords().startsWith(QStringLiteral("seat")) ? QStringLiteral("seat")
                                                           : QStringLiteral("person");
}

void CountEachModel::setCount(int count) {
    _each = resized(std::move(_each), count, defaultValue(QString::fromStdString(_valueQuestion.answer)));
    // Taken from the resized list, not from the argument, so an out-of-range count is stored as
    // clamped.
    _n = static_cast<int>(_each.size());
    Q_EMIT changed();
    save();
}

void CountEachModel::setAll(int value) {
    std::fill(_each.begin(), _each.end(), value);
    Q_EMIT changed();
    save();
}

void CountEachModel::setItem(int index, int value) {
    // _n matches the list size, so this check also guards the cast and the element access below.
    if (index < 0 || index >= _n)
        return;
    _each[static_cast<std::size_t>(index)] = value;
    Q_EMIT changed();
    save();
}

void CountEachModel::typeCount(const QString& text) {
    // Text that does not parse leaves the count and the values as they were.
    if (const auto count = typedCount(text))
        setCount(*count);
}

QString CountEachModel::pickerTitle(int index) const {
    return itemWord() + QLatin1Char(' ') + QString::number(index + 1) + words::howManyOf + valueWords() +
           QLatin1Char('?');
}

// Writes the count and then the values, in a form the constructor can read back: three items
// become "3" and "4,4,6". A null field is skipped, and edited() comes last so that listeners find
// both fields up to date.
void CountEachModel::save() {
    QStringList values;
    for (int value : _each)
        values.append(QString::number(value));
    if (_countText)
        _countText->setText(QString::number(_n));
    if (_valuesText)
        _valuesText->setText(values.join(QLatin1Char(',')));
    Q_EMIT edited();
}

void CountPick::setValue(int value) {
    // Setting the same value again emits nothing, which avoids needless updates.
    if (value == _value)
        return;
    _value = value;
    Q_EMIT changed();
}

void CountPick::lower() {
    if (canLower())
        setValue(_value - 1);
}

void CountPick::raise() {
    if (canRaise())
        setValue(_value + 1);
}

} // namespace harlune::ui

#include "moc_count_each.cpp"
