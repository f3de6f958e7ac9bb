/*
 * Turns the cloud's answer about a business's card readers into plain values. fetchCardReaders
 * asks for the list and hands the JSON to CardReaders::fromJson, which has CardReader::fromJson
 * read the entries one by one. A single malformed entry fails the whole answer, so a caller gets a
 * complete list or an exception.
 */
#include "brenvik_app/src/cloud/pay_in_person/card_readers.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/pay_in_person/in_person_api.h"
#include "brenvik_app/src/cloud/signed_in.h"

#include <algorithm>

namespace brenvik {

CardReader CardReader::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    CardReader reader;
    reader.id = answer_fields::textOr(json, "id");
    reader.label = answer_fields::textOr(json, "label");
    reader.online = answer_fields::trueOnlyWhenTrue(json, "online");
    return reader;
}

CardReaders CardReaders::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    CardReaders answer;
    answer.enabled = answer_fields::trueOnlyWhenTrue(json, "enabled");
    answer.available = answer_fields::trueOnlyWhenTrue(json, "available");
    answer.test = answer_fields::trueOnlyWhenTrue(json, "test");
    answer.androidTapToPay = answer_fields::trueOnlyWhenTrue(json, "android_tap_to_pay_enabled");
    answer.iosTapToPay = answer_fields::trueOnlyWhenTrue(json, "ios_tap_to_pay_enabled");
    const auto readers = json.find("readers");
    // A null "readers" counts as absent and leaves the list empty; a value of another kind, such
    // as {} or a text, is refused.
    if (readers != json.end() && !readers->is_null()) {
        if (!readers->is_array())
            throw SignedIn::invalidAnswer();
        for (const Json& entry : *readers)
            answer.readers.push_back(CardReader::fromJson(entry));
    }
    return answer;
}

int CardReaders::onlineCount() const {
    return int(std::count_if(readers.begin(), readers.end(),
                             [](const CardReader& reader) { return reader.online; }));
}

// The tenant is taken by value so that it lives as long as the task. The api is only referenced,
// so it must outlive the wait.
QCoro::Task<CardReaders> fetchCardReaders(ControlApi& api, QString tenant) {
    auto asking = api.send(QByteArrayLiteral("GET"), tenantApiPath(tenant) + QStringLiteral("/card-readers"));
    const Json answer = co_await std::move(asking);
    co_return CardReaders::fromJson(answer);
}

} // namespace brenvik
