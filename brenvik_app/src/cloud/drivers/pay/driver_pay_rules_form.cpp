/*
 * Holds the rules form's typed texts and refreshes what is derived from them after each change.
 * Setters and row edits change _texts and then call edited(), which works out the example,
 * publishes the rows and emits changed(). setRules fills the texts from a rules value, and save()
 * turns them back into rules, ending in saved() or in an error line. The key lists run parallel to
 * the row lists, so whatever adds, removes or loads rows must change both.
 */
#include "brenvik_app/src/cloud/drivers/pay/driver_pay_rules_form.h"

#include "brenvik_app/src/cloud/deliveries/board_rows.h"
#include "brenvik_app/src/cloud/drivers/pay/pay_words.h"
#include "platform/json/json.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(payFormLog, "brenvik.drivers.pay")

QVariantList payRowsOf(const std::vector<PayRuleRow>& rows, const std::vector<qint64>& keys,
                       const QString& prefix, bool hintByPlace) {
    // Needs a key for every row, since keys[i] is read without a check.
    QVariantList list;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString index = QString::number(i);
        // "key" stays with the row, while "firstKey" and "payKey" follow its place. When the first
        // of two areas is removed, the other keeps its key but turns from "pay-zone-1" into
        // "pay-zone-0". Distance rows hint at 1, 2, 3 by place.
        list << QVariantMap{
            {QStringLiteral("key"), QString::number(keys[i])},
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("first"), rows[i].first},
            {QStringLiteral("pay"), rows[i].pay},
            {QStringLiteral("firstKey"), prefix + QStringLiteral("-") + index},
            {QStringLiteral("payKey"), prefix + QStringLiteral("-pay-") + index},
            {QStringLiteral("hint"), hintByPlace ? QString::number(i + 1) : QStringLiteral("NN1")}};
    }
    return list;
}

} // namespace

Json payRulesFromValue(const QVariant& value) {
    // Text is parsed as JSON rather than converted as a value. Text that does not parse, or holds
    // something other than an object, gives empty rules, so loading ends in a blank form and not
    // in an error.
    if (value.typeId() == QMetaType::QString) {
        const std::optional<Json> parsed = platform::parseJson(value.toString().toUtf8());
        return parsed && parsed->is_object() ? *parsed : Json::object();
    }
    const Json json = platform::fromVariant(value);
    return json.is_object() ? json : Json::object();
}

DriverPayRulesForm::DriverPayRulesForm(QObject* parent)
    : Notifier(parent)
    , _zones(new BoardRows(this))
    , _bands(new BoardRows(this)) {
    // Gives the example and the row lists their first content before any rules are set.
    edited();
}

DriverPayRulesForm::~DriverPayRulesForm() = default;

void DriverPayRulesForm::setWording(const QString& wording) {
    if (wording == _wording)
        return;
    _wording = wording;
    // The example is a sentence in the wording, so it has to be built again.
    edited();
}

// There is no check for an equal value: setting the same rules again discards what was typed
// since. rules() keeps returning the value given here, not the edits.
void DriverPayRulesForm::setRules(const QVariant& rules) {
    _rules = rules;
    _texts = driver_pay::textsOfRules(payRulesFromValue(rules));
    _zoneKeys.clear();
    _bandKeys.clear();
    // The counter is not reset, so keys of an earlier load do not come back. Two areas and one
    // distance first get 1, 2 and 3, and the next load starts at 4.
    for (std::size_t i = 0; i < _texts.zones.size(); ++i)
        _zoneKeys.push_back(++_nextKey);
    for (std::size_t i = 0; i < _texts.bands.size(); ++i)
        _bandKeys.push_back(++_nextKey);
    edited();
}

// The field must be a member of _texts, as edited() derives everything from there. An unchanged
// text emits nothing.
void DriverPayRulesForm::setText(QString& field, const QString& text) {
    if (field == text)
        return;
    field = text;
    edited();
}

void DriverPayRulesForm::setHourly(const QString& text) {
    setText(_texts.hourly, text);
}

void DriverPayRulesForm::setDaily(const QString& text) {
    setText(_texts.daily, text);
}

void DriverPayRulesForm::setPerDelivery(const QString& text) {
    setText(_texts.perDelivery, text);
}

void DriverPayRulesForm::setPerMile(const QString& text) {
    setText(_texts.perMile, text);
}

void DriverPayRulesForm::setMinimum(const QString& text) {
    setText(_texts.minimum, text);
}

// Rows typed for another mode stay in the form, so switching back finds them again; rulesOf leaves
// them out of the saved rules.
void DriverPayRulesForm::setMode(const QString& mode) {
    setText(_texts.mode, mode);
}

void DriverPayRulesForm::setFurther(const QString& text) {
    setText(_texts.further, text);
}

QVariantMap DriverPayRulesForm::words() const {
    return pay_words::words(_wording);
}

void DriverPayRulesForm::setRowText(std::vector<PayRuleRow>& rows, int row, QString PayRuleRow::*field,
                                    const QString& text) {
    // The order matters: a negative row is refused before the cast to an unsigned type, and the
    // size is checked before the row is read.
    if (row < 0 || std::size_t(row) >= rows.size() || rows[std::size_t(row)].*field == text)
        return;
    rows[std::size_t(row)].*field = text;
    edited();
}

void DriverPayRulesForm::setZoneArea(int row, const QString& text) {
    setRowText(_texts.zones, row, &PayRuleRow::first, text);
}

void DriverPayRulesForm::setZonePay(int row, const QString& text) {
    setRowText(_texts.zones, row, &PayRuleRow::pay, text);
}

void DriverPayRulesForm::setBandMiles(int row, const QString& text) {
    setRowText(_texts.bands, row, &PayRuleRow::first, text);
}

void DriverPayRulesForm::setBandPay(int row, const QString& text) {
    setRowText(_texts.bands, row, &PayRuleRow::pay, text);
}

// The new row is blank, and rulesOf skips blank rows, so adding one leaves the example as it was.
void DriverPayRulesForm::addZone() {
    _texts.zones.push_back({});
    _zoneKeys.push_back(++_nextKey);
    edited();
}

void DriverPayRulesForm::removeZone(int row) {
    // canRemoveZone() needs two rows, so the last one stays.
    if (!canRemoveZone() || row < 0 || std::size_t(row) >= _texts.zones.size())
        return;
    _texts.zones.erase(_texts.zones.begin() + row);
    // The key must go from the same place as its row, or the rows after it would take on each
    // other's keys.
    _zoneKeys.erase(_zoneKeys.begin() + row);
    edited();
}

void DriverPayRulesForm::addBand() {
    _texts.bands.push_back({});
    _bandKeys.push_back(++_nextKey);
    edited();
}

// Rows that rise still rise when one is taken out, so a removal cannot bring up the distance order
// error.
void DriverPayRulesForm::removeBand(int row) {
    if (!canRemoveBand() || row < 0 || std::size_t(row) >= _texts.bands.size())
        return;
    _texts.bands.erase(_texts.bands.begin() + row);
    _bandKeys.erase(_bandKeys.begin() + row);
    edited();
}

void DriverPayRulesForm::save() {
    try {
        const Json rules = driver_pay::rulesOf(_texts);
        // Sent as text because the order of the areas counts and a map would sort them.
        emit saved(QString::fromStdString(rules.dump()));
    } catch (const PayRulesError& error) {
        // The error line stays until the next failed save; typing does not clear it.
        _error = error.message().isEmpty() ? pay_words::word(QStringLiteral("amountError"), _wording)
                                           : error.inWording(_wording);
        // Only the error has changed, so the example and the rows are not built again through
        // edited().
        emit changed();
    } catch (const std::exception& error) {
        qCWarning(payFormLog) << "Saving the pay rules failed:" << error.what();
        _error = pay_words::word(QStringLiteral("amountError"), _wording);
        emit changed();
    }
}

void DriverPayRulesForm::publishRows() {
    _zones->setRows(payRowsOf(_texts.zones, _zoneKeys, QStringLiteral("pay-zone"), false));
    _bands->setRows(payRowsOf(_texts.bands, _bandKeys, QStringLiteral("pay-band"), true));
}

// The example and the rows are renewed before the signal, so whoever reads them on changed() finds
// the new state.
void DriverPayRulesForm::edited() {
    _example = driver_pay::exampleText(_texts, _wording);
    publishRows();
    emit changed();
}

} // namespace brenvik

#include "moc_driver_pay_rules_form.cpp"
