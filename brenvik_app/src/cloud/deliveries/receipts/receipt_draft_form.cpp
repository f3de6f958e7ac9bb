/*
 * Keeps a receipt draft as editable texts and turns them back into a draft on demand. The
 * constructor fills the texts and lines, the setters go through setText, and currentDraft parses
 * everything afresh for the sum, the mismatch warning and the save. _save runs the checks, stores
 * the first obstacle as a worded problem or awaits _onSave with the cleaned draft. The draft
 * received at the start stays unchanged in _d.
 */
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_draft_form.h"

#include "brenvik_app/src/cloud/deliveries/receipts/receipt_form_rules.h"
#include "brenvik_app/src/cloud/deliveries/receipts/receipt_words.h"
#include "brenvik_app/src/place/latin_digits.h"
#include "platform/async/start_guarded.h"

#include <QLoggingCategory>
#include <QPointer>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(receiptFormLog, "brenvik.deliveries.receipts")

using receipt_form::parsePence;
using receipt_form::penceText;

// An amount field: none when it is left empty.
std::optional<qint64> optionalPence(const QString& text) {
    // Blank text, including text of spaces only, means that no such amount was given, which is
    // kept apart from an amount of zero.
    return text.trimmed().isEmpty() ? std::nullopt : parsePence(text);
}

} // namespace

// Gives an empty form without a save callback. Until setOnSave supplies one, saving stops after
// the checks.
ReceiptDraftFormState::ReceiptDraftFormState(QObject* parent)
    : ReceiptDraftFormState(ReceiptDraft{}, {}, parent) {}

ReceiptDraftFormState::ReceiptDraftFormState(ReceiptDraft draft, OnSave onSave, QObject* parent)
    : QObject(parent)
    , _d(std::move(draft))
    , _onSave(std::move(onSave)) {
    // Read from _d, not from the parameter, which has already been moved from.
    _platform = _d.platform;
    _type = _d.type;
    _ref = _d.ref;
    _name = _d.name;
    _phone = _d.phone;
    _address = _d.address;
    _postcode = _d.postcode;
    _notes = _d.notes;
    _due = _d.due.value_or(QString());
    _total = penceText(_d.totalPence);
    _deliveryFee = penceText(_d.deliveryFeePence);
    _serviceFee = penceText(_d.serviceFeePence);
    _discount = penceText(_d.discountPence);
    // Quantity and price become texts so that half-typed entries can stand in the fields. The menu
    // id travels with the line and returns in currentDraft.
    std::vector<ReceiptLinesModel::Line> lines;
    for (const ReceiptItem& item : _d.items)
        lines.push_back({QString::number(item.qty), item.name, penceText(item.pricePence), item.menuId});
    // Filled before the connections below are made, so the first fill sends no change signals.
    _lines.reset(std::move(lines));
    // Every edit of a line changes the sum.
    connect(&_lines, &QAbstractItemModel::dataChanged, this, &ReceiptDraftFormState::changed);
    connect(&_lines, &QAbstractItemModel::rowsInserted, this, &ReceiptDraftFormState::changed);
    connect(&_lines, &QAbstractItemModel::rowsRemoved, this, &ReceiptDraftFormState::changed);
}

// Every text setter ends here. Skipping equal text matters with two-way bindings, which could
// otherwise write the same value back and signal again.
void ReceiptDraftFormState::setText(QString& field, const QString& text) {
    if (field == text)
        return;
    field = text;
    emit changed();
}

void ReceiptDraftFormState::setWording(const QString& wording) {
    setText(_wording, wording);
}
void ReceiptDraftFormState::setSaving(bool saving) {
    if (saving == _saving)
        return;
    _saving = saving;
    emit changed();
}
void ReceiptDraftFormState::setNote(const QString& note) {
    // An empty text becomes no note, so hint does not add a stray space. The argument is an
    // optional, so this reaches the other overload and not itself.
    setNote(note.isEmpty() ? std::nullopt : std::optional<QString>(note));
}
void ReceiptDraftFormState::setNote(std::optional<QString> note) {
    if (note == _note)
        return;
    _note = std::move(note);
    emit changed();
}
void ReceiptDraftFormState::setPlatform(const QString& text) {
    setText(_platform, text);
}
void ReceiptDraftFormState::setType(const QString& text) {
    setText(_type, text);
}
void ReceiptDraftFormState::setRef(const QString& text) {
    setText(_ref, text);
}
void ReceiptDraftFormState::setName(const QString& text) {
    setText(_name, text);
}
void ReceiptDraftFormState::setPhone(const QString& text) {
    setText(_phone, text);
}
void ReceiptDraftFormState::setAddress(const QString& text) {
    setText(_address, text);
}
void ReceiptDraftFormState::setPostcode(const QString& text) {
    setText(_postcode, text);
}
void ReceiptDraftFormState::setNotes(const QString& text) {
    setText(_notes, text);
}
void ReceiptDraftFormState::setDue(const QString& text) {
    setText(_due, text);
}
void ReceiptDraftFormState::setTotal(const QString& text) {
    setText(_total, text);
}
void ReceiptDraftFormState::setDeliveryFee(const QString& text) {
    setText(_deliveryFee, text);
}
void ReceiptDraftFormState::setServiceFee(const QString& text) {
    setText(_serviceFee, text);
}
void ReceiptDraftFormState::setDiscount(const QString& text) {
    setText(_discount, text);
}

QVariantList ReceiptDraftFormState::platformItems() const {
    // Passes the platform the draft came with as well as the one chosen now, since the user may
    // have changed it.
    return receipt_form::platformChoices(_d.platform, _platform, _wording);
}

QVariantList ReceiptDraftFormState::typeItems() const {
    QVariantList items;
    // The value stays the same English word in every wording because it is stored in the draft and
    // compared by the owner; only the label is translated.
    for (const QString& value : {QStringLiteral("Delivery"), QStringLiteral("Collection")})
        items.append(QVariantMap{{QStringLiteral("value"), value},
                                 {QStringLiteral("label"), receiptWord(value, _wording)}});
    return items;
}

QString ReceiptDraftFormState::hint() const {
    const QString hint = receiptWord(QStringLiteral("formHint"), _wording);
    return _note ? hint + u' ' + *_note : hint;
}

// Says which sum is shown. If lines and fees together equal the lines alone, say 1000 pence both
// ways, the lines text is used; at 1250 against 1000 it is the text that mentions fees.
QString ReceiptDraftFormState::sumText() const {
    const ReceiptDraft draft = currentDraft();
    const qint64 withFees = receipt_form::withFeesPence(draft);
    const QString name = withFees == receipt_form::linesPence(draft) ? QStringLiteral("linesAddUp")
                                                                     : QStringLiteral("withFeesAddUp");
    return receiptWord(name, _wording, {receiptMoney(_wording, withFees)});
}

bool ReceiptDraftFormState::mismatch() const {
    return receipt_form::totalMismatch(currentDraft());
}

QString ReceiptDraftFormState::mismatchText() const {
    const ReceiptDraft draft = currentDraft();
    // An empty text stands for no warning. Checking the same draft that supplies the two amounts
    // keeps the warning and its figures in step.
    if (!receipt_form::totalMismatch(draft))
        return {};
    return receiptWord(QStringLiteral("mismatch"), _wording,
                       {receiptMoney(_wording, draft.totalPence),
                        receiptMoney(_wording, receipt_form::withFeesPence(draft))});
}

QString ReceiptDraftFormState::saveLabel() const {
    return receiptWord(_saving ? QStringLiteral("saving") : QStringLiteral("save"), _wording);
}

QVariantMap ReceiptDraftFormState::words() const {
    return receiptWords(
        {QStringLiteral("checkThese"), QStringLiteral("from"),        QStringLiteral("ref"),
         QStringLiteral("customer"),   QStringLiteral("phone"),       QStringLiteral("address"),
         QStringLiteral("postcode"),   QStringLiteral("due"),         QStringLiteral("notes"),
         QStringLiteral("notesHint"),  QStringLiteral("ordered"),     QStringLiteral("qty"),
         QStringLiteral("item"),       QStringLiteral("each"),        QStringLiteral("removeLine"),
         QStringLiteral("addLine"),    QStringLiteral("deliveryFee"), QStringLiteral("serviceFee"),
         QStringLiteral("discount"),   QStringLiteral("total")},
        _wording);
}

// Builds a new draft from the texts on each call and changes nothing in the form, so bindings can
// call it while the user is still typing.
ReceiptDraft ReceiptDraftFormState::currentDraft() const {
    ReceiptDraft draft;
    draft.platform = _platform;
    draft.type = _type;
    draft.ref = _ref.trimmed();
    draft.name = _name.trimmed();
    draft.notes = _notes.trimmed();
    draft.address = _address.trimmed();
    // Phone, postcode and due time have their digits turned into Latin ones, and the postcode is
    // also upper-cased: " ab1 2cd " becomes "AB1 2CD".
    draft.phone = latinDigits(_phone.trimmed());
    draft.postcode = latinDigits(_postcode.trimmed()).toUpper();
    const QString due = latinDigits(_due.trimmed());
    draft.due = due.isEmpty() ? std::nullopt : std::optional<QString>(due);
    for (const ReceiptLinesModel::Line& line : _lines.lines()) {
        const QString itemName = line.name.trimmed();
        // A line without a name is left out whatever else it holds, so quantity "2" at "3.00" with
        // a blank name adds nothing to the sum or the order.
        if (itemName.isEmpty())
            continue;
        // A price that cannot be parsed counts as 0 here. The menu id is kept even if the user has
        // changed the name.
        draft.items.push_back(ReceiptItem{itemName, receipt_form::quantityOf(line.qty),
                                          parsePence(line.price).value_or(0), line.menuId});
    }
    draft.totalPence = parsePence(_total);
    draft.deliveryFeePence = optionalPence(_deliveryFee);
    draft.serviceFeePence = optionalPence(_serviceFee);
    draft.discountPence = optionalPence(_discount);
    // The problems belong to the draft as received and cannot be edited, so they are carried over
    // as they were.
    draft.problems = _d.problems;
    return draft;
}

void ReceiptDraftFormState::setLine(int row, const QString& field, const QString& text) {
    // Any field other than "qty" and "name" is taken as the price.
    const int role = field == u"qty"    ? ReceiptLinesModel::QtyRole
                     : field == u"name" ? ReceiptLinesModel::NameRole
                                        : ReceiptLinesModel::PriceRole;
    _lines.setData(_lines.index(row), text, role);
}

void ReceiptDraftFormState::addLine() {
    // Starts as one item at no cost, without a menu id. As its name is empty, currentDraft skips
    // it until the user types one.
    _lines.append({QStringLiteral("1"), QString(), QStringLiteral("0.00"), Json()});
}

void ReceiptDraftFormState::removeLine(int row) {
    _lines.remove(row);
}

void ReceiptDraftFormState::save() {
    platform::startGuarded(this, _save(), [this](const QString& message) {
        qCWarning(receiptFormLog) << "The receipt save failed:" << message;
    });
}

QCoro::Task<void> ReceiptDraftFormState::_save() {
    // _saving is the owner's state and _submitting the form's own; either one stops a second
    // click.
    if (_saving || _submitting)
        co_return;
    const ReceiptDraft draft = currentDraft();
    const std::optional<QString> problem = receipt_form::saveProblem(draft);
    // Each attempt replaces the earlier problem, so a message from the last try disappears once
    // the checks pass.
    _problem = problem ? std::optional<QString>(receiptWord(*problem, _wording)) : std::nullopt;
    emit changed();
    if (problem || !_onSave)
        co_return;
    QPointer<ReceiptDraftFormState> self(this);
    _submitting = true;
    // Clears the flag in a destructor so that it also happens when the save throws. The QPointer
    // covers a form deleted during the wait.
    struct Done {
        QPointer<ReceiptDraftFormState> form;
        ~Done() {
            if (form)
                form->_submitting = false;
        }
    } done{self};
    // The draft is passed by value, so edits made during the save do not reach the order being
    // stored.
    auto saving = _onSave(draft);
    co_await std::move(saving);
}

} // namespace brenvik

#include "moc_receipt_draft_form.cpp"
