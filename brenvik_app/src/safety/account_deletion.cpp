/*
 * Asks the cloud which phone numbers an account deletion affects, and sends the deletion itself.
 * Both calls await a JSON answer and copy it field by field into plain structs. Errors are not
 * caught here, so a failed request reaches whoever awaits the task. The API client is held by
 * reference and must outlive that task.
 */
#include "brenvik_app/src/safety/account_deletion.h"

#include "brenvik_app/src/cloud/answer_fields.h"
#include "brenvik_app/src/cloud/api.h"
#include "platform/json/json_fields.h"

namespace brenvik {

DeletableNumber DeletableNumber::fromJson(const Json& object) {
    DeletableNumber number;
    number.number = answer_fields::textOr(object, "number");
    number.business = answer_fields::textOr(object, "business");
    number.paidUntil = answer_fields::localDate(object, "paid_until");
    number.renewsMonthly = answer_fields::trueOnlyWhenTrue(object, "renews_monthly");
    return number;
}

QCoro::Task<QList<DeletableNumber>> loadDeletableNumbers(ControlApi& api) {
    auto request = api.send("GET", QStringLiteral("/api/me/delete/numbers"));
    const Json answer = co_await std::move(request);
    QList<DeletableNumber> numbers;
    for (const Json& element : answer_fields::objectListOrNull(answer, "numbers"))
        numbers.append(DeletableNumber::fromJson(element));
    co_return numbers;
}

QCoro::Task<AccountDeletion> deleteAccount(ControlApi& api, QString confirmation,
                                           std::optional<QString> numbersChoice) {
    Json body{{"confirm", platform::toStdString(confirmation)}};
    // Without a choice the key is left out, not sent as null; with "keep" the body also carries
    // "numbers": "keep".
    if (numbersChoice)
        body["numbers"] = platform::toStdString(*numbersChoice);
    RequestOptions options;
    options.body = std::move(body);
    auto request = api.send("POST", QStringLiteral("/api/me/delete"), std::move(options));
    const Json answer = co_await std::move(request);
    AccountDeletion deletion;
    // An answer without a true "deleted" leaves this false, even though the request itself
    // succeeded.
    deletion.deleted = answer_fields::trueOnlyWhenTrue(answer, "deleted");
    // Unlike the numbers, these elements need not be objects: each is taken in its text form.
    for (const Json& business : answer_fields::listOrNull(answer, "businesses"))
        deletion.businesses.append(platform::fields::textForm(business));
    co_return deletion;
}

} // namespace brenvik
