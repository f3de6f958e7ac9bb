#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/invitations.h"

#include "platform/json/json_fields.h"

namespace brenvik {
namespace {
// Named, so that the constant meets no namesake of a file built beside this one.
namespace agreement_requests {

// The terms a business accepts when its status names no version: the ones this client was built for.
constexpr char knownTermsVersion[] = "2026-10-26";

} // namespace agreement_requests
} // namespace

QCoro::Task<BusinessTermsStatus> ControlApi::acceptBusinessTerms(QString tenantId,
                                                                 std::optional<QString> version) {
    Json body = Json::object();
    body["version"] =
        version ? platform::toStdString(*version) : std::string(agreement_requests::knownTermsVersion);
    // Always named, the customer app too: the service records which app accepted.
    body["app"] = platform::toStdString(_options.app);
    RequestOptions options;
    options.body = std::move(body);
    auto request =
        _request(QByteArrayLiteral("POST"), tenantPath(tenantId, QStringLiteral("/terms")), options);
    const Json answer = co_await std::move(request);
    co_return BusinessTermsStatus::fromJson(answer);
}

} // namespace brenvik
