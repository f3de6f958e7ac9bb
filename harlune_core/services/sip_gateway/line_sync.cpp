/*
 * Brings the gateway's accounts in line with the stored lines: reads the lines, starts the
 * gateway, deletes leftover accounts, then sends the lines in id order and hands their statuses to
 * the host. run() is the entry; it lets one synchronise() proceed and parks later callers on the
 * shared Run, whose result they copy. A failure before the sending loop ends the pass, while a
 * line that cannot be sent is marked failed and the loop goes on.
 */
#include "harlune_core/services/sip_gateway/line_sync.h"

#include "harlune_core/data/db.h"
#include "harlune_core/services/sip_gateway/line_secrets.h"
#include "harlune_core/services/sip_gateway/line_sync_host.h"
#include "harlune_core/services/sip_gateway/line_tag.h"
#include "harlune_core/services/sip_gateway/sip_gateway_client.h"
#include "harlune_model/phone/line_answer.h"
#include "harlune_model/phone/sip_line.h"
#include "platform/async/wakeup.h"

#include <QSet>

#include <exception>
#include <utility>
#include <vector>

namespace harlune {

namespace {

struct OwnLine {
    qint64 id = 0;
    QString label{};
    // Opened form, with the secrets in plain text, so it must not reach a log.
    Json config{};
};

// Ascending ids make the first reported problem that of the lowest line id. A row with a broken
// config still yields an entry with an empty object, so its account does not count as left over.
QList<OwnLine> readOwnLines(Db& db, const LineSecrets& secrets) {
    QList<OwnLine> lines;
    const QList<DbRow> rows =
        db.query(QStringLiteral("lines"),
                 DbQuery{QStringLiteral("provider = ?"), {QStringLiteral("sip")}, QStringLiteral("id ASC")});
    for (const DbRow& row : rows)
        lines.append(OwnLine{row.integer(QStringLiteral("id")), row.text(QStringLiteral("label")),
                             secrets.configOf(row)});
    return lines;
}

QString failureText(const std::exception& failure) {
    // Every error of the system carries its sentence as UTF-8 in what().
    return QString::fromUtf8(failure.what());
}

} // namespace

// A synchronisation under way, and the callers waiting for its result.
struct LineSync::Run {
    bool done = false;
    // Also nullopt while the run is under way, so a waiter may read it only after being woken.
    std::optional<QString> result{};
    std::vector<std::shared_ptr<platform::Wakeup>> waiters{};
};

LineSync::LineSync(Db& db, LineSyncHost& host, const LineSecrets& secrets)
    : _db(&db)
    , _host(&host)
    , _secrets(&secrets) {}

LineSync::~LineSync() = default;

QCoro::Task<std::optional<QString>> LineSync::run() {
    // The local pointer keeps the Run alive across the wait: by the time this caller resumes, the
    // first one may have dropped its own reference and reset _running.
    if (const std::shared_ptr<Run> running = _running) {
        auto waiter = std::make_shared<platform::Wakeup>();
        running->waiters.push_back(waiter);
        co_await waiter->wait();
        // A copy for each caller: QCoro moves from a plain lvalue given to co_return.
        co_return std::optional<QString>(running->result);
    }
    const auto mine = std::make_shared<Run>();
    // Set before the first suspension, so that a call arriving while synchronise() waits finds
    // this run and joins it.
    _running = mine;
    std::optional<QString> result;
    try {
        result = co_await synchronise();
    } catch (const std::exception& failure) {
        // Whatever happens, the callers waiting on this run must get an answer.
        result = failureText(failure);
    }
    // The result must be in place before the waiters wake, because they read it from the Run.
    // _running is cleared before that too, so a woken caller that calls run() again starts a new
    // pass instead of joining a finished one.
    mine->result = result;
    mine->done = true;
    if (_running == mine)
        _running.reset();
    for (const auto& waiter : std::exchange(mine->waiters, {}))
        waiter->wake();
    co_return result;
}

QCoro::Task<std::optional<QString>> LineSync::synchronise() {
    QList<OwnLine> lines;
    std::shared_ptr<SipGatewayClient> client;
    try {
        lines = readOwnLines(*_db, *_secrets);
        client = co_await _host->startSipGateway();
        if (!client)
            co_return QStringLiteral("The phone gateway didn’t start. See Settings → Voice & hearing.");
        QSet<QString> wanted;
        for (const OwnLine& line : lines)
            wanted.insert(lineTag(line.id));
        // Accounts of lines that are gone; sign-in tests and anything not named after a line stay.
        const QList<GatewayAccount> accounts = co_await client->accounts();
        for (const GatewayAccount& account : accounts) {
            if (account.id.startsWith(QLatin1String("line")) && !wanted.contains(account.id))
                co_await client->deleteAccount(account.id);
        }
    } catch (const std::exception& failure) {
        co_return failureText(failure);
    }

    std::optional<QString> problem;
    // Each failing line gets its own status, but only the first problem is kept as the result of
    // the pass.
    const auto fail = [&](qint64 lineId, const QString& why, const QString& noted) {
        _host->setLineStatus(lineId, SipLineStatus(QStringLiteral("failed"), why));
        if (!problem)
            problem = noted;
    };
    for (const OwnLine& line : lines) {
        // Asked per line: the voice engine may change state while earlier lines are sent.
        const bool answersHere =
            LineAnswer::fromJson(line.config).mode() != AnswerMode::off && _host->canTakeCalls();
        const SipLine sipLine = SipLine::fromJson(line.config);
        // A line with a problem is not sent; an account stored for it earlier stays, since its tag
        // is in `wanted`.
        if (const std::optional<QString> wrong = sipLine.problem(true)) {
            fail(line.id, *wrong, line.label + QStringLiteral(": ") + *wrong);
            continue;
        }
        QString failure;
        try {
            // Call handling is set up before the account is stored: if this throws, putAccount()
            // is skipped and the line is marked failed.
            if (answersHere)
                co_await _host->addGatewayLine(line.config, line.id);
            const GatewayAccount stored =
                co_await client->putAccount(lineTag(line.id), sipLine.toGatewayJson(answersHere));
            _host->setLineStatus(line.id, stored.status);
            continue;
        } catch (const std::exception& error) {
            failure = failureText(error);
        }
        fail(line.id, failure, failure);
    }
    // Reached even when lines failed, as their statuses changed as well; the early returns above
    // skip it.
    _host->notifyChanged();
    co_return problem;
}

} // namespace harlune
