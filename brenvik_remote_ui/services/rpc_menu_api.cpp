/*
 * Builds the named arguments for the menu and order calls and requires an object as the answer. An
 * optional argument that is not given leaves its key out instead of sending null, so the engine
 * can tell "not given" from a value. The positional list is empty in each call.
 */
#include "brenvik_remote_ui/services/rpc_menu_api.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "brenvik_remote_ui/rpc/remote_link.h"

namespace brenvik {

QCoro::Task<Json> RpcMenuApi::availability(std::optional<QString> section, std::optional<qint64> app) {
    Json named = Json::object();
    if (app)
        named["app"] = *app;
    if (section)
        named["section"] = platform::toStdString(*section);
    const Json positional = Json::array();
    auto task = _link.call(QStringLiteral("menu.availability"), positional, named);
    const Json answer = co_await std::move(task);
    // An answer that is not an object, null included, fails with RpcFailure; it is not read as
    // empty.
    co_return answers::object(answer);
}

QCoro::Task<Json> RpcMenuApi::autoAccept() {
    const Json positional = Json::array();
    auto task = _link.call(QStringLiteral("orders.autoAccept"), positional, Json::object());
    const Json answer = co_await std::move(task);
    co_return answers::object(answer);
}

QCoro::Task<Json> RpcMenuApi::setAvailability(qint64 app, std::optional<qint64> item,
                                              std::optional<QString> section, std::optional<QString> category,
                                              std::optional<QString> kind, std::optional<QString> until) {
    // Keys are sent in the order they are added here, not in parameter order: section comes third
    // as a parameter but goes last. The facade tests compare the dumped text, so moving these
    // steps breaks them.
    Json named = {{"app", app}};
    if (item)
        named["item"] = *item;
    if (category)
        named["category"] = platform::toStdString(*category);
    if (kind)
        named["kind"] = platform::toStdString(*kind);
    if (until)
        named["until"] = platform::toStdString(*until);
    if (section)
        named["section"] = platform::toStdString(*section);
    const Json positional = Json::array();
    auto task = _link.call(QStringLiteral("menu.setAvailability"), positional, named);
    const Json answer = co_await std::move(task);
    co_return answers::object(answer);
}

QCoro::Task<Json> RpcMenuApi::setAutoAccept(qint64 app, std::optional<bool> hide,
                                            std::optional<QStringList> kinds) {
    Json named = {{"app", app}};
    // An empty list is still sent, as "kinds":[], and so differs from no list, which leaves the
    // key out.
    if (kinds) {
        Json list = Json::array();
        for (const QString& kindName : *kinds)
            list.push_back(platform::toStdString(kindName));
        named["kinds"] = std::move(list);
    }
    // This asks whether a value was given, not what it is, so false is sent as "hide":false.
    if (hide)
        named["hide"] = *hide;
    const Json positional = Json::array();
    auto task = _link.call(QStringLiteral("orders.setAutoAccept"), positional, named);
    const Json answer = co_await std::move(task);
    co_return answers::object(answer);
}

} // namespace brenvik
