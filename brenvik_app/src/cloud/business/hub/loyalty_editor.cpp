/*
 * Turns a stored loyalty programme into editable text, checks that text and saves it back. Setting
 * the programme's JSON fills the form through fromLoyalty, and the setters then change single
 * fields. Saving runs loyaltyFields, which gives either an object to send or problems keyed by
 * field, and buildView hands those problems to QML with the labels and the menu's dishes. The
 * form, the problems and the saving flag are shared by these steps, and rebuild has to follow a
 * change to them in the save for the view to show it.
 */
#include "brenvik_app/src/cloud/business/hub/loyalty_editor.h"

#include "brenvik_app/src/cloud/business/hub/business_offer_words.h"
#include "brenvik_app/src/cloud/business/hub/offer_editor.h"
#include "brenvik_app/src/cloud/business/numbers/business_number_input.h"
#include "brenvik_app/src/cloud/business/orders/order_words.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace fields = platform::fields;

namespace {

// A whole number from the programme, `fallback` only when the key is missing or null.
QString loyaltyWholeText(const Json& loyalty, const char* key, qint64 fallback) {
    // Only a missing or null value takes the fallback. A stored 0 stays "0", which matters for
    // expiry, where 0 means that points never end and 12 is the fallback.
    const Json& value = fields::member(loyalty, key);
    return QString::number(value.is_null() ? fallback : intOf(value));
}

} // namespace

// The fallbacks repeat the initial values of LoyaltyForm, so an empty programme and a fresh form
// agree; change both together.
LoyaltyForm LoyaltyForm::fromLoyalty(const LoyaltyInfo& loyalty) {
    LoyaltyForm form;
    const Json& json = loyalty.json;
    form.on = loyalty.on();
    // Whatever is not a stamps programme is edited as points, so a loaded form holds one of these
    // two words.
    form.reward = loyalty.stamps() ? QStringLiteral("stamps") : QStringLiteral("points");
    form.earn = loyaltyWholeText(json, "earn_per_pound", 1);
    form.points = loyaltyWholeText(json, "reward_points", 100);
    // Stored in pence but edited in pounds: the fallback of 500 is the 5 that a fresh form starts
    // with.
    const Json& pence = fields::member(json, "reward_pence");
    form.worth = poundsText(pence.is_null() ? 500 : intOf(pence));
    form.stamps = loyaltyWholeText(json, "stamps", 10);
    const Json& items = fields::member(json, "stamp_items");
    // A missing or differently typed list leaves the form without dishes.
    if (items.is_array()) {
        for (const Json& item : items)
            form.items << dishValueText(item);
    }
    form.expiry = loyaltyWholeText(json, "expiry_months", 12);
    return form;
}

LoyaltyFields loyaltyFields(const LoyaltyForm& form, const LoyaltyInfo& loyalty, const QString& wording) {
    LoyaltyFields out;
    // Starting from the stored object sends keys that the form does not know back unchanged.
    // Anything but an object is replaced by an empty one, so that the keys below can be set.
    out.json = loyalty.json.is_object() ? loyalty.json : Json::object();
    // Both are false while the programme is off, so unreadable text in the reward fields cannot
    // then block turning it off.
    const bool points = form.on && form.reward != u"stamps";
    const bool stamps = form.on && form.reward == u"stamps";
    out.json["on"] = form.on;
    out.json["reward"] = platform::toStdString(form.reward);
    // A whole number as typed; a hidden field that does not read keeps the value the programme had.
    const auto whole = [&](const char* key, const QString& text, bool shown, const char* problemKey,
                           const char* problem) {
        // A number that reads is stored even from a hidden field: with stamps chosen, an earn of
        // "2" still sets earn_per_pound to 2. Only text that does not read depends on `shown`:
        // "abc" is a problem under points and leaves the stored value alone under stamps.
        const std::optional<qint64> number = BusinessNumberInput::parseInt(text);
        if (number)
            out.json[key] = *number;
        else if (shown)
            out.problems.insert(QString::fromLatin1(problemKey),
                                offerWord(wording, QString::fromUtf8(problem)));
    };
    whole("earn_per_pound", form.earn, points, "earn", "Type a whole number, like 1.");
    whole("reward_points", form.points, points, "points", "Type a whole number, like 100.");
    // Blank is tested before parsing, so an empty worth means 0 pence and is no problem, even when
    // the field is shown.
    if (form.worth.trimmed().isEmpty()) {
        out.json["reward_pence"] = 0;
    } else if (const std::optional<qint64> pence = moneyPence(form.worth)) {
        out.json["reward_pence"] = *pence;
    } else if (points) {
        out.problems.insert(QStringLiteral("worth"),
                            offerWord(wording, QStringLiteral("Type an amount, like 5 or 5.50.")));
    }
    whole("stamps", form.stamps, stamps, "stamps", "Type a whole number, like 10.");
    // The list replaces the stored one whole, so removing the last dish sends an empty array and
    // not the old dishes.
    Json items = Json::array();
    for (const QString& item : form.items)
        items.push_back(platform::toStdString(item));
    out.json["stamp_items"] = std::move(items);
    // Expiry applies to both kinds of reward, so it must read whenever the programme is on.
    whole("expiry_months", form.expiry, form.on, "expiry", "Type a whole number of months, like 12.");
    return out;
}

LoyaltyEditorState::LoyaltyEditorState(QObject* parent)
    : BusinessFormState(parent) {
    // Gives QML a view before any property is set. It has to run here: during the base constructor
    // a virtual call would not reach this class's buildView.
    rebuild();
}

QString LoyaltyEditorState::loyaltyText() const {
    return platform::dumpJsonQ(_loyalty.json);
}

void LoyaltyEditorState::setLoyaltyText(const QString& text) {
    // The form is derived from the new programme, so that is stored first. There is no test for an
    // equal text: setting the same one again also drops unsaved edits and old problems. Both
    // signals wait until all three members agree.
    _loyalty = LoyaltyInfo{formObjectOf(text)};
    _form = LoyaltyForm::fromLoyalty(_loyalty);
    _problems.clear();
    emit loyaltyChanged();
    emit formChanged();
}

void LoyaltyEditorState::setOn(bool v) {
    editField(_form.on, v);
}
void LoyaltyEditorState::setReward(const QString& v) {
    editField(_form.reward, v);
}
void LoyaltyEditorState::setEarn(const QString& v) {
    // The last argument is the field's key in _problems and must match the one loyaltyFields files
    // under and buildView reads. The setters for on, reward and items pass none, as no problem is
    // ever filed for them.
    editField(_form.earn, v, "earn");
}
void LoyaltyEditorState::setPoints(const QString& v) {
    editField(_form.points, v, "points");
}
void LoyaltyEditorState::setWorth(const QString& v) {
    editField(_form.worth, v, "worth");
}
void LoyaltyEditorState::setStamps(const QString& v) {
    editField(_form.stamps, v, "stamps");
}
void LoyaltyEditorState::setItems(const QStringList& v) {
    editField(_form.items, v);
}
void LoyaltyEditorState::setExpiry(const QString& v) {
    editField(_form.expiry, v, "expiry");
}

std::optional<std::vector<DishChoice>> LoyaltyEditorState::dishes() const {
    // No value means that the menu is not in yet, which callers can tell from an empty list, a
    // menu without dishes.
    if (!_menu)
        return std::nullopt;
    return _menu->dishChoices(_wording, _photoBase);
}

void LoyaltyEditorState::save() {
    // Spares starting a task while a save is running; _save tests the flag again because it can
    // also be called directly.
    if (!_saving)
        platform::startGuarded(this, _save());
}

QCoro::Task<void> LoyaltyEditorState::_save() {
    if (_saving)
        co_return;
    // Checks the form as it is now. The problems are replaced as a whole, so messages for fields
    // put right since the last try disappear, and a failed check returns before the saving flag is
    // set.
    LoyaltyFields fields = loyaltyFields(_form, _loyalty, _wording);
    _problems = fields.problems;
    if (!fields.ok()) {
        rebuild();
        co_return;
    }
    // The editor may be destroyed while the save is awaited. The guarded pointer then turns null,
    // and the test after the await returns before any member is touched.
    const QPointer<LoyaltyEditorState> self(this);
    // Nothing is awaited between the test at the top and this line, so a second call on the same
    // thread cannot start another save. The rebuild puts the "Saving…" label on screen before the
    // wait.
    _saving = true;
    rebuild();
    auto saving =
        runReported<LoyaltyInfo>(saveReport(), saveLoyalty(EngineRpc(model()), std::move(fields.json)));
    const std::optional<LoyaltyInfo> saved = co_await std::move(saving);
    if (!self)
        co_return;
    // Cleared on success and failure alike, or the form could never be saved again.
    _saving = false;
    rebuild();
    // Without a result the form stays open with everything typed. The result only signals success
    // and is not copied into _loyalty. The signal comes last because a handler may close and
    // delete the editor.
    if (saved)
        emit closeRequested();
}

QVariantMap LoyaltyEditorState::buildView() const {
    const QString& w = _wording;
    const auto word = [&w](const char* english) { return offerWord(w, QString::fromUtf8(english)); };
    // Only two states exist here, in or not in; a menu error travels separately as menuError.
    QString menuState = QStringLiteral("loading");
    if (_menu)
        menuState = QStringLiteral("ready");
    QVariantList dishes;
    if (_menu) {
        for (const DishChoice& dish : _menu->dishChoices(w, _photoBase))
            dishes << dish.toVariant();
    }
    // showPoints and showStamps repeat the conditions by which loyaltyFields decides which fields
    // must read. Change them together, or a problem could stop the save while its field is hidden.
    // Problems and errors that are absent become empty strings, so QML finds text under every such
    // key. With the currency "£", the earn label is built around "£1".
    return QVariantMap{
        {QStringLiteral("onLabel"), word("Customers collect points")},
        {QStringLiteral("rewardLabel"), word("The reward")},
        {QStringLiteral("rewards"),
         QVariantList{QVariantMap{{QStringLiteral("value"), QStringLiteral("points")},
                                  {QStringLiteral("label"), word("Points: money off later")}},
                      QVariantMap{{QStringLiteral("value"), QStringLiteral("stamps")},
                                  {QStringLiteral("label"), word("Stamps: every so many free")}}}},
        {QStringLiteral("showPoints"), _form.on && _form.reward != u"stamps"},
        {QStringLiteral("showStamps"), _form.on && _form.reward == u"stamps"},
        {QStringLiteral("earnLabel"), offerWord(w, QStringLiteral("Points for every %1 spent"),
                                                orderLineWords(w, _currency + QStringLiteral("1")))},
        {QStringLiteral("pointsLabel"), word("Points for a reward")},
        {QStringLiteral("worthLabel"), offerWord(w, QStringLiteral("The reward (%1 off)"), _currency)},
        {QStringLiteral("stampsLabel"), word("Stamps for a free one")},
        {QStringLiteral("earnProblem"), _problems.value(QStringLiteral("earn"))},
        {QStringLiteral("pointsProblem"), _problems.value(QStringLiteral("points"))},
        {QStringLiteral("worthProblem"), _problems.value(QStringLiteral("worth"))},
        {QStringLiteral("stampsProblem"), _problems.value(QStringLiteral("stamps"))},
        {QStringLiteral("expiryProblem"), _problems.value(QStringLiteral("expiry"))},
        {QStringLiteral("menuState"), menuState},
        {QStringLiteral("menuError"), _menuError.value_or(QString())},
        {QStringLiteral("retryMenu"), word("Retry menu")},
        {QStringLiteral("dishes"), dishes},
        {QStringLiteral("pickerTitle"), word("Dishes that get a stamp")},
        {QStringLiteral("pickerLabels"),
         pickerLabels(w, offerWord(w, QStringLiteral("Add dishes to your menu first.")))
             .toVariant(QString())},
        {QStringLiteral("expiryLabel"), word("Months points last without an order")},
        {QStringLiteral("expiryNote"), word("0: they never end.")},
        {QStringLiteral("saveError"), _saveError.value_or(QString())},
        {QStringLiteral("saving"), _saving},
        {QStringLiteral("saveLabel"), _saving ? word("Saving…") : word("Save")},
    };
}

} // namespace brenvik

#include "moc_loyalty_editor.cpp"
