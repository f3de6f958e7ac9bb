/*
 * Loads request contracts from JSON and checks request and answer bodies against them.
 * fromFolder() feeds each file to add(), which turns the "requests" entries into RequestContract
 * values in one list. checkRequest() and checkAnswer() both look their route up in that list
 * through find(), and a route without a contract passes. Malformed contract files throw, while a
 * body that breaks a contract comes back as a sentence to report.
 */
#include "tools/standins/cloud/control/contracts.h"

#include "tools/standins/cloud/faults.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace cloud_standin {

namespace {

// Turns names such as "note?" into {"note", optional}, and a plain "note" into a required member.
// The list order is kept because checkRequest() compares positions in it. `where` only prefixes
// the error text.
std::vector<ContractMember> contractMembers(const Json& list, const QString& where) {
    if (!list.is_array())
        throw std::runtime_error(where.toStdString() + ": a member list must be an array");
    std::vector<ContractMember> members;
    for (const Json& entry : list) {
        if (!entry.is_string() || entry.get<std::string>().empty())
            throw std::runtime_error(where.toStdString() + ": member names must be texts");
        QString name = QString::fromStdString(entry.get<std::string>());
        const bool optional = name.endsWith(u'?');
        if (optional)
            name.chop(1);
        members.push_back({name, optional});
    }
    return members;
}

QString describe(const RequestContract& contract) {
    return QString::fromLatin1(contract.method) + u' ' + contract.path;
}

} // namespace

Contracts Contracts::fromFolder(const QString& folder) {
    Contracts contracts;
    const QDir dir(folder);
    // Sorted by name so the contracts are added in the same order on every run: find() takes the
    // first match, so that order decides between overlapping patterns. A folder with no matching
    // file gives an empty set, under which every check passes.
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read the contract " + name.toStdString());
        const std::optional<Json> parsed = platform::parseJson(file.readAll());
        if (!parsed)
            throw std::runtime_error("the contract " + name.toStdString() + " is not JSON");
        contracts.add(*parsed, name);
    }
    return contracts;
}

void Contracts::add(const Json& contract, const QString& source) {
    // contains() has to come first, as reading a missing key of a const object with [] is
    // undefined.
    if (!contract.is_object() || !contract.contains("requests") || !contract["requests"].is_array())
        throw std::runtime_error(source.toStdString() + ": \"requests\" must be an array");
    for (const Json& entry : contract["requests"]) {
        // value() gives null for a missing key, so a missing member and one of the wrong type fail
        // the same test.
        if (!entry.is_object() || !entry.value("method", Json()).is_string() ||
            !entry.value("path", Json()).is_string())
            throw std::runtime_error(source.toStdString() + ": each request needs \"method\" and \"path\"");
        RequestContract request;
        request.method = QByteArray::fromStdString(entry["method"].get<std::string>());
        request.path = QString::fromStdString(entry["path"].get<std::string>());
        const QString where = source + u' ' + describe(request);
        // Three outcomes: "raw" sets rawBody, an array fills `body`, and null or no "body" leaves
        // it unset, which checkRequest() reads as "takes no body".
        if (entry.contains("body") && entry["body"] == "raw")
            request.rawBody = true;
        else if (entry.contains("body") && !entry["body"].is_null())
            request.body = contractMembers(entry["body"], where);
        if (entry.contains("answer"))
            request.answer = contractMembers(entry["answer"], where);
        _requests.push_back(std::move(request));
    }
}

// The first match in the order of adding wins. The pointer leads into _requests, so a later add()
// may invalidate it.
const RequestContract* Contracts::find(const QByteArray& method, const QString& path) const {
    for (const RequestContract& request : _requests) {
        if (request.method == method && pathMatchesPattern(request.path, path))
            return &request;
    }
    return nullptr;
}

std::optional<QString> Contracts::checkRequest(const QByteArray& method, const QString& path,
                                               const QByteArray& body) const {
    const RequestContract* contract = find(method, path);
    if (!contract || contract->rawBody)
        return std::nullopt;
    const QString name = describe(*contract);
    std::optional<Json> parsed;
    // A blank body counts as none sent, not as bad JSON; if the contract has required members, the
    // loop at the end reports the first as missing.
    if (!body.trimmed().isEmpty()) {
        parsed = platform::parseJson(body);
        if (!parsed || !parsed->is_object())
            return name + QStringLiteral(": the body is not a JSON object");
    }
    if (!contract->body) {
        // An empty object is let through as no body. The check for emptiness also makes
        // begin().key() valid.
        if (parsed && !parsed->empty())
            return name + QStringLiteral(": takes no body, got the member \"%1\"")
                              .arg(QString::fromStdString(parsed->begin().key()));
        return std::nullopt;
    }
    const std::vector<ContractMember>& members = *contract->body;
    std::vector<bool> sent(members.size(), false);
    // Position in the contract of the member seen before. For the contract ["a", "b?", "c"], a
    // body with a then c gives positions 0 and 2 and passes; c then a gives 2 and 0, so "a" is
    // reported as having to come before "c".
    std::optional<std::size_t> last;
    if (parsed) {
        for (auto it = parsed->begin(); it != parsed->end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            std::size_t at = 0;
            while (at < members.size() && members[at].name != key)
                ++at;
            if (at == members.size())
                return name + QStringLiteral(": unknown member \"%1\"").arg(key);
            if (last && at < *last)
                return name + QStringLiteral(": the member \"%1\" must come before \"%2\"")
                                  .arg(key, members[*last].name);
            last = at;
            sent[at] = true;
        }
    }
    // Runs after the walk over the body, so an unknown or misplaced member is reported ahead of a
    // missing one.
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!members[i].optional && !sent[i])
            return name + QStringLiteral(": the member \"%1\" is missing").arg(members[i].name);
    }
    return std::nullopt;
}

std::optional<QString> Contracts::checkAnswer(const QByteArray& method, const QString& path,
                                              const QByteArray& body) const {
    const RequestContract* contract = find(method, path);
    if (!contract || contract->answer.empty())
        return std::nullopt;
    const std::optional<Json> parsed = platform::parseJson(body);
    if (!parsed || !parsed->is_object())
        return QStringLiteral("the answer of %1 is not a JSON object").arg(describe(*contract));
    // Looser than checkRequest(): order and extra members are ignored, and a member holding null
    // counts as present.
    for (const ContractMember& member : contract->answer) {
        if (!member.optional && !parsed->contains(member.name.toStdString()))
            return QStringLiteral("the answer of %1 lacks \"%2\"").arg(describe(*contract), member.name);
    }
    return std::nullopt;
}

} // namespace cloud_standin
