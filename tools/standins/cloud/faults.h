#pragma once

#include "platform/http/request.h"
#include "platform/http/response.h"
#include "platform/json/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace cloud_standin {

// What a fault does to a request it catches: answers late, never answers, drops the connection with a
// TCP reset before answering, answers as a broken proxy in front of the cloud would, or answers with a
// given status and body (a shape no route of the stand-in gives).
enum class FaultKind { delay, hang, reset, html502, answer };

std::optional<FaultKind> faultKindFromName(const QString& name);
QString faultKindName(FaultKind kind);

// A path pattern: literal segments, "{name}" for any one segment, and "*" as the last segment for the
// rest of the path (none included). "*" alone matches every path.
bool pathMatchesPattern(const QString& pattern, const QString& path);

struct Fault {
    int id = 0;
    // "*" for every method.
    QByteArray method = "*";
    QString pattern;
    FaultKind kind = FaultKind::delay;
    int delayMs = 0;
    // Requests still to catch; nullopt: every one until cleared.
    std::optional<int> remaining;
    // For an answer fault.
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";

    Json toJson() const;
};

// The faults in force, in the order they were added: a request meets the first one that matches it.
class FaultTable {
public:
    // Gives the fault its id.
    int add(Fault fault);
    void clear();
    bool empty() const { return _faults.empty(); }
    // The fault that catches this request, counted as used once (a fault whose count runs out goes).
    std::optional<Fault> take(const QByteArray& method, const QString& path);
    Json toJson() const;

private:
    std::vector<Fault> _faults;
    int _lastId = 0;
};

// The "Bad gateway" page a proxy sends when the service behind it is down.
platform::http::Response badGatewayPage();

// Carries a fault out on the request: nullopt after a delay (the route answers next), otherwise the
// answer to send instead. After a hang or a reset the connection has been taken over and the answer
// given back is ignored by the server.
QCoro::Task<std::optional<platform::http::Response>> applyFault(Fault fault, platform::http::Request request);

} // namespace cloud_standin
