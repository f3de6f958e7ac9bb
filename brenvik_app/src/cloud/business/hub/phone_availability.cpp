/*
 * Finds out whether a business has a usable phone line, asking the cloud's number list first and
 * the engine's own "lines" only if that gives no match. `check` returns the number with the
 * readiness, and `ready` reduces it to a bool.
 */
#include "brenvik_app/src/cloud/business/hub/phone_availability.h"

#include "brenvik_app/src/cloud/phone_numbers.h"
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_remote_ui/services/rpc_business_api.h"
#include "harlune_ui/state/app_model.h"
#include "harlune_ui/state/data_api.h"

#include <QPointer>

namespace brenvik {

QCoro::Task<PhoneAvailability::Answer> PhoneAvailability::check(CloudSession* session,
                                                                harlune::ui::AppModel* model) {
    // Both may go while the numbers are read.
    QPointer<CloudSession> held = session;
    QPointer<harlune::ui::AppModel> engine = model;
    if (!held || !held->workspace())
        throw BusinessNotConnected();
    // Copied before the first suspension, so the id doesn't depend on the workspace staying in
    // place.
    const QString tenant = held->workspace()->id;
    const std::vector<PhoneNumber> numbers = co_await PhoneNumbers::list(held->api(), tenant);
    for (const PhoneNumber& number : numbers) {
        // Being active is not enough; the number must also be tied to a runtime line.
        if (number.status == u"active" && number.runtime_line_id && !number.runtime_line_id->isEmpty())
            co_return Answer{number.number, true};
    }
    // Tested only now, so a cloud match succeeds even without an engine.
    if (!engine)
        throw BusinessNotConnected();
    const QList<Json> lines = co_await engine->db().all(QStringLiteral("lines"));
    for (const Json& line : lines) {
        if (!line.is_object())
            continue;
        const auto status = line.find("status");
        if (status == line.end() || !status->is_string() || status->get<std::string>() != "connected")
            continue;
        const auto number = line.find("number");
        if (number != line.end() && number->is_string() && !number->get<std::string>().empty())
            co_return Answer{QString::fromStdString(number->get<std::string>()), true};
        // A connected line without a readable number still counts as ready, and the search ends
        // there.
        co_return Answer{std::nullopt, true};
    }
    co_return Answer{};
}

QCoro::Task<bool> PhoneAvailability::ready(CloudSession* session, harlune::ui::AppModel* model) {
    const Answer answer = co_await check(session, model);
    co_return answer.ready;
}

} // namespace brenvik
