/*
 * Shows an Ordering as text fields and switches and reports edits as a complete new Ordering.
 * Typing or a switch leads to current(), which joins the field texts with the last Ordering given,
 * and then to report(), which calls the handler and emits edited(). The form does not keep a
 * reported change itself: its owner has to hand it back through setOrdering() before the switches
 * and the shown fields follow. The first setOrdering() also makes the fields that current() reads,
 * so it has to come before any edit.
 */
#include "brenvik_app/src/cloud/business/details/ordering_form.h"

#include "brenvik_app/src/cloud/business/details/details_words.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// One row of the form. The key has to be one of Ordering::valueKeys(), since fields() uses it to
// look up the text controller. Label, hint and suffix pass through detailsWord; the prefix is
// shown as it stands.
struct ValueField {
    const char* key;
    const char* label;
    const char* hint;
    const char* prefix;
    const char* suffix;
    bool decimal;
};

// The delivery fields in the order the form shows them.
const ValueField deliveryFields[] = {
    {"delivery_fee", "Delivery fee", "e.g. 2.50", "£", "", true},
    {"min_order", "Minimum order", "e.g. 12", "£", "", true},
    {"delivery_time", "Delivered in", "e.g. 30–45", "", "min", false},
    {"delivery_radius_km", "How far you deliver", "e.g. 5 (about 3 miles)", "", "km", true},
    {"delivery_area", "Areas (optional)", "e.g. LS1–LS6", "", "", false}};
const ValueField collectionField{"collection_time", "Ready in", "e.g. 15–20", "", "min", false};

} // namespace

OrderingFormState::OrderingFormState(QObject* parent)
    : QObject(parent) {}

void OrderingFormState::setWording(const QString& wording) {
    if (_wording == wording)
        return;
    _wording = wording;
    emit changed();
    // The labels, hints and suffixes inside fields() depend on the wording, so its own signal is
    // needed too, although the same fields stay on show.
    emit fieldsChanged();
}

void OrderingFormState::setShowSwitches(bool show) {
    if (_showSwitches == show)
        return;
    _showSwitches = show;
    emit changed();
}

void OrderingFormState::setOrdering(const Ordering& ordering) {
    // Runs on the first call only, which keeps what the user typed when a later Ordering arrives.
    // The controllers are children of the form and are deleted with it. They get their text before
    // the connection is made, so filling them reports nothing.
    if (_fields.isEmpty()) {
        for (const QString& key : Ordering::valueKeys()) {
            auto* field = new harlune::ui::TextController(ordering.value(key), this);
            connect(field, &harlune::ui::TextController::textChanged, this, [this] { report(current()); });
            _fields.insert(key, field);
        }
    }
    // Ends the round trip when a handler passes back an Ordering that is no different. With a fee
    // of "2.50" held, typing a space after it reports the trimmed "2.50" again, and the form stays
    // quiet.
    if (_ordering == ordering)
        return;
    // Read before the assignment, because shownKeys() looks at _ordering. If collection is on and
    // a delivering kind has its delivery switched on, the list grows from one key to six and
    // fieldsChanged() follows.
    const QStringList before = shownKeys();
    _ordering = ordering;
    emit changed();
    if (shownKeys() != before)
        emit fieldsChanged();
}

QStringList OrderingFormState::shownKeys() const {
    QStringList keys;
    for (const QVariant& field : fields())
        keys.append(field.toMap().value(QStringLiteral("key")).toString());
    return keys;
}

// Takes the kinds and switches from the held Ordering but the values from the controllers, hidden
// ones included, so switching delivery off does not lose the fee typed earlier. The controllers
// must exist, as their pointers are used unchecked.
Ordering OrderingFormState::current() const {
    Ordering ordering = _ordering.value_or(Ordering{});
    ordering.values.clear();
    for (const QString& key : Ordering::valueKeys())
        ordering.values.append({key, platform::fields::trimmed(_fields.value(key)->text())});
    return ordering;
}

void OrderingFormState::report(const Ordering& ordering) {
    // The handler goes first, so a listener to edited() finds the form already updated if the
    // handler passed the Ordering back.
    if (_handler)
        _handler(ordering);
    emit edited();
}

void OrderingFormState::setCollection(bool on) {
    // Without an Ordering there may be no controllers yet for current() to read.
    if (!_ordering)
        return;
    Ordering next = current();
    next.collection = on;
    report(next);
}

void OrderingFormState::setDelivery(bool on) {
    if (!_ordering)
        return;
    Ordering next = current();
    next.delivery = on;
    report(next);
}

QVariantList OrderingFormState::fields() const {
    QVariantList shown;
    if (!_ordering)
        return shown;
    const auto add = [&](const ValueField& field) {
        const QString key = QString::fromLatin1(field.key);
        shown.append(
            QVariantMap{{QStringLiteral("key"), key},
                        {QStringLiteral("name"), QStringLiteral("ordering-") + key},
                        {QStringLiteral("label"), detailsWord(_wording, QString::fromUtf8(field.label))},
                        {QStringLiteral("hint"), detailsWord(_wording, QString::fromUtf8(field.hint))},
                        {QStringLiteral("prefix"), QString::fromUtf8(field.prefix)},
                        {QStringLiteral("suffix"),
                         *field.suffix ? detailsWord(_wording, QString::fromUtf8(field.suffix)) : QString()},
                        {QStringLiteral("decimal"), field.decimal},
                        {QStringLiteral("controller"), QVariant::fromValue<QObject*>(_fields.value(key))}});
    };
    if (_ordering->collection)
        add(collectionField);
    // The switch alone is not enough: with delivery on but only the kind "Collection", no delivery
    // field shows, while the held delivery value stays true.
    if (_ordering->canDeliver() && _ordering->delivery)
        for (const ValueField& field : deliveryFields)
            add(field);
    return shown;
}

QVariantMap OrderingFormState::words() const {
    return {{QStringLiteral("collection"), detailsWord(_wording, QStringLiteral("Collection"))},
            {QStringLiteral("collectionLine"),
             detailsWord(_wording, QStringLiteral("Customers order and pick it up."))},
            {QStringLiteral("delivery"), detailsWord(_wording, QStringLiteral("Delivery"))},
            {QStringLiteral("deliveryLine"),
             detailsWord(_wording,
                         QStringLiteral("Your own drivers bring it. You set the fee and how far you go."))}};
}

} // namespace brenvik

#include "moc_ordering_form.cpp"
