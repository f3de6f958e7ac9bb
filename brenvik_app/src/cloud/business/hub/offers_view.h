#pragma once

#include "brenvik_app/src/cloud/ui/page_texts.h"
#include "brenvik_app/src/dishes/dish_choice.h"
#include "brenvik_remote_ui/services/engine_rpc.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace brenvik {

// A whole number from JSON: numbers cut to whole numbers, texts parsed, anything else 0.
qint64 intOf(const Json& value);

// One offer exactly as the engine sent it; the screens read a few keys and keep every other one.
struct OfferInfo {
    Json json = Json::object();

    QString id() const;
    QString title() const;
    QString label() const;
    // "percent" when missing or empty.
    QString kind() const;
    qint64 value() const;
    // "order" when missing.
    QString on() const;
    QStringList items() const;
    QStringList categories() const;
    qint64 minSpendPence() const;
    bool firstOrder() const;
    qint64 lapsedDays() const;
    // "both" when missing or empty.
    QString channel() const;
    QString code() const;
    // The last day as written, none when not a text.
    std::optional<QString> ends() const;
    // Off only when "active" is false.
    bool active() const;
};

// The points or stamps programme as sent.
struct LoyaltyInfo {
    Json json = Json::object();

    bool on() const;
    // True when "reward" is "stamps"; points otherwise.
    bool stamps() const;
    QString earn() const;
    QString rewardText() const;
};

struct OfferTemplate {
    QString name{};
    Json offer = Json::object();
};

// The answer of "business.offers".
struct OffersView {
    std::vector<OfferInfo> offers{};
    LoyaltyInfo loyalty{};
    std::vector<OfferTemplate> templates{};
    QString currency = QStringLiteral("£");

    // An offer that is not an object, or "loyalty" that is not one, fails with a UserError.
    static OffersView fromJson(const Json& json);
};

// One column of the menu table.
struct MenuField {
    QString id{};
    QString label{};
    QString type{};
    bool required = false;
    QStringList options{};

    static MenuField fromJson(const Json& json);
};

// The answer of "business.menu".
struct BusinessMenu {
    std::vector<MenuField> fields{};
    std::vector<Json> items{};

    static BusinessMenu fromJson(const Json& json);

    // The pickers' dishes in menu order, photos made full addresses under `base`; rows without a name
    // are named "Removed dish" in the wording.
    std::vector<DishChoice> dishChoices(const QString& wording, const std::optional<QString>& base) const;
};

// The stock-photo service's image host ("https://images.unsplash.com" unless set).
QString dishPhotoHost();
void setDishPhotoHost(const QString& host);

// The picture address of a row's photo value: stock-photo references become the service's image link,
// "/files/" paths go under `base` (none without one), https links stay; anything else gives none.
std::optional<QString> dishPhotoUrl(const QString& value, const std::optional<QString>& base);

QCoro::Task<OffersView> loadOffers(EngineRpc rpc);
// The saved offer as the engine answers it.
QCoro::Task<OfferInfo> saveOffer(EngineRpc rpc, Json offer);
QCoro::Task<void> deleteOffer(EngineRpc rpc, QString id);
QCoro::Task<LoyaltyInfo> saveLoyalty(EngineRpc rpc, Json loyalty);
QCoro::Task<BusinessMenu> fetchMenu(RpcBusinessApi api);

// Runs a change: clears the shown error first, then reports the failure's sentence and gives none.
template <typename T>
QCoro::Task<std::optional<T>> runReported(std::function<void(std::optional<QString>)> report,
                                          QCoro::Task<T> action) {
    report(std::nullopt);
    std::exception_ptr failure;
    try {
        T result = co_await std::move(action);
        co_return std::optional<T>(std::move(result));
    } catch (...) {
        failure = std::current_exception();
    }
    report(failureSentence(failure));
    co_return std::nullopt;
}

} // namespace brenvik
