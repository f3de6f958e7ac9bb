#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

class QQuickItem;

namespace brenvik {

class CloudSession;
class ControlApi;

// The support page of a signed-in person over the window of `context`: the help column with the person's
// conversations; done when it is closed. `appKind` is "business" or "customer", `page` names where help was
// asked, `tenant` is the open workspace. The session must outlive the page.
QCoro::Task<void> openSupportPage(QQuickItem* context, CloudSession& session, QString appKind, QString page,
                                  std::optional<QString> tenant);

// One support conversation over the window of `context` (none: a new one); done when it is closed, after
// its chat, recorder and player have ended. The client must outlive the screen.
QCoro::Task<void> openSupportConversation(QQuickItem* context, ControlApi& api, QString appKind, QString page,
                                          std::optional<QString> tenant, std::optional<qint64> ticket);

// The app kind of support asked from this program: "business", as it never holds a customer's session.
QString supportAppKind(const CloudSession& session);

// Makes the side menu's support open the signed-in support page.
void installSupportPages();

} // namespace brenvik
