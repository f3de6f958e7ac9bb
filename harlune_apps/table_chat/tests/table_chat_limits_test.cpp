#include "harlune_apps/table_chat/table_chat.h"

#include "harlune_apps/table_chat/tests/table_chat_fixture.h"

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace harlune::testing::table_chat_limits_test {
namespace {

using namespace std::chrono_literals;
using table_chat_fixture::says;
using table_chat_fixture::TableChatTest;

const Json kTooManyQuestions{
    {"error", "Too many questions at once. Please wait a moment, or order from the menu on this page."},
    {"code", "rate_limited"}};
const Json kTooManyOrders{{"error", "Too many orders from here. Please ask a member of staff."}};

// What came back over the wire, the body with any chunked framing taken off.
struct RawAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;

    Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
};

QByteArray unchunked(const QByteArray& framed) {
    QByteArray body;
    qsizetype at = 0;
    while (at < framed.size()) {
        const qsizetype lineEnd = framed.indexOf("\r\n", at);
        if (lineEnd < 0)
            break;
        bool ok = false;
        const qsizetype size = framed.mid(at, lineEnd - at).split(';').first().trimmed().toLongLong(&ok, 16);
        if (!ok || size == 0)
            break;
        body += framed.mid(lineEnd + 2, size);
        at = lineEnd + 2 + size + 2;
    }
    return body;
}

// One request over a raw socket bound to `from`, an address of the loopback network, so that each test
// client has its own address as the server sees it.
RawAnswer sendFrom(const QString& from, quint16 port, const QByteArray& method, const QByteArray& target,
                   const QByteArray& body = {}) {
    RawAnswer answer;
    QTcpSocket socket;
    if (!socket.bind(QHostAddress(from))) {
        ADD_FAILURE() << "cannot send from " << from.toStdString();
        return answer;
    }
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000)) {
        ADD_FAILURE() << "no connection from " << from.toStdString();
        return answer;
    }
    QByteArray bytes = method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                       "\r\nx-visitor: 1\r\nConnection: close\r\n";
    if (!body.isEmpty())
        bytes += "Content-Type: application/json\r\n";
    if (method != "GET")
        bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += "\r\n" + body;
    QByteArray got;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] { got += socket.readAll(); });
    QSignalSpy gone(&socket, &QTcpSocket::disconnected);
    socket.write(bytes);
    const bool closed = socket.state() == QAbstractSocket::UnconnectedState || gone.wait(20'000);
    got += socket.readAll();
    if (!closed) {
        ADD_FAILURE() << "the server kept the connection open: " << got.left(200).toStdString();
        return answer;
    }
    const qsizetype split = got.indexOf("\r\n\r\n");
    if (split < 0) {
        ADD_FAILURE() << "no answer head: " << got.left(200).toStdString();
        return answer;
    }
    answer.head = got.left(split);
    answer.status = answer.head.mid(9, 3).toInt();
    answer.body = got.mid(split + 4);
    if (answer.head.toLower().contains("transfer-encoding: chunked"))
        answer.body = unchunked(answer.body);
    return answer;
}

// Who sends a request: the client address and the table number it names.
struct Who {
    QString client;
    QString table;
};

QString address(int last) {
    return QStringLiteral("127.0.0.%1").arg(last);
}

enum class Door { Chat, Order };

class TableChatLimits : public TableChatTest {
protected:
    void SetUp() override {
        TableChatTest::SetUp();
        wings = dish(Json{{"name", "Spicy wings"}, {"category", "Starters"}, {"price", 6}});
        diningTable("7");
        diningTable("8");
        diningTable("9");
        // Every turn that reaches the model gets the same short answer.
        model.otherwise(says("Try the wings."));
    }

    quint16 port() const { return server->httpServer->port(); }

    QByteArray chatBody(const QString& table, bool rightKey) const {
        Json body = Json::object();
        body["table"] = platform::toStdString(table);
        body["k"] = rightKey ? platform::toStdString(keyOf(table.trimmed())) : std::string("not-the-key");
        body["messages"] = Json::array({Json{{"role", "user"}, {"content", "Anything spicy?"}}});
        return QByteArray::fromStdString(body.dump());
    }
    QByteArray orderBody(const QString& table, bool rightKey) {
        Json body = Json::object();
        body["table"] = platform::toStdString(table);
        body["k"] = rightKey ? platform::toStdString(keyOf(table.trimmed())) : std::string("not-the-key");
        // Every real order differs, so that none is taken for a repeat of the one before.
        body["items"] = Json::array({Json{{"id", wings}, {"qty", ++orderQty}}});
        return QByteArray::fromStdString(body.dump());
    }

    // A request through the door: `real` ones carry the table's key (a chat turn then reaches the
    // model, an order is saved); the others name the table with a wrong key, so they pass the limits
    // (and are counted) but end at the table check.
    RawAnswer knock(Door door, const Who& who, bool real) {
        if (door == Door::Chat)
            return sendFrom(who.client, port(), "POST", "/api/_chat", chatBody(who.table, real));
        return sendFrom(who.client, port(), "POST", "/api/_chat/order", orderBody(who.table, real));
    }

    std::size_t orderCount() {
        return table_chat_fixture::runTask(data->rawRows(QStringLiteral("orders"))).size();
    }

    qint64 wings = 0;
    int orderQty = 0;
};

// One bucket walked to its edge: `max` counted hits, the last a real request that is let through; then a
// request that shares the counted key is refused, one that differs in it is let through; the window's end
// frees exactly the oldest hit.
struct Walk {
    const char* name;
    Door door;
    int max;
    std::chrono::milliseconds window;
    // The sender of the nth counted hit (0 to max - 1).
    std::function<Who(int n)> hitter;
    // Hits between two moves of the clock past the smaller 5-minute chat bucket; 0: no moves.
    int burst;
    // Shares the counted key with the walk's last hit.
    Who sharing;
    // Differs from it in the counted part only.
    Who apart;
    // Refused by the bucket when sent at the end of the walk, a new sender each time it is needed.
    std::function<Who(int n)> prober;
};

TEST_F(TableChatLimits, EachBucketCountsItsOwnKeyToItsEdgeAndFreesItsOldestHit) {
    const QString a = address(2);
    const QString b = address(3);
    const std::vector<Walk> walks{
        {"turns per address in 5 minutes, over two tables", Door::Chat, 20, 5min,
         [&](int n) {
             return Who{a, n % 2 ? QStringLiteral("8") : QStringLiteral("9")};
         },
         0, Who{a, QStringLiteral("7")}, Who{b, QStringLiteral("7")},
         [&](int) {
             return Who{a, QStringLiteral("8")};
         }},
        {"turns per address in an hour, over two tables", Door::Chat, 80, 1h,
         [&](int n) {
             return Who{a, n % 2 ? QStringLiteral("8") : QStringLiteral("9")};
         },
         20, Who{a, QStringLiteral("7")}, Who{b, QStringLiteral("7")},
         [&](int) {
             return Who{a, QStringLiteral("8")};
         }},
        // Ten addresses of 15 turns each stay inside their own buckets; the table's number counts trimmed.
        {"turns per table in an hour, from many addresses", Door::Chat, 150, 1h,
         [](int n) {
             return Who{address(10 + n / 15), n % 3 ? QStringLiteral("8") : QStringLiteral(" 8 ")};
         },
         0, Who{address(40), QStringLiteral("8")}, Who{address(40), QStringLiteral("7")},
         [](int n) {
             return Who{address(41 + n), QStringLiteral("8")};
         }},
        {"orders per address in 15 minutes, over two tables", Door::Order, 10, 15min,
         [&](int n) {
             return Who{a, n % 2 ? QStringLiteral("8") : QStringLiteral("7")};
         },
         0, Who{a, QStringLiteral("8")}, Who{b, QStringLiteral("7")},
         [&](int) {
             return Who{a, QStringLiteral("7")};
         }},
    };
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.name);
        useLayout(table_chat_fixture::kRestaurant);
        const Json refusal = walk.door == Door::Chat ? kTooManyQuestions : kTooManyOrders;
        const int turned = walk.door == Door::Chat ? 404 : 403;
        std::chrono::milliseconds elapsed{0};
        const auto move = [&](std::chrono::milliseconds by) {
            clock.advance(by);
            elapsed += by;
        };
        // A refused request is answered with the bucket's sentence and reaches neither the model nor
        // the orders.
        const auto expectRefused = [&](const Who& who, const char* when) {
            const std::size_t asked = model.seen().size();
            const std::size_t saved = orderCount();
            const RawAnswer refused = knock(walk.door, who, true);
            EXPECT_EQ(refused.status, 429) << when;
            EXPECT_EQ(refused.json(), refusal) << when;
            EXPECT_EQ(model.seen().size(), asked) << when;
            EXPECT_EQ(orderCount(), saved) << when;
        };
        const auto expectLetThrough = [&](const Who& who, const char* when) {
            const std::size_t asked = model.seen().size();
            const std::size_t saved = orderCount();
            const RawAnswer let = knock(walk.door, who, true);
            EXPECT_EQ(let.status, 200) << when << ": " << let.body.left(300).toStdString();
            if (walk.door == Door::Chat) {
                EXPECT_TRUE(let.body.contains("event: done")) << when;
                EXPECT_EQ(model.seen().size(), asked + 1) << when;
            } else {
                EXPECT_EQ(orderCount(), saved + 1) << when;
            }
        };

        for (int n = 0; n < walk.max - 1; ++n) {
            if (walk.burst && n > 0 && n % walk.burst == 0) {
                // The smaller bucket refuses the address's next turn; that refusal is not counted here.
                expectRefused(walk.hitter(n - 1), "one over the 5-minute bucket");
                move(5min + 1ms);
            }
            const RawAnswer counted = knock(walk.door, walk.hitter(n), false);
            ASSERT_EQ(counted.status, turned) << "hit " << n << ": " << counted.body.toStdString();
            if (n == 0)
                move(1min);
        }
        expectLetThrough(walk.hitter(walk.max - 1), "the last hit the bucket allows");
        if (walk.burst)
            move(5min + 1ms);
        expectRefused(walk.sharing, "the next hit on the same key");
        expectLetThrough(walk.apart, "another key");

        // The window is "more than its length ago": the oldest hit still counts at exactly the window.
        move(walk.window - elapsed);
        expectRefused(walk.prober(0), "at exactly the window");
        move(1ms);
        expectLetThrough(walk.prober(1), "once the oldest hit has left");
        expectRefused(walk.prober(2), "the next, while the rest still count");
    }
}

TEST_F(TableChatLimits, TheTableInformationIsNeverCountedAgainstTheChat) {
    const QString a = address(2);
    const QByteArray info =
        "/api/_chat/info?table=7&k=" + QUrl::toPercentEncoding(keyOf(QStringLiteral("7")));
    for (int n = 0; n < 200; ++n)
        ASSERT_EQ(sendFrom(a, port(), "GET", info).status, 200) << n;
    for (int n = 0; n < 19; ++n)
        ASSERT_EQ(knock(Door::Chat, Who{a, QStringLiteral("8")}, false).status, 404) << n;
    EXPECT_EQ(sendFrom(a, port(), "POST", "/api/_chat", chatBody(QStringLiteral("7"), true)).status, 200);
    EXPECT_EQ(knock(Door::Chat, Who{a, QStringLiteral("7")}, false).json(), kTooManyQuestions);
    // Still answered once the chat refuses the address.
    EXPECT_EQ(sendFrom(a, port(), "GET", info).status, 200);
    EXPECT_EQ(model.seen().size(), 1u);
}

} // namespace
} // namespace harlune::testing::table_chat_limits_test
