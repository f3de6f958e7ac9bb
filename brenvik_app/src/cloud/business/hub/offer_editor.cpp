/*
 * Holds one offer as typed text between its JSON object and the save call. setOfferText() parses
 * the object and fills the form from it, the setters and the end-day functions change only the
 * form, and save() has offerFields() read the numbers back. Either the problems found are shown,
 * or the resulting keys are written over a copy of the received object and sent. Saving and
 * deleting are coroutines that exclude each other through _saving, and both ask for the page to be
 * closed only when they succeed. buildView() derives the page's labels, choices and visibility
 * from the form and that flag.
 */
#include "brenvik_app/src/cloud/business/hub/offer_editor.h"

#include "brenvik_app/l10n/persian_digits.h"
#include "brenvik_app/src/cloud/business/hub/business_offer_words.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/views/dialogs.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QDateTime>

#include <cmath>

namespace brenvik {

// Names kept apart from the other files': the library's files may share unity batches.
namespace {

// Counted from today, so today itself and day 730 can both be picked. The picker's help text
// promises two years, so the two have to change together.
constexpr qint64 kOfferEndDays = 730;

// Starts from an explicit array so that an empty list goes out as [] and not as null.
Json offerTextList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(platform::toStdString(text));
    return list;
}

// A whole number as an integer, any other as a double.
Json offerNumberJson(double number) {
    // Below 9e15 a double still holds whole numbers exactly and the cast fits a qint64. So 10.0
    // goes out as 10, while 12.5 falls through and stays 12.5.
    if (number == std::trunc(number) && std::fabs(number) < 9e15)
        return Json(static_cast<qint64>(number));
    return Json(number);
}

} // namespace

// Rounds to the nearest penny because the product is often just under the whole number: 19.99 *
// 100 gives 1998.9999999999998, which a plain cast would cut to 1998. The 1e13 limit keeps the
// result within 1e15 pence, far inside a qint64, so llround cannot overflow.
std::optional<qint64> moneyPence(const QString& text) {
    const std::optional<double> number = BusinessNumberInput::parseNumber(text);
    if (!number || !std::isfinite(*number) || std::fabs(*number) > 1e13)
        return std::nullopt;
    return static_cast<qint64>(std::llround(*number * 100.0));
}

// The inverse of moneyPence() for text the form shows: 1205 leaves a remainder of 5 and becomes
// "12.05". Zero becomes "0", so a caller that wants an empty field for zero has to test for it
// first, as fromOffer() does for the least spend.
QString poundsText(qint64 pence) {
    if (pence % 100 == 0)
        return QString::number(pence / 100);
    return QString::number(static_cast<double>(pence) / 100.0, 'f', 2);
}

// Undoes the units and codes of the stored offer so that offerFields() can put them back. A value
// is pence for "amount" but a plain number otherwise, which is why only the first goes through
// poundsText(): 550 shows as "5.50" for money and as "550" for another kind.
OfferForm OfferForm::fromOffer(const OfferInfo& offer) {
    OfferForm form;
    form.kind = offer.kind();
    const qint64 value = offer.value();
    if (form.kind == u"amount")
        form.value = poundsText(value);
    else
        form.value = value != 0 ? QString::number(value) : QString();
    form.appliesTo = offer.on();
    form.dishIds = offer.items();
    form.categoryNames = offer.categories();
    const qint64 least = offer.minSpendPence();
    form.minSpend = least != 0 ? poundsText(least) : QString();
    const qint64 lapsed = offer.lapsedDays();
    // Two stored fields fold into one choice, and the first-order flag wins. Without it, 45 lapsed
    // days give "back", while zero or a negative number gives "all".
    form.who = offer.firstOrder() ? QStringLiteral("first")
               : lapsed < 1       ? QStringLiteral("all")
                                  : QStringLiteral("back");
    // Zero days would be a useless start for someone who then switches to "back", so the field is
    // prefilled with 30 instead.
    form.days = lapsed != 0 ? QString::number(lapsed) : QStringLiteral("30");
    form.channel = offer.channel();
    form.code = offer.code();
    form.ends = offer.ends().value_or(QString());
    form.title = offer.title();
    form.active = offer.active();
    return form;
}

// Reads all the number fields before returning, so several problems can be shown at once. The JSON
// is filled in even when a field failed, with 0 standing in for the unread number, so callers must
// check ok() before using it.
OfferFields offerFields(const OfferForm& form, const QString& wording) {
    OfferFields out;
    const bool freeDelivery = form.kind == u"free_delivery";
    qint64 value = 0;
    // Kept apart from the integer value because a percent may have a fraction. It stays unset for
    // the other kinds, and the integer is then what goes out: pence for "amount", 0 for free
    // delivery.
    std::optional<Json> percentValue;
    if (form.kind == u"amount") {
        const std::optional<qint64> pence = moneyPence(form.value);
        if (pence)
            value = *pence;
        else
            out.problems.insert(QStringLiteral("value"),
                                offerWord(wording, QStringLiteral("Type an amount, like 5 or 5.50.")));
    } else if (form.kind == u"percent") {
        // A decimal percent goes out as typed (12.5 stays 12.5): the engine accepts or refuses it, it is
        // never cut to a whole number here.
        const std::optional<double> percent = BusinessNumberInput::parseNumber(form.value);
        if (percent && std::isfinite(*percent))
            percentValue = offerNumberJson(*percent);
        else
            out.problems.insert(QStringLiteral("value"),
                                offerWord(wording, QStringLiteral("Type a percent, like 10 or 12.5.")));
    }
    // An empty or blank field is a valid answer meaning no minimum, and goes out as 0; only text
    // that does not read is a problem.
    qint64 least = 0;
    if (!form.minSpend.trimmed().isEmpty()) {
        const std::optional<qint64> pence = moneyPence(form.minSpend);
        if (pence)
            least = *pence;
        else
            out.problems.insert(
                QStringLiteral("min"),
                offerWord(wording, QStringLiteral("Type an amount, like 20, or leave it empty.")));
    }
    // The days text is read only when "back" is chosen. Unreadable text left in the field under
    // another choice therefore neither blocks the save nor reaches the engine: 0 is sent.
    qint64 lapsed = 0;
    if (form.who == u"back") {
        const std::optional<qint64> days = BusinessNumberInput::parseInt(form.days);
        if (days)
            lapsed = *days;
        else
            out.problems.insert(QStringLiteral("days"),
                                offerWord(wording, QStringLiteral("Type a whole number of days, like 30.")));
    }
    Json& json = out.json;
    json["title"] = platform::toStdString(platform::fields::trimmed(form.title));
    // Free delivery is sent as applying to the whole order whatever scope the form still holds
    // from another kind.
    json["on"] = platform::toStdString(freeDelivery ? QStringLiteral("order") : form.appliesTo);
    json["items"] = offerTextList(form.dishIds);
    json["categories"] = offerTextList(form.categoryNames);
    json["kind"] = platform::toStdString(form.kind);
    json["value"] = percentValue.value_or(Json(value));
    json["min_spend_pence"] = least;
    // Splits the single choice back into the two stored fields: "first" gives true and 0 days,
    // "back" gives false and the typed days, "all" gives false and 0.
    json["first_order"] = form.who == u"first";
    json["lapsed_days"] = lapsed;
    json["channel"] = platform::toStdString(form.channel);
    json["code"] = platform::toStdString(platform::fields::trimmed(form.code));
    const QString ends = platform::fields::trimmed(form.ends);
    // No end date is written as null rather than left out, because these keys are laid over the
    // old offer: a missing key would let the earlier date survive.
    json["ends"] = ends.isEmpty() ? Json(nullptr) : Json(platform::toStdString(ends));
    json["active"] = form.active;
    return out;
}

// Clamps the day the picker opens on into the allowed range. With today at 2025-07-04 the last day
// is 2027-07-04; a stored "2025-01-01" opens on today, "2030-01-01" on the last day, and empty or
// unreadable text on today.
EndDayLimits endDayLimits(const QString& endsText, QDate today) {
    EndDayLimits limits{today, today.addDays(kOfferEndDays), today};
    const QDate typed = QDate::fromString(endsText.trimmed(), Qt::ISODate);
    if (!typed.isValid() || typed < limits.first)
        limits.initial = limits.first;
    else if (typed > limits.last)
        limits.initial = limits.last;
    else
        limits.initial = typed;
    return limits;
}

// Both limits are allowed. The text comes out in the ISO form that endDayLimits() parses when the
// picker is opened again.
std::optional<QString> pickedEndDay(QDate picked, const EndDayLimits& limits) {
    if (!picked.isValid() || picked < limits.first || picked > limits.last)
        return std::nullopt;
    return picked.toString(QStringLiteral("yyyy-MM-dd"));
}

OfferEditorState::OfferEditorState(QObject* parent)
    : BusinessFormState(parent) {
    // Done in this constructor's body because a virtual call made while the base is being
    // constructed would not reach this class's buildView().
    rebuild();
}

// Gives the object as it was set, without the form's edits: _save() merges those into a local copy
// and leaves _offer as it is.
QString OfferEditorState::offerText() const {
    return platform::dumpJsonQ(_offer.json);
}

// Replaces the whole form, so unsaved edits are dropped, even when the same text is set again.
// Both signals wait until the offer, form and problems agree, so a handler that reads any of them
// sees one consistent state.
void OfferEditorState::setOfferText(const QString& text) {
    _offer = OfferInfo{formObjectOf(text)};
    _form = OfferForm::fromOffer(_offer);
    _problems.clear();
    emit offerChanged();
    emit formChanged();
}

// The key handed over with a field is the one offerFields() files its problem under. The kind
// shares "value" because it decides how that text is read: "12.5" is a percent under one kind and
// £12.50 under another.
void OfferEditorState::setKind(const QString& v) {
    editField(_form.kind, v, "value");
}
void OfferEditorState::setValue(const QString& v) {
    editField(_form.value, v, "value");
}
void OfferEditorState::setAppliesTo(const QString& v) {
    editField(_form.appliesTo, v);
}
void OfferEditorState::setDishIds(const QStringList& v) {
    editField(_form.dishIds, v);
}
void OfferEditorState::setCategoryNames(const QStringList& v) {
    editField(_form.categoryNames, v);
}
void OfferEditorState::setMinSpend(const QString& v) {
    editField(_form.minSpend, v, "min");
}
// Shares the "days" key since this choice decides whether the days text is read at all.
void OfferEditorState::setWho(const QString& v) {
    editField(_form.who, v, "days");
}
void OfferEditorState::setDays(const QString& v) {
    editField(_form.days, v, "days");
}
void OfferEditorState::setChannel(const QString& v) {
    editField(_form.channel, v);
}
void OfferEditorState::setCode(const QString& v) {
    editField(_form.code, v);
}
void OfferEditorState::setTitle(const QString& v) {
    editField(_form.title, v);
}
void OfferEditorState::setActive(bool v) {
    editField(_form.active, v);
}

// The calendar day in the device's time zone, which can differ from the UTC day around midnight. A
// clock that was set is held as a plain pointer, so it has to outlive this object; without one the
// system clock is used.
QDate OfferEditorState::today() const {
    const platform::Clock& clock = _clock ? *_clock : platform::systemClock();
    return QDateTime::fromMSecsSinceEpoch(clock.nowMs()).toLocalTime().date();
}

QVariantMap OfferEditorState::endLimits() const {
    const EndDayLimits limits = endDayLimits(_form.ends, today());
    const auto text = [](QDate day) { return day.toString(QStringLiteral("yyyy-MM-dd")); };
    return QVariantMap{{QStringLiteral("first"), text(limits.first)},
                       {QStringLiteral("last"), text(limits.last)},
                       {QStringLiteral("initial"), text(limits.initial)}};
}

// The limits are worked out afresh here, not taken from when the picker opened. If midnight passes
// in between, the day that was "today" is refused, as the first allowed day has moved on.
void OfferEditorState::pickEnd(const QString& day) {
    const std::optional<QString> picked =
        pickedEndDay(QDate::fromString(day, Qt::ISODate), endDayLimits(_form.ends, today()));
    // An unreadable day parses as an invalid date and is turned away with those out of range.
    // Picking the day already set does not count as an edit.
    if (!picked || *picked == _form.ends)
        return;
    _form.ends = *picked;
    edited();
}

void OfferEditorState::clearEnd() {
    if (_form.ends.isEmpty())
        return;
    _form.ends.clear();
    edited();
}

// Spares starting a task while one is busy. _save() repeats the test because it can also be called
// directly.
void OfferEditorState::save() {
    if (!_saving)
        platform::startGuarded(this, _save());
}

QCoro::Task<void> OfferEditorState::_save() {
    if (_saving)
        co_return;
    OfferFields fields = offerFields(_form, _wording);
    // Taken over even when empty, so that messages from an earlier attempt disappear once the
    // numbers read.
    _problems = fields.problems;
    if (!fields.ok()) {
        // Nothing goes out while a number does not read: the field says what to type.
        rebuild();
        co_return;
    }
    // The form's keys are laid over a copy of the received object, so keys the form knows nothing
    // about travel back unchanged, and a failed save leaves _offer untouched for the next try.
    Json offer = _offer.json;
    for (auto it = fields.json.begin(); it != fields.json.end(); ++it)
        offer[it.key()] = it.value();
    // An empty id marks an offer that has not been saved yet, as newOfferJson() creates it; it is
    // sent as null in place of the empty text.
    if (_offer.id().isEmpty())
        offer["id"] = nullptr;
    // The page may be closed and this object destroyed while the call is pending. After the wait
    // no member may be touched until this pointer has been tested.
    const QPointer<OfferEditorState> self(this);
    // Set before the first wait, so a second save or a delete that starts meanwhile returns at its
    // own check.
    _saving = true;
    rebuild();
    auto saving = runReported<OfferInfo>(saveReport(), saveOffer(EngineRpc(model()), std::move(offer)));
    const std::optional<OfferInfo> saved = co_await std::move(saving);
    if (!self)
        co_return;
    // Cleared on success and failure alike, otherwise a failed save would lock the form. The close
    // request comes last, since its receiver may destroy this object.
    _saving = false;
    rebuild();
    if (saved)
        emit closeRequested();
}

// An offer without an id was never stored, so there is nothing to take off; buildView() hides the
// button in the same case.
void OfferEditorState::remove(QQuickItem* context) {
    if (!_saving && !_offer.id().isEmpty())
        platform::startGuarded(this, _delete(context));
}

QCoro::Task<void> OfferEditorState::_delete(QPointer<QQuickItem> context) {
    // The item the question is asked over is held weakly and may be gone by the time this runs.
    if (_saving || !context)
        co_return;
    const QPointer<OfferEditorState> self(this);
    const QString w = _wording;
    ConfirmOptions options;
    options.no = offerWord(w, QStringLiteral("Keep it"));
    options.yesKey = QStringLiteral("offer-delete-yes");
    auto asking =
        askConfirm(context, offerTitle(w, _offer), offerWord(w, QStringLiteral("Take this offer off?")),
                   offerWord(w, QStringLiteral("Take it off")), options);
    const bool yes = co_await std::move(asking);
    // _saving is not set while the question is open, so a save can start behind it. Hence the flag
    // is tested again after the answer.
    if (!self || !yes || _saving)
        co_return;
    _saving = true;
    rebuild();
    // Turns the delete call into a task with a result: true is reached only if the call did not
    // throw. The lambda captures nothing and takes its arguments by value, because they must live
    // in the coroutine's own frame across the wait, not in the lambda object.
    auto dropping = [](EngineRpc rpc, QString id) -> QCoro::Task<bool> {
        auto call = deleteOffer(rpc, std::move(id));
        co_await std::move(call);
        co_return true;
    };
    auto deleting = runReported<bool>(saveReport(), dropping(EngineRpc(model()), _offer.id()));
    const std::optional<bool> done = co_await std::move(deleting);
    if (!self)
        co_return;
    _saving = false;
    rebuild();
    // An empty result counts as not deleted, and the page then stays open.
    if (done.value_or(false))
        emit closeRequested();
}

// The "value" entries of the choice lists are the codes that fromOffer(), offerFields() and the
// tests below compare with, so they stay untranslated; only the labels go through the wording.
QVariantMap OfferEditorState::buildView() const {
    const QString& w = _wording;
    const auto word = [&w](const char* english) { return offerWord(w, QString::fromUtf8(english)); };
    const auto items = [](std::initializer_list<std::pair<const char*, QString>> pairs) {
        QVariantList list;
        for (const auto& [value, label] : pairs)
            list << QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                                {QStringLiteral("label"), label}};
        return list;
    };
    // An error outranks a menu that is also held, and with neither the state remains "loading".
    QString menuState = QStringLiteral("loading");
    if (_menuError)
        menuState = QStringLiteral("error");
    else if (_menu)
        menuState = QStringLiteral("ready");
    QVariantList dishes;
    if (_menu) {
        for (const DishChoice& dish : _menu->dishChoices(w, _photoBase))
            dishes << dish.toVariant();
    }
    // Decides the page title and whether the delete button shows.
    const bool isNew = _offer.id().isEmpty();
    const bool freeDelivery = _form.kind == u"free_delivery";
    // Both the scope choice and the kind must allow the pickers: a free delivery offer hides them
    // even if the form still says "items". The end date is converted to Persian digits only for
    // display, while _form.ends keeps the text that is saved.
    return QVariantMap{
        {QStringLiteral("pageTitle"), isNew ? word("New offer") : word("Change the offer")},
        {QStringLiteral("kindLabel"), word("What it takes off")},
        {QStringLiteral("kinds"), items({{"percent", word("A percentage off")},
                                         {"amount", word("Money off")},
                                         {"free_delivery", word("Free delivery")}})},
        {QStringLiteral("showValue"), !freeDelivery},
        {QStringLiteral("valueLabel"), _form.kind == u"percent"
                                           ? word("Percent off")
                                           : offerWord(w, QStringLiteral("Money off (%1)"), _currency)},
        {QStringLiteral("valueHint"), _form.kind == u"percent" ? QStringLiteral("10") : QStringLiteral("5")},
        {QStringLiteral("valueProblem"), _problems.value(QStringLiteral("value"))},
        {QStringLiteral("scopeLabel"), word("Applies to")},
        {QStringLiteral("scopes"),
         items({{"order", word("The whole order")}, {"items", word("Chosen dishes or categories")}})},
        {QStringLiteral("showPickers"), !freeDelivery && _form.appliesTo == u"items"},
        {QStringLiteral("menuState"), menuState},
        {QStringLiteral("menuError"), _menuError.value_or(QString())},
        {QStringLiteral("retryMenu"), word("Retry menu")},
        {QStringLiteral("dishes"), dishes},
        {QStringLiteral("pickerLabels"), pickerLabels(w).toVariant(QString())},
        {QStringLiteral("dishesTitle"), word("Choose dishes")},
        {QStringLiteral("categoriesTitle"), word("Choose categories")},
        {QStringLiteral("minLabel"), offerWord(w, QStringLiteral("Least the food comes to (%1)"), _currency)},
        {QStringLiteral("minNote"), word("Empty: any order.")},
        {QStringLiteral("minProblem"), _problems.value(QStringLiteral("min"))},
        {QStringLiteral("whoLabel"), word("Who gets it")},
        {QStringLiteral("whos"), items({{"all", word("Everyone")},
                                        {"first", word("Their first order only")},
                                        {"back", word("Customers coming back")}})},
        {QStringLiteral("showDays"), _form.who == u"back"},
        {QStringLiteral("daysLabel"), word("Not ordered for (days)")},
        {QStringLiteral("daysProblem"), _problems.value(QStringLiteral("days"))},
        {QStringLiteral("channelLabel"), word("Where")},
        {QStringLiteral("channels"), items({{"both", word("The Brenvik app and your website")},
                                            {"app", word("The Brenvik app only")},
                                            {"website", word("Your website only")}})},
        {QStringLiteral("codeLabel"), word("Code")},
        {QStringLiteral("codeNote"),
         word("Empty: it’s applied by itself. With a code (e.g. WELCOME10) only who types it gets it.")},
        {QStringLiteral("endsLabel"), word("Last day")},
        {QStringLiteral("endsHint"), word("No end")},
        {QStringLiteral("endsNote"), word("Empty: until you turn it off.")},
        {QStringLiteral("endsShown"), w == u"faDigits" ? persianDigits(_form.ends) : _form.ends},
        {QStringLiteral("clearEnd"), word("Clear end date")},
        {QStringLiteral("pickHelp"), word("Pick a day from today to two years ahead.")},
        {QStringLiteral("cancel"), word("Cancel")},
        {QStringLiteral("choose"), word("Choose")},
        {QStringLiteral("titleLabel"), word("Name customers see")},
        {QStringLiteral("titleNote"),
         word("Empty: made from the rules, e.g. “10% off your first app order”.")},
        {QStringLiteral("activeLabel"), word("On now")},
        {QStringLiteral("saveError"), _saveError.value_or(QString())},
        {QStringLiteral("showDelete"), !isNew},
        {QStringLiteral("deleteLabel"), word("Take it off")},
        {QStringLiteral("saving"), _saving},
        {QStringLiteral("saveLabel"), _saving ? word("Saving…") : word("Save")},
    };
}

} // namespace brenvik

#include "moc_offer_editor.cpp"
