/*
 * Turns the engine's JSON answers about offers, loyalty and the menu into view structs, and wraps
 * the calls that fetch or change them. OfferInfo and LoyaltyInfo keep the JSON they were given and
 * look a key up on every access, so defaults are applied at reading time and keys nobody reads
 * stay in place. The fromJson builders check shapes once, strictly for offers and loyalty,
 * leniently for templates and the menu. Picture addresses depend on one process-wide host, which
 * setDishPhotoHost replaces and dishPhotoUrl reads.
 */
#include "brenvik_app/src/cloud/business/hub/offers_view.h"

#include "brenvik_app/src/cloud/api_transport.h"
#include "brenvik_environment/api_exception.h"
#include "platform/core/user_error.h"
#include "platform/json/json_fields.h"

#include <QUrl>

#include <cmath>
#include <limits>

namespace brenvik {

namespace fields = platform::fields;

namespace {

QString offerTextOf(const Json& object, const char* key) {
    return fields::textForm(fields::member(object, key));
}

// Anything that is not a list gives an empty result, so callers cannot tell a missing list from an
// empty or malformed one.
QStringList offerTextsOf(const Json& object, const char* key) {
    QStringList texts;
    const Json& list = fields::member(object, key);
    if (list.is_array()) {
        for (const Json& item : list)
            texts << dishValueText(item);
    }
    return texts;
}

// The one shared copy of the host, created on first use. It is handed out by mutable reference so
// that the setter changes the same string dishPhotoUrl reads.
QString& dishPhotoHostSetting() {
    static QString host = QStringLiteral("https://images.unsplash.com");
    return host;
}

} // namespace

qint64 intOf(const Json& value) {
    // NaN and infinity have no whole part, so they become 0 before truncatedInteger sees them.
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float())
        return value.is_number_float() && !std::isfinite(value.get<double>())
                   ? 0
                   : fields::truncatedInteger(value);
    if (value.is_string()) {
        const QString text = fields::trimmed(platform::stringOf(value));
        // The whole-number parse comes first because a double cannot hold every integer above
        // 2^53. Only a text it refuses goes on to the double, where "12.7" is cut to 12.
        if (const std::optional<qint64> whole = fields::parseInteger(text))
            return *whole;
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok && std::isfinite(number))
            return fields::truncatedInteger(Json(number));
    }
    return 0;
}

QString OfferInfo::id() const {
    return offerTextOf(json, "id");
}
QString OfferInfo::title() const {
    return offerTextOf(json, "title");
}
QString OfferInfo::label() const {
    return offerTextOf(json, "label");
}
QString OfferInfo::kind() const {
    const QString kind = offerTextOf(json, "kind");
    return kind.isEmpty() ? QStringLiteral("percent") : kind;
}
// A missing or unreadable value reads as 0, the same as a real zero.
qint64 OfferInfo::value() const {
    return intOf(fields::member(json, "value"));
}
QString OfferInfo::on() const {
    // Only null leads to "order" here. An empty text goes through dishValueText, whereas kind()
    // and channel() replace an empty text with their default.
    const Json& on = fields::member(json, "on");
    return on.is_null() ? QStringLiteral("order") : dishValueText(on);
}
QStringList OfferInfo::items() const {
    return offerTextsOf(json, "items");
}
QStringList OfferInfo::categories() const {
    return offerTextsOf(json, "categories");
}
qint64 OfferInfo::minSpendPence() const {
    return intOf(fields::member(json, "min_spend_pence"));
}
bool OfferInfo::firstOrder() const {
    // Strictly a JSON true: the number 1 or the text "true" counts as no.
    const Json& first = fields::member(json, "first_order");
    return first.is_boolean() && first.get<bool>();
}
qint64 OfferInfo::lapsedDays() const {
    return intOf(fields::member(json, "lapsed_days"));
}
QString OfferInfo::channel() const {
    const QString channel = offerTextOf(json, "channel");
    return channel.isEmpty() ? QStringLiteral("both") : channel;
}
QString OfferInfo::code() const {
    return offerTextOf(json, "code");
}
std::optional<QString> OfferInfo::ends() const {
    const Json& ends = fields::member(json, "ends");
    // An empty text is still a text, so it comes back as a present but empty value.
    if (!ends.is_string())
        return std::nullopt;
    return platform::stringOf(ends);
}
bool OfferInfo::active() const {
    const Json& active = fields::member(json, "active");
    // The reverse leaning of firstOrder(): a missing key, null, 0 or the text "false" all leave
    // the offer active.
    return !(active.is_boolean() && !active.get<bool>());
}

bool LoyaltyInfo::on() const {
    const Json& on = fields::member(json, "on");
    return on.is_boolean() && on.get<bool>();
}
bool LoyaltyInfo::stamps() const {
    return fields::member(json, "reward") == Json("stamps");
}
QString LoyaltyInfo::earn() const {
    return offerTextOf(json, "earn");
}
QString LoyaltyInfo::rewardText() const {
    return offerTextOf(json, "reward_text");
}

// Any throw below abandons the whole view, so a caller gets either all the offers or an error, not
// a shortened list.
OffersView OffersView::fromJson(const Json& json) {
    OffersView view;
    const Json& offers = fields::member(json, "offers");
    // Missing or null "offers" means there are none; any other value that is not a list is an
    // error.
    if (!offers.is_null()) {
        if (!offers.is_array())
            throw platform::UserError(QStringLiteral("The offers arrived in a form this page can’t read."));
        for (const Json& offer : offers) {
            if (!offer.is_object())
                throw platform::UserError(QStringLiteral("An offer arrived in a form this page can’t read."));
            // The object is copied whole, which keeps keys the accessors do not know for a later
            // save.
            view.offers.push_back(OfferInfo{offer});
        }
    }
    const Json& loyalty = fields::member(json, "loyalty");
    // Without a programme view.loyalty stays an empty object, for which on() and stamps() are both
    // false.
    if (!loyalty.is_null()) {
        if (!loyalty.is_object())
            throw platform::UserError(
                QStringLiteral("The points programme arrived in a form this page can’t read."));
        view.loyalty = LoyaltyInfo{loyalty};
    }
    const Json& templates = fields::member(json, "templates");
    if (templates.is_array()) {
        for (const Json& entry : templates) {
            // Templates never fail the page: an entry that is no object is dropped, and one with
            // an unusable "offer" keeps its name with an empty offer.
            if (!entry.is_object())
                continue;
            const Json& offer = fields::member(entry, "offer");
            view.templates.push_back(
                OfferTemplate{offerTextOf(entry, "name"), offer.is_object() ? offer : Json::object()});
        }
    }
    const QString currency = offerTextOf(json, "currency");
    // Assigned only when there is a text, so the "£" set in the struct survives a missing
    // currency.
    if (!currency.isEmpty())
        view.currency = currency;
    return view;
}

MenuField MenuField::fromJson(const Json& json) {
    MenuField field;
    field.id = offerTextOf(json, "id");
    field.label = offerTextOf(json, "label");
    field.type = offerTextOf(json, "type");
    // Compares type as well as value, so 1 or "true" leaves the column optional.
    field.required = fields::member(json, "required") == Json(true);
    field.options = offerTextsOf(json, "options");
    return field;
}

BusinessMenu BusinessMenu::fromJson(const Json& json) {
    BusinessMenu menu;
    const Json& fieldList = fields::member(json, "fields");
    if (fieldList.is_array()) {
        // A malformed column becomes a blank one instead of being dropped, which keeps positions.
        // Its empty type matches none of the types dishChoices looks for.
        for (const Json& field : fieldList)
            menu.fields.push_back(MenuField::fromJson(field.is_object() ? field : Json::object()));
    }
    const Json& items = fields::member(json, "items");
    if (items.is_array()) {
        // Malformed rows are kept as empty objects for the same reason; dishChoices then shows
        // them under the removed-dish name.
        for (const Json& item : items)
            menu.items.push_back(item.is_object() ? item : Json::object());
    }
    return menu;
}

std::vector<DishChoice> BusinessMenu::dishChoices(const QString& wording,
                                                  const std::optional<QString>& base) const {
    // The first column of a type wins, in menu order. With columns "title" (text), "notes" (text)
    // and "cost" (money), the name comes from "title", the price from "cost", and the photo falls
    // back to "photo".
    const auto firstOfType = [this](const char* type) -> std::optional<QString> {
        for (const MenuField& field : fields) {
            if (field.type == QLatin1String(type))
                return field.id;
        }
        return std::nullopt;
    };
    const QString nameColumn = firstOfType("text").value_or(QStringLiteral("name"));
    const std::optional<QString> imageColumn = firstOfType("image");
    const QString photoColumn = imageColumn.value_or(QStringLiteral("photo"));
    const QString priceColumn = firstOfType("money").value_or(QStringLiteral("price"));
    // A prefix test, so "fa" and "fa-IR" both get the Persian name and every other wording the
    // English one.
    const QString removed = wording.startsWith(QStringLiteral("fa"))
                                ? QStringLiteral("غذای حذف‌شده")
                                : QStringLiteral("Removed dish");
    const std::string nameKey = platform::toStdString(nameColumn);

    std::vector<DishChoice> choices;
    choices.reserve(items.size());
    for (const Json& item : items) {
        // Works on a copy because the name and photo are overwritten below while the stored menu
        // must stay as it arrived.
        Json row = item;
        // Before "::" C++ looks only for namespaces and types, so fields::member still finds the
        // helpers although this struct has a member called fields. An empty name is not null and
        // stays empty.
        if (fields::member(row, nameKey.c_str()).is_null())
            row[nameKey] = platform::toStdString(removed);
        if (imageColumn) {
            const std::string photoKey = platform::toStdString(*imageColumn);
            const std::optional<QString> url =
                dishPhotoUrl(fields::textForm(fields::member(row, photoKey.c_str())), base);
            // A photo value with no usable address is replaced by an empty text, so the raw
            // reference does not reach the picker.
            row[photoKey] = platform::toStdString(url.value_or(QString()));
        }
        choices.push_back(
            DishChoice::fromRow(row, nameColumn, QStringLiteral("category"), photoColumn, priceColumn, true));
    }
    return choices;
}

QString dishPhotoHost() {
    return dishPhotoHostSetting();
}

// Affects addresses built from now on; those already handed out keep the earlier host.
void setDishPhotoHost(const QString& host) {
    dishPhotoHostSetting() = host;
}

std::optional<QString> dishPhotoUrl(const QString& value, const std::optional<QString>& base) {
    if (value.isEmpty())
        return std::nullopt;
    if (value.startsWith(QStringLiteral("unsplash:"))) {
        // 9 is the length of "unsplash:", so the rest is the bare photo id.
        const QString id = value.mid(9);
        // Encoding keeps the id inside its path segment: "unsplash:12/a" ends in "/photo-12%2Fa"
        // before the fixed query. The encoded bytes are plain ASCII, so fromLatin1 loses nothing.
        return dishPhotoHostSetting() + QStringLiteral("/photo-") +
               QString::fromLatin1(QUrl::toPercentEncoding(id, "-_.~")) +
               QStringLiteral("?w=600&q=70&fm=jpg&fit=crop");
    }
    if (value.startsWith(QStringLiteral("/files/"))) {
        if (!base)
            return std::nullopt;
        // Joined without adding a slash, since the value already starts with one; `base` should
        // therefore not end in one.
        return *base + value;
    }
    if (value.startsWith(QStringLiteral("https://")))
        return value;
    return std::nullopt;
}

// The parameter is taken by value so that it lives in the coroutine's frame across the wait.
// Failures of the call and the UserError of fromJson both reach whoever awaits the task.
QCoro::Task<OffersView> loadOffers(EngineRpc rpc) {
    auto asking = engineCallMap(rpc, QStringLiteral("business.offers"));
    const Json answer = co_await std::move(asking);
    co_return OffersView::fromJson(answer);
}

QCoro::Task<OfferInfo> saveOffer(EngineRpc rpc, Json offer) {
    // The offer is moved in under the single key "offer", so the local one must not be read
    // afterwards.
    auto asking = engineCallMap(rpc, QStringLiteral("business.saveOffer"), Json{{"offer", std::move(offer)}});
    Json answer = co_await std::move(asking);
    co_return OfferInfo{std::move(answer)};
}

// The answer is dropped; success is simply that the await did not throw.
QCoro::Task<void> deleteOffer(EngineRpc rpc, QString id) {
    auto asking = rpc.call(QStringLiteral("business.deleteOffer"), Json{{"id", platform::toStdString(id)}});
    co_await std::move(asking);
}

QCoro::Task<LoyaltyInfo> saveLoyalty(EngineRpc rpc, Json loyalty) {
    auto asking =
        engineCallMap(rpc, QStringLiteral("business.saveLoyalty"), Json{{"loyalty", std::move(loyalty)}});
    Json answer = co_await std::move(asking);
    co_return LoyaltyInfo{std::move(answer)};
}

// BusinessMenu::fromJson does not reject odd lists, so an answer without "fields" and "items"
// gives an empty menu, not an error.
QCoro::Task<BusinessMenu> fetchMenu(RpcBusinessApi api) {
    auto asking = api.callMap(QStringLiteral("business.menu"));
    const Json answer = co_await std::move(asking);
    co_return BusinessMenu::fromJson(answer);
}

} // namespace brenvik
