// The session's engine link against the cloud stand-in: the tenant's RPC address, one-time stream tickets
// (and the socket they open once), and which workspace changes keep or replace the engine model.

#include "brenvik_app/src/cloud/tests/session_fixture.h"

#include <QFile>
#include <QSignalSpy>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace brenvik;
using namespace brenvik::session_testing;
using namespace std::chrono_literals;
using platform::testing::CloudStandin;
using platform::testing::runTask;

namespace {

// How many connections this machine holds open to `port` from the client side (state ESTABLISHED).
int openConnectionsTo(quint16 port) {
    int open = 0;
    // Both tables are read because a connection shows up under only one of them, depending on the
    // address family of its socket. A table that cannot be opened adds nothing to the count.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine();
        while (!file.atEnd()) {
            // The columns are padded with spaces, which simplified() reduces to one each before
            // the split. Field 2 is then the remote address and field 3 the state.
            const QList<QByteArray> fields = file.readLine().simplified().split(' ');
            if (fields.size() < 4 || fields.at(3) != "01")
                continue;
            const QByteArray remote = fields.at(2);
            bool read = false;
            // The port is the hexadecimal part after the last colon: 0100007F:1F90 gives 1F90,
            // which is 8080. Looking only at the remote side counts a local connection once, since
            // the server's end has the port in its local column.
            const uint remotePort = remote.mid(remote.lastIndexOf(':') + 1).toUInt(&read, 16);
            if (read && remotePort == port)
                ++open;
        }
    }
    return open;
}

class SessionLink : public SessionTest {
protected:
    // The owner's stored sign-in restored: ready in the owner's first business with a counted model.
    void readyAsOwner(std::function<void(CloudSession::Options&)> tweak = {}) {
        makeSession(std::move(tweak));
        storeSignIn(standin_client::ownerId);
        restore();
        ASSERT_EQ(session->stage(), CloudStage::ready) << session->noticeText().toStdString();
    }

    // Runs one ticket request to its end with the session's own address and token source. It needs
    // an open workspace, as rpcUri throws without one.
    std::optional<QString> ticket() {
        CloudSession* s = session.get();
        return runTask(s->streamTicket(s->rpcUri(), [s] { return s->freshAccessToken(); }));
    }

    // Call it only once a person is loaded, since me() is dereferenced. The result is a copy, so
    // it outlives later changes to the list.
    std::optional<Workspace> workspaceOf(const QString& id) const {
        for (const Workspace& workspace : session->me()->workspaces) {
            if (workspace.id == id)
                return workspace;
        }
        return std::nullopt;
    }

    QUrl socketAddress(const QString& tenant, const QString& ticket) const {
        QUrl address = cloud->url();
        address.setScheme(QStringLiteral("ws"));
        address.setPath(QStringLiteral("/api/t/") + tenant + QStringLiteral("/rpc/ws"));
        // The ticket is encoded before it joins the query, so that a character such as & cannot
        // end the value early: a&b becomes a%26b.
        address.setQuery(QStringLiteral("ticket=") + QString::fromLatin1(QUrl::toPercentEncoding(ticket)));
        return address;
    }
};

} // namespace

TEST_F(SessionLink, RpcAddressCarriesTheTenantAsOneEncodedSegment) {
    makeSession();
    EXPECT_THROW(session->rpcUri(), SessionStateError);
    struct Case {
        const char* id;
        // Empty: the address is refused.
        const char* path;
    };
    // The id's own percent sign is encoded as well, so %41 becomes %2541 and cannot decode to A on
    // the way. Percent-encoding leaves dots alone, so "." and ".." would stay as they are and act
    // as path steps; these two are refused instead.
    const std::vector<Case> cases = {
        {"biz_bakery", "/api/t/biz_bakery/rpc"},
        {"a/b", "/api/t/a%2Fb/rpc"},
        {"x y?#", "/api/t/x%20y%3F%23/rpc"},
        {"%41", "/api/t/%2541/rpc"},
        {"caf\u00e9", "/api/t/caf%C3%A9/rpc"},
        {"../me", "/api/t/..%2Fme/rpc"},
        {"..", ""},
        {".", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.id);
        Workspace workspace;
        workspace.id = QString::fromUtf8(row.id);
        // Signed out, entering fails at the cloud; the workspace is current from the first step on.
        try {
            runTask(session->openWorkspace(workspace, std::nullopt));
        } catch (const ApiException&) {
        }
        ASSERT_EQ(session->workspaceId(), workspace.id);
        if (!*row.path) {
            EXPECT_THROW(session->rpcUri(), ApiException);
            continue;
        }
        const QUrl address = session->rpcUri();
        // Compared in the encoded form, because a decoded path would show a%2Fb as a/b, the same
        // as an id that was never encoded.
        EXPECT_EQ(address.path(QUrl::FullyEncoded).toStdString(), row.path);
        EXPECT_EQ(address.host(), cloud->url().host());
        EXPECT_EQ(address.port(), cloud->url().port());
        EXPECT_EQ(address.scheme(), QStringLiteral("http"));
    }
}

TEST_F(SessionLink, StreamTicketAnswersNoneForEveryFailureAndClosesItsClient) {
    // The hanging row waits for the full time-out, so a short one keeps the test quick.
    readyAsOwner([](CloudSession::Options& options) { options.ticketTimeout = 300ms; });
    const QString route = QStringLiteral("/api/auth/stream-ticket");
    const auto answer = [&route](int status, QByteArray body, QByteArray type = "application/json") {
        CloudStandin::Fault fault;
        fault.method = "POST";
        fault.path = route;
        fault.kind = CloudStandin::FaultKind::answer;
        fault.status = status;
        fault.body = std::move(body);
        fault.contentType = std::move(type);
        fault.count = 1;
        return fault;
    };
    CloudStandin::Fault hang;
    hang.method = "POST";
    hang.path = route;
    hang.kind = CloudStandin::FaultKind::hang;
    hang.count = 1;
    struct Case {
        const char* name;
        std::optional<CloudStandin::Fault> fault;
        bool ticket;
    };
    const std::vector<Case> cases = {
        {"issued", std::nullopt, true},
        {"empty ticket", answer(200, R"({"ticket": ""})"), false},
        {"ticket not text", answer(200, R"({"ticket": 7})"), false},
        {"answer not an object", answer(200, R"(["ticket"])"), false},
        {"answer not JSON", answer(200, "ticket", "text/plain"), false},
        {"refused", answer(500, R"({"error": {"code": "internal_error", "message": "No."}})"), false},
        {"unauthorised", answer(401, R"({"error": {"code": "unauthorized", "message": "No."}})"), false},
        {"hangs past the time-out", hang, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        cloud->clearFaults();
        if (row.fault)
            cloud->fault(*row.fault);
        cloud->clearRequests();
        // Counted anew for each row, because the session may hold connections of its own to the
        // same port. The check below is "not more than before" and not "equal", as one of those
        // may close meanwhile.
        const int before = openConnectionsTo(cloud->port());
        const std::optional<QString> got = ticket();
        EXPECT_EQ(got.has_value(), row.ticket);
        if (got) {
            EXPECT_FALSE(got->isEmpty());
        }
        EXPECT_LE(openConnectionsTo(cloud->port()), before) << "the ticket's client kept its connection";
        const std::vector<Json> sent = recorded("POST", route);
        // One request for each row, also for the 401 and the time-out, so a failed ticket is not
        // asked for again within the call.
        ASSERT_EQ(sent.size(), 1u);
        const auto headers = standin_client::clientHeaders(sent.front());
        EXPECT_EQ(headers.at("authorization"), "***");
        EXPECT_EQ(headers.at("content-type"), "application/json");
        EXPECT_EQ(sent.front().at("body"), Json::object());
    }
}

TEST_F(SessionLink, NoTokenMeansNoTicketAndNoRequest) {
    readyAsOwner();
    cloud->clearRequests();
    // A token source with nothing to give. streamTicket has to ask it first and give up before it
    // sends anything.
    const auto none = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    EXPECT_EQ(runTask(session->streamTicket(session->rpcUri(), none)), std::nullopt);
    EXPECT_TRUE(recorded("POST", QStringLiteral("/api/auth/stream-ticket")).empty());
}

TEST_F(SessionLink, TicketOpensTheSocketOnceAndIsRefusedOnReuse) {
    readyAsOwner();
    const std::optional<QString> issued = ticket();
    ASSERT_TRUE(issued);
    const QUrl address = socketAddress(QStringLiteral("biz_bakery"), *issued);

    QWebSocket first;
    QSignalSpy opened(&first, &QWebSocket::connected);
    first.open(address);
    ASSERT_TRUE(opened.wait(5000));

    QWebSocket again;
    // Both spies exist before open(), so no signal is missed. A refused handshake shows as
    // disconnected with no connected before it, which is why the two are watched separately.
    QSignalSpy reopened(&again, &QWebSocket::connected);
    QSignalSpy refused(&again, &QWebSocket::disconnected);
    again.open(address);
    ASSERT_TRUE(refused.wait(5000));
    EXPECT_EQ(reopened.size(), 0);
    // The first socket is still open during the second try, so the refusal comes from the ticket
    // being used, and it leaves the open connection alone.
    EXPECT_EQ(first.state(), QAbstractSocket::ConnectedState);
    first.close();
}

TEST_F(SessionLink, DefaultModelConnectsWithAStreamTicket) {
    // An empty factory makes the session build its own model, so the counting one behind `models`
    // stays at 0.
    readyAsOwner([](CloudSession::Options& options) { options.modelFactory = {}; });
    ASSERT_NE(session->model(), nullptr);
    EXPECT_EQ(models.count(), 0);
    RemoteModel& model = *session->model();
    QSignalSpy changed(&model, &platform::Notifier::changed);
    // The status is tested before waiting, so a model that is already connected costs no time.
    // Each change starts a new wait of 5 seconds; silence for that long ends the loop and leaves
    // the verdict to the check below.
    while (model.status() != QStringLiteral("Connected") && changed.wait(5000)) {
    }
    EXPECT_EQ(model.status(), QStringLiteral("Connected"));
    const std::vector<Json> tickets = recorded("POST", QStringLiteral("/api/auth/stream-ticket"));
    ASSERT_EQ(tickets.size(), 1u);
    // The link asked for its ticket before it opened the socket.
    EXPECT_EQ(tickets.front().value("status", 0), 200);
}

TEST_F(SessionLink, SameWorkspaceInAnotherSectionKeepsTheModel) {
    readyAsOwner();
    ASSERT_EQ(models.count(), 1);
    RemoteModel* model = session->model();
    // The terms are read on entering a workspace, so an unchanged count shows that the switch of
    // section did not enter it again.
    const int termsBefore = countOf("GET", QStringLiteral("/api/t/biz_bakery/terms"));
    Workspace withSections = *session->workspace();
    withSections.sections = {QStringLiteral("kitchen"), QStringLiteral("counter")};

    runTask(session->openWorkspace(withSections, QStringLiteral("kitchen")));

    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->section(), QStringLiteral("kitchen"));
    EXPECT_EQ(session->model(), model);
    EXPECT_EQ(models.count(), 1);
    EXPECT_TRUE(frames.empty());
    EXPECT_EQ(models.disposed(), 0);
    EXPECT_EQ(countOf("GET", QStringLiteral("/api/t/biz_bakery/terms")), termsBefore);
}

TEST_F(SessionLink, AnotherWorkspaceDisposesTheOldModelAfterTheFrame) {
    readyAsOwner();
    ASSERT_EQ(models.count(), 1);
    ASSERT_EQ(session->workspaceId(), QStringLiteral("biz_bakery"));
    const std::optional<Workspace> cafe = workspaceOf(QStringLiteral("biz_cafe"));
    ASSERT_TRUE(cafe);

    runTask(session->openWorkspace(*cafe, std::nullopt));

    ASSERT_EQ(models.count(), 2);
    EXPECT_EQ(session->stage(), CloudStage::ready);
    EXPECT_EQ(session->model(), models.made.at(1).data());
    EXPECT_EQ(models.uris.at(1).path(), QStringLiteral("/api/t/biz_cafe/rpc"));
    EXPECT_EQ(models.uris.at(0).path(), QStringLiteral("/api/t/biz_bakery/rpc"));
    // The old model stays whole until the frame that may still draw it is done.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(models.disposed(), 0);
    // Disposal is queued as work for the frame, so the count goes from 0 to 1 only here.
    runFrames();
    EXPECT_EQ(models.disposed(), 1);
    EXPECT_TRUE(models.made.at(1) && !models.made.at(1)->isDisposed());
}
