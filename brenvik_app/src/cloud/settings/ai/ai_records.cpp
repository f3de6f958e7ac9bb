/*
 * Turns the JSON answers about a tenant's AI provider and AI spending into plain records, and
 * sends the requests that fetch or change them. Each coroutine at the end builds its path, awaits
 * the answer and hands it to the matching fromJson, so an answer that cannot be read reaches the
 * awaiting caller as an exception. Texts and figures go through the strict helpers, which throw on
 * a value of the wrong kind. Flags and purpose rows are read leniently and fall back to false, 0
 * or a skipped row.
 */
#include "brenvik_app/src/cloud/settings/ai/ai_records.h"

#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

using platform::fields::member;

// Absent and null read as none; a value of another kind fails the read.
std::optional<QString> aiStrictText(const Json& json, const char* key) {
    const Json& value = member(json, key);
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw SignedIn::invalidAnswer();
    return platform::toQString(value.get<std::string>());
}

// Used for the month's charge, where fractions of a penny matter: 0.3 stays 0.3 here, and
// penceText later shows it as "under 1p" instead of zero.
double aiStrictReal(const Json& json, const char* key) {
    const Json& value = member(json, key);
    if (value.is_null())
        return 0;
    if (!value.is_number())
        throw SignedIn::invalidAnswer();
    return value.get<double>();
}

// A missing figure and a real 0 look the same to the caller. A missing limitPence, for example,
// reads as 0, which the usage section shows as having no allowance.
qint64 aiStrictInteger(const Json& json, const char* key) {
    const Json& value = member(json, key);
    if (value.is_null())
        return 0;
    if (!value.is_number())
        throw SignedIn::invalidAnswer();
    return platform::fields::truncatedInteger(value);
}

// Never throws: null, 1 and the text "true" all give false, so a flag is set only by a JSON true.
bool aiExactlyTrue(const Json& json, const char* key) {
    const Json& value = member(json, key);
    return value.is_boolean() && value.get<bool>();
}

AiProvider aiProviderFromJson(const Json& json) {
    AiProvider provider;
    provider.code = platform::fields::textForm(member(json, "code"));
    const Json& name = member(json, "name");
    // The code stands in only when the name is absent or null; an empty name counts as given and
    // is not replaced.
    provider.name = name.is_null() ? provider.code : platform::fields::textForm(name);
    return provider;
}

AiPastMonth aiPastMonthFromJson(const Json& json) {
    AiPastMonth month;
    month.month = aiStrictText(json, "month").value_or(QString());
    month.status = aiStrictText(json, "status").value_or(QString());
    month.chargedPence = aiStrictInteger(json, "chargedPence");
    month.allowancePence = aiStrictInteger(json, "allowancePence");
    month.billedPence = aiStrictInteger(json, "billedPence");
    month.vatPence = aiStrictInteger(json, "vatPence");
    return month;
}

} // namespace

AiChoice AiChoice::fromJson(const Json& json) {
    AiChoice choice;
    const Json& providers = member(json, "providers");
    // No list at all is accepted and leaves the providers empty.
    if (!providers.is_null()) {
        if (!providers.is_array())
            throw SignedIn::invalidAnswer();
        for (const Json& provider : providers) {
            // One element of the wrong kind fails the whole answer, unlike purposeRowsFromJson,
            // which passes over it and keeps the rest.
            if (!provider.is_object())
                throw SignedIn::invalidAnswer();
            choice.providers.push_back(aiProviderFromJson(provider));
        }
    }
    choice.current = aiStrictText(json, "current");
    choice.chosen = aiStrictText(json, "chosen");
    return choice;
}

std::vector<AiPurposeRow> purposeRowsFromJson(const Json& json) {
    std::vector<AiPurposeRow> rows;
    // A null value, as for a missing "byPurpose", also ends here and gives no rows.
    if (!json.is_array())
        return rows;
    for (const Json& item : json) {
        if (!item.is_object())
            continue;
        AiPurposeRow row;
        row.purpose = platform::fields::textForm(member(item, "purpose"));
        const Json& label = member(item, "label");
        row.label = label.is_null() ? row.purpose : platform::fields::textForm(label);
        const Json& uses = member(item, "uses");
        row.uses = uses.is_number() ? platform::fields::truncatedInteger(uses) : 0;
        const Json& charged = member(item, "chargedPence");
        row.chargedPence = charged.is_number() ? charged.get<double>() : 0;
        row.included = aiExactlyTrue(item, "included");
        rows.push_back(std::move(row));
    }
    return rows;
}

AiUsage AiUsage::fromJson(const Json& json) {
    AiUsage usage;
    // A missing month becomes an empty text, which monthText later hands back unchanged.
    usage.month = aiStrictText(json, "month").value_or(QString());
    usage.chargedPence = aiStrictReal(json, "chargedPence");
    usage.allowancePence = aiStrictInteger(json, "allowancePence");
    usage.capPence = aiStrictInteger(json, "capPence");
    usage.capMaxPence = aiStrictInteger(json, "capMaxPence");
    usage.limitPence = aiStrictInteger(json, "limitPence");
    usage.overPence = aiStrictInteger(json, "overPence");
    usage.capOwn = aiExactlyTrue(json, "capOwn");
    usage.cardOnFile = aiExactlyTrue(json, "cardOnFile");
    usage.reached = aiExactlyTrue(json, "reached");
    usage.warning = aiStrictText(json, "warning");
    usage.byPurpose = purposeRowsFromJson(member(json, "byPurpose"));
    const Json& past = member(json, "past");
    if (!past.is_null()) {
        if (!past.is_array())
            throw SignedIn::invalidAnswer();
        for (const Json& month : past) {
            // Elements that are not objects are skipped, but an object with a field of the wrong
            // kind still throws from aiPastMonthFromJson and fails the whole usage record.
            if (month.is_object())
                usage.past.push_back(aiPastMonthFromJson(month));
        }
    }
    return usage;
}

// The tenant id is taken by value so that the coroutine owns it across the await. The api is only
// a reference, so the caller must keep it alive until the task has finished. The same holds for
// the two coroutines below.
QCoro::Task<AiChoice> aiChoice(ControlApi& api, QString tenantId) {
    QCoro::Task<Json> loading =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/ai")));
    const Json answer = co_await std::move(loading);
    co_return AiChoice::fromJson(answer);
}

QCoro::Task<AiChoice> setAiProvider(ControlApi& api, QString tenantId, QString code) {
    RequestOptions options;
    options.body = Json{{"provider", platform::toStdString(code)}};
    QCoro::Task<Json> saving = api._request(QByteArrayLiteral("PUT"),
                                            tenantPath(tenantId, QStringLiteral("/ai")), std::move(options));
    const Json answer = co_await std::move(saving);
    // The PUT answer has the same form as the GET answer, so the caller gets the stored choice
    // without loading again.
    co_return AiChoice::fromJson(answer);
}

QCoro::Task<AiUsage> aiUsage(ControlApi& api, QString tenantId) {
    QCoro::Task<Json> loading =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenantId, QStringLiteral("/billing/ai")));
    const Json answer = co_await std::move(loading);
    co_return AiUsage::fromJson(answer);
}

} // namespace brenvik
