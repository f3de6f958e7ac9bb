/*
 * Shows a business's VAT number and saves what the person types, both through PartnerApi. Loading
 * and saving each end by putting the number from the service's answer into _number, the text the
 * input edits. A failure leaves that text as it was and fills _error. _loading and _saving are
 * raised before their request and lowered after success or failure alike.
 */
#include "brenvik_app/src/cloud/business/settings/restaurant_vat_setting.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_app/src/cloud/business/partner/partner_api.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/views/word_twins.h"
#include "platform/async/start_guarded.h"

namespace brenvik {

namespace {

const WordTable& vatWords() {
    static const WordTable table{
        {QStringLiteral("label"),
         {u"VAT number (if registered)", u"شمارهٔ مالیات بر ارزش افزوده (اگر ثبت شده)"}},
        {QStringLiteral("hint"), {u"GB123456789", u"GB123456789"}},
        {QStringLiteral("line"),
         {u"GB followed by 9 or 12 digits. Leave empty if not registered. Prices already include VAT; no VAT "
          u"is added to food.",
          u"GB و پس از آن ۹ یا ۱۲ رقم. اگر ثبت نشده\u200Cاید خالی بگذارید. قیمت\u200Cها از قبل شامل مالیات "
          u"است؛ مالیاتی به غذا اضافه نمی\u200Cشود."}},
        {QStringLiteral("save"), {u"Save VAT number", u"ذخیرهٔ شمارهٔ مالیاتی"}},
        {QStringLiteral("saving"), {u"Saving…", u"در حال ذخیره…"}},
        {QStringLiteral("retry"), {u"Try again", u"تلاش دوباره"}},
    };
    return table;
}

// The answer's "profile"."vatNumber" in its text form; empty when missing or null.
QString storedVatNumber(const Json& answer) {
    // Each contains() comes before its at(), which needs the key to be there. {"profile":
    // {"vatNumber": "GB123456789"}} gives GB123456789, and {"profile": {}} gives an empty text.
    if (!answer.is_object() || !answer.contains("profile") || !answer.at("profile").is_object())
        return QString();
    const Json& profile = answer.at("profile");
    if (!profile.contains("vatNumber") || profile.at("vatNumber").is_null())
        return QString();
    const Json& value = profile.at("vatNumber");
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

// Built outside the coroutine: g++ 12 mishandles braced JSON lists inside one.
Json vatBody(const QString& number) {
    // An empty number is still sent, as an empty text: the field's line tells a business that is
    // not registered to leave it empty.
    return Json{{"vatNumber", number.toStdString()}};
}

} // namespace

RestaurantVatSetting::RestaurantVatSetting(QObject* parent)
    : SettingSection(parent) {}

void RestaurantVatSetting::setNumber(const QString& number) {
    if (_number == number)
        return;
    _number = number;
    notifyListeners();
}

QVariantMap RestaurantVatSetting::words() const {
    return twinWords(vatWords(), wording());
}

void RestaurantVatSetting::opened() {
    retry();
}

void RestaurantVatSetting::retry() {
    platform::startGuarded(this, _load());
}

void RestaurantVatSetting::save() {
    platform::startGuarded(this, _save());
}

QCoro::Task<void> RestaurantVatSetting::_load() {
    // A load asked for during a save is dropped, since its answer could put an older number over
    // the one being saved.
    if (!session() || tenant().isEmpty() || _saving)
        co_return;
    const QPointer<RestaurantVatSetting> self(this);
    _loading = true;
    _error.reset();
    notifyListeners();
    try {
        // The partner record's door refuses a tenant that would reach another route before sending.
        PartnerApi partner(session()->api());
        auto reading = partner.load(tenant());
        const Json answer = co_await std::move(reading);
        // The section may be destroyed during the wait, so this test comes before a member is
        // touched.
        if (!self)
            co_return;
        // Replaces whatever the input holds, including text typed while the load ran.
        _number = storedVatNumber(answer);
        // Not taken back when a later load fails, so the section then still counts as loaded.
        _loaded = true;
    } catch (...) {
        if (!self)
            co_return;
        _error = apiErrorText(std::current_exception());
    }
    _loading = false;
    notifyListeners();
}

QCoro::Task<void> RestaurantVatSetting::_save() {
    if (!editable() || !session())
        co_return;
    const QPointer<RestaurantVatSetting> self(this);
    _saving = true;
    _error.reset();
    notifyListeners();
    try {
        PartnerApi partner(session()->api());
        // vatBody copies the text at this point, so typing during the save does not alter what is
        // sent.
        auto storing = partner.update(tenant(), vatBody(_number));
        const Json answer = co_await std::move(storing);
        if (!self)
            co_return;
        // The input takes the number from the answer, in place of the typed one and of anything
        // typed during the save.
        _number = storedVatNumber(answer);
    } catch (...) {
        if (!self)
            co_return;
        // The typed text stays for another attempt.
        _error = apiErrorText(std::current_exception());
    }
    _saving = false;
    notifyListeners();
}

} // namespace brenvik

#include "moc_restaurant_vat_setting.cpp"
