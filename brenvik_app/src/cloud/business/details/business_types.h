#pragma once

#include "platform/json/json.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace brenvik {

class RpcBusinessApi;

// A starting feature switch of a new business.
struct BusinessFeature {
    QString id{};
    QString title{};
    QString description{};
    bool on = false;

    // A food business starts with "collection" and "delivery" on, and "booking" on only for a restaurant.
    static QList<BusinessFeature> forKind(const QString& kind);
    // An engine list of features, read loosely: not a list gives none, entries that are not objects are
    // skipped, "title" falls back to the id, and only the JSON value true is on.
    static QList<BusinessFeature> listFrom(const Json& answer);
    // "business.features", and "business.setFeature" {"id", "on"}, which answers the new list.
    [[nodiscard]] static QCoro::Task<QList<BusinessFeature>> fetch(RpcBusinessApi api);
    [[nodiscard]] static QCoro::Task<QList<BusinessFeature>> save(RpcBusinessApi api, QString id, bool on);
    // The title and line shown: fixed words for "collection", "delivery" and "booking", else its own.
    static QPair<QString, QString> words(const BusinessFeature& feature, const QString& wording);

    bool operator==(const BusinessFeature&) const = default;
};

// A kind within a business type. `label` takes the wording ("en", "fa" or "faDigits").
struct BusinessKind {
    QString id{};
    std::function<QString(const QString& wording)> label{};
    QString icon{};
};

// A kind of business the client can set up. Only food has kinds and starting features.
struct BusinessType {
    QString id{};
    std::function<QString(const QString& wording)> label{};
    QString icon{};
    QList<BusinessKind> kinds{};
    std::function<QList<BusinessFeature>(const QString& kind)> features{};

    bool offersFeatures() const { return bool(features); }
};

// The catalogue in display order: food, shops, services, beauty, other. Built once, on first use.
const QList<BusinessType>& businessTypes();
// The food type on its own.
const BusinessType& foodType();
// The nine food kinds in display order; "other" here is "Something else", not the type "Other".
const QList<BusinessKind>& foodKinds();

} // namespace brenvik
