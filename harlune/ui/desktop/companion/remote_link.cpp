/*
 * The shared way from the companion pages to the main computer: askHost sends a command and awaits
 * its answer, and answerText reads single values out of it. Errors travel as exceptions that
 * surface where the task is awaited, so callers put their await inside a try.
 */
#include "harlune/ui/desktop/companion/remote_link.h"

#include "harlune_core/services/companion/host_client.h"
#include "harlune_core/services/companion/host_error.h"
#include "harlune_engine/engine/app_engine.h"

#include <QPointer>

#include <utility>

namespace harlune::desk {

Q_LOGGING_CATEGORY(lcRemote, "harlune.desk.remote")

QCoro::Task<Json> askHost(AppEngine* engine, QString command, std::optional<Json> body) {
    QPointer<HostClient> client(engine ? engine->hostClient() : nullptr);
    // A missing engine and an engine without a host client end in the same error.
    if (!client)
        throw HostError(QStringLiteral("This device isn’t linked to a computer."));
    Json answer;
    // The presence of a body decides, not its content: an empty object is still posted.
    if (body) {
        auto posting = client->post(std::move(command), std::move(*body));
        answer = co_await std::move(posting);
    } else {
        auto asking = client->command(std::move(command));
        answer = co_await std::move(asking);
    }
    co_return answer;
}

QString answerText(const Json& answer, const char* key) {
    if (!answer.is_object())
        return {};
    const auto found = answer.find(key);
    if (found == answer.end())
        return {};
    if (found->is_string())
        return platform::toQString(found->get_ref<const std::string&>());
    // 42 becomes "42" and 1.5 becomes "1.5", while true, null, arrays and objects fall through to
    // an empty text.
    if (found->is_number())
        return platform::dumpJsonQ(*found);
    return {};
}

} // namespace harlune::desk
