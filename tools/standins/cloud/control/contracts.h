#pragma once

#include "platform/json/json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace cloud_standin {

// What the client sends to one route and what the stand-in answers, from contract/<area>.json:
//     {"requests": [{"method": "POST", "path": "/api/auth/refresh",
//                    "body": ["refreshToken"], "answer": ["accessToken", "refreshToken", "expiresIn"]}]}
// "body" lists the members in the order they are sent, a name ending in "?" being optional; null (or
// no "body") means the request carries no body; "raw" means its body is not JSON and is not checked.
// "answer" lists the members a successful answer holds.
struct ContractMember {
    QString name;
    bool optional = false;
};

struct RequestContract {
    QByteArray method;
    // With "{name}" for one segment.
    QString path;
    std::optional<std::vector<ContractMember>> body;
    // The body is bytes of the client's own (a file), not JSON.
    bool rawBody = false;
    std::vector<ContractMember> answer;
};

class Contracts {
public:
    // Reads every "*.json" of a folder (a resource folder such as ":/cloud_standin/contract" too).
    // Throws std::runtime_error naming the file when one cannot be read.
    static Contracts fromFolder(const QString& folder);
    // Adds the requests of one contract file's JSON; throws std::runtime_error when it is malformed.
    void add(const Json& contract, const QString& source);

    const RequestContract* find(const QByteArray& method, const QString& path) const;
    // What breaks the contract in a request body, or nullopt when it keeps it (or has no contract).
    std::optional<QString> checkRequest(const QByteArray& method, const QString& path,
                                        const QByteArray& body) const;
    // What a successful JSON answer lacks, or nullopt.
    std::optional<QString> checkAnswer(const QByteArray& method, const QString& path,
                                       const QByteArray& body) const;
    std::size_t size() const { return _requests.size(); }

private:
    std::vector<RequestContract> _requests;
};

} // namespace cloud_standin
