/*
 * Sends the set-up's requests to the cloud and works out which business types to offer. Loading
 * the types falls back to the built-in ones when the service refuses or lists nothing usable. The
 * rename, interest and connector calls let their errors reach the caller, while the onboarding
 * notice is sent in the background and its failure is only logged.
 */
#include "brenvik_app/src/cloud/business/setup/setup_cloud.h"

#include "brenvik_app/src/cloud/api.h"
#include "platform/async/start_guarded.h"
#include "platform/json/json_fields.h"

#include <QLoggingCategory>

namespace brenvik {

namespace {

Q_LOGGING_CATEGORY(setupCloudLog, "brenvik.business.setup.cloud")

bool anyReady(const QList<BusinessType>& types) {
    for (const BusinessType& type : types) {
        if (type.offersFeatures())
            return true;
    }
    return false;
}

// Method, path and body are taken by value because the caller returns before the request is over.
// The api is a reference and must outlive it.
QCoro::Task<void> sendAndForget(ControlApi& api, QByteArray method, QString path, Json body) {
    try {
        RequestOptions options;
        options.body = std::move(body);
        auto sending = api.send(method, path, std::move(options));
        co_await std::move(sending);
    } catch (...) {
        qCInfo(setupCloudLog) << "onboarding notice not taken";
    }
}

} // namespace

QList<BusinessType> readyBusinessTypes() {
    QList<BusinessType> ready;
    for (const BusinessType& type : businessTypes()) {
        if (type.offersFeatures())
            ready << type;
    }
    return ready;
}

QCoro::Task<QList<BusinessType>> loadBusinessTypes(ControlApi& api) {
    Json answer;
    bool answered = true;
    try {
        auto asking = api.send("GET", QStringLiteral("/api/business-types"));
        answer = co_await std::move(asking);
    } catch (const ApiException& error) {
        qCInfo(setupCloudLog) << "business types not loaded, status" << error.status();
        answered = false;
    }
    QList<BusinessType> offered;
    const Json& listed = platform::fields::member(answer, "types");
    if (answered && listed.is_array()) {
        for (const Json& entry : listed) {
            // The list is read loosely: an entry that is no object is passed over.
            if (!entry.is_object())
                continue;
            const QString id = platform::fields::textForm(platform::fields::member(entry, "id"));
            // Keeps the service's order and takes the type itself from the built-in list. An
            // unknown id adds nothing, and an id listed twice is offered twice.
            for (const BusinessType& type : businessTypes()) {
                if (type.id == id)
                    offered << type;
            }
        }
    }
    // The answer is replaced as a whole, not added to: if it names two types and neither offers
    // features, both are dropped. An empty list ends here too.
    if (!anyReady(offered))
        offered = readyBusinessTypes();
    co_return offered;
}

QCoro::Task<void> askTypeInterest(ControlApi& api, QString type) {
    RequestOptions options;
    options.body = Json{{"type", platform::toStdString(type)}};
    auto sending = api.send("POST", QStringLiteral("/api/me/business-type-interest"), std::move(options));
    co_await std::move(sending);
}

QCoro::Task<void> renameBusiness(ControlApi& api, QString tenant, QString name) {
    RequestOptions options;
    options.body = Json{{"name", platform::toStdString(name)}};
    auto sending = api._request("PATCH", QStringLiteral("/api/t/") + pathSegment(tenant), std::move(options));
    co_await std::move(sending);
}

QCoro::Task<void> allowConnectors(ControlApi& api, QString tenant, bool food, bool business) {
    RequestOptions options;
    // Both flags go into every request, so a caller changing one must also pass the current value
    // of the other.
    options.body = Json{{"food_allowed", food}, {"business_allowed", business}};
    auto sending =
        api.send("PUT", QStringLiteral("/api/t/") + pathSegment(tenant) + QStringLiteral("/connectors"),
                 std::move(options));
    co_await std::move(sending);
}

void noteOnboardingDone(ControlApi& api, const QString& tenant) {
    const QString path =
        QStringLiteral("/api/t/") + pathSegment(tenant) + QStringLiteral("/visibility/onboarding");
    platform::startGuarded(nullptr, sendAndForget(api, "POST", path, Json{{"app_id", 1}}));
}

} // namespace brenvik
