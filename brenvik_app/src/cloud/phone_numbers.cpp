#include "brenvik_app/src/cloud/phone_numbers.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "brenvik_app/src/cloud/signed_in.h"

namespace brenvik {

namespace {

QStringList textsOf(const Json& object, const char* key) {
    QStringList texts;
    for (const Json& item : answer_fields::listOrNull(object, key)) {
        if (!item.is_string())
            throw SignedIn::invalidAnswer();
        texts << QString::fromStdString(item.get<std::string>());
    }
    return texts;
}

} // namespace

PhoneNumber PhoneNumber::fromJson(const Json& json) {
    if (!json.is_object())
        throw SignedIn::invalidAnswer();
    PhoneNumber number;
    number.runtime_line_id = answer_fields::optionalString(json, "runtime_line_id");
    number.number = answer_fields::textOr(json, "number");
    number.answer_mode = answer_fields::textOr(json, "answer_mode", number.answer_mode);
    if (const Json& ringTo = answer_fields::objectOrNull(json, "ring_to"); !ringTo.is_null())
        number.ring_to = RingTo{textsOf(ringTo, "roles"), textsOf(ringTo, "users")};
    return number;
}

QCoro::Task<std::vector<PhoneNumber>> PhoneNumbers::list(ControlApi& api, QString tenant) {
    auto request =
        api._request(QByteArrayLiteral("GET"), tenantPath(tenant, QStringLiteral("/phone/numbers")));
    const Json answer = co_await std::move(request);
    std::vector<PhoneNumber> numbers;
    for (const Json& entry : answer_fields::listOrNull(answer, "numbers"))
        numbers.push_back(PhoneNumber::fromJson(entry));
    co_return numbers;
}

} // namespace brenvik
