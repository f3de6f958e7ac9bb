/*
 * Translates account operations into "auth." calls on the link and reads the answers back into
 * user objects. Each method builds its JSON arguments, awaits the call and, where a user is
 * expected, passes the answer through one shared reader. Nothing is cached here, so a changed role
 * shows up after users() is asked again.
 */
#include "brenvik_remote_ui/services/remote_auth.h"

#include "brenvik_remote_ui/rpc/answer_reading.h"
#include "brenvik_remote_ui/rpc/remote_link.h"
#include "platform/json/json_fields.h"

namespace brenvik {

namespace {

// {"id" integer, "name", "username", "role" texts}; an unknown role name is a viewer.
harlune::User answeredUser(const Json& value) {
    // Called for its check alone: a value that is not an object is rejected before its members are
    // read.
    answers::object(value);
    harlune::User out;
    out.id = answers::integer(platform::fields::member(value, "id"));
    out.name = answers::text(platform::fields::member(value, "name"));
    out.username = answers::text(platform::fields::member(value, "username"));
    out.role = harlune::roleByName(answers::text(platform::fields::member(value, "role")));
    return out;
}

} // namespace

QCoro::Task<QList<harlune::User>> RemoteAuth::users() {
    auto task = _link.call(QStringLiteral("auth.users"));
    const Json answer = co_await std::move(task);
    QList<harlune::User> out;
    // One unreadable entry fails the whole call, so callers never get a shortened list.
    for (const Json& item : answers::array(answer))
        out.append(answeredUser(item));
    co_return out;
}

QCoro::Task<harlune::User> RemoteAuth::createUser(QString name, QString password, harlune::Role role,
                                                  QString username) {
    const Json named = {{"name", platform::toStdString(name)},
                        {"username", platform::toStdString(username)},
                        {"password", platform::toStdString(password)},
                        {"role", platform::toStdString(harlune::roleName(role))}};
    // The arguments travel by name here, and the positional list is still passed, empty, because
    // it comes before the named ones.
    const Json positional = Json::array();
    auto task = _link.call(QStringLiteral("auth.createUser"), positional, named);
    const Json answer = co_await std::move(task);
    co_return answeredUser(answer);
}

QCoro::Task<void> RemoteAuth::setRole(qint64 userId, harlune::Role role) {
    // The role crosses the link as its name, the same form answeredUser reads back.
    const Json positional = Json::array({userId, platform::toStdString(harlune::roleName(role))});
    auto task = _link.call(QStringLiteral("auth.setRole"), positional);
    co_await std::move(task);
}

QCoro::Task<harlune::User> RemoteAuth::signIn(QString username, QString password) {
    const Json positional = Json::array({platform::toStdString(username), platform::toStdString(password)});
    auto task = _link.call(QStringLiteral("auth.signIn"), positional);
    const Json answer = co_await std::move(task);
    co_return answeredUser(answer);
}

} // namespace brenvik
