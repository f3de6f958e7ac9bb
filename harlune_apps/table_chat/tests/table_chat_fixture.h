/*
 * Lets a test script the model's rounds, talk to the assistant over real HTTP and inspect both
 * sides of the exchange. Rounds are built with toolCalls or says and served by the model peer;
 * send or ask makes the guest's request and splits a streamed answer into events, and modelRequest
 * shows what the model was sent. The setup, useLayout, builds data, server and chat in that order,
 * since each refers to the one before. They are taken down the other way round, after the server
 * has stopped.
 */
#pragma once

#include "harlune_apps/app_data/tests/app_data_fixture.h"
#include "harlune_apps/app_server/app_server.h"
#include "harlune_apps/app_server/table_codes.h"
#include "harlune_apps/table_chat/table_chat.h"
#include "harlune_core/services/llm/provider_loops.h"
#include "harlune_core/services/llm/tool_loop.h"
#include "platform/http/client_stream.h"
#include "platform/http/http_client.h"
#include "platform/testing/http_peer.h"
#include "platform/testing/run_task.h"

#include <QHostAddress>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A restaurant that takes orders at its tables, served by a real app server on 127.0.0.1 with the table
// assistant wired in, its model a scripted OpenAI-compatible peer reached through the real tool loop.
namespace harlune::testing::table_chat_fixture {

using platform::testing::HttpPeer;
using platform::testing::runTask;

// Given to the server and also used by keyOf, so keys made in a test match the ones the server
// expects.
inline const QString kTableSecret = QStringLiteral("dGVdsSKwl9LpquE4BR1oUJNjXMM6ZML9SIVoj8WjhVOfufM");

// The orders table is shaped for table ordering: "items" links to the menu with quantities, as
// dishLinkField requires, and "kitchen_notes" is the long text that placeTableOrder finds for the
// guest's notes. "status" is manager-only and "phone" is a contact field that a table order leaves
// empty.
inline const char* const kRestaurant = R"({"name": "Luigi's", "summary": "A family pizzeria by the harbour.",
  "site": {"table_qr": "yes", "phone": "020 7946 0000", "address": "1 Harbour Row"},
  "features": {"website": true},
  "tables": [
  {"id": "menu", "title": "Menu", "access": "see", "fields": [{"id": "name", "type": "text"},
     {"id": "category", "type": "text"}, {"id": "description", "type": "longtext"},
     {"id": "price", "type": "money"}, {"id": "price_large", "type": "money"}, {"id": "photo", "type": "image"},
     {"id": "vegetarian", "type": "yesno"}, {"id": "vegan", "type": "yesno"},
     {"id": "gluten_free", "type": "yesno"}, {"id": "spicy", "type": "yesno"},
     {"id": "allergens", "type": "text"}, {"id": "available", "type": "yesno"}]},
  {"id": "orders", "title": "Orders", "access": "add", "fields": [{"id": "name", "type": "text"},
     {"id": "items", "type": "links", "link": "menu", "qty": true},
     {"id": "order_type", "type": "choice", "options": ["Collection", "Dine in"]},
     {"id": "table_no", "type": "link", "link": "tables"},
     {"id": "kitchen_notes", "type": "longtext", "label": "Kitchen notes"},
     {"id": "phone", "type": "phone"},
     {"id": "status", "type": "choice", "manager_only": true, "options": ["New", "Done"]}]},
  {"id": "tables", "title": "Tables", "fields": [{"id": "number", "type": "text"},
     {"id": "seats", "type": "number"}]}],
  "pages": [{"id": "home", "title": "Home", "blocks": [{"type": "hero", "title": "Luigi"}]}]})";

// One streamed chunk of an OpenAI-compatible reply.
inline Json delta(const Json& value, const char* finish = nullptr) {
    Json choice = Json::object();
    choice["index"] = 0;
    choice["delta"] = value;
    // The streaming format carries null here until the chunk that ends the round, which names the
    // reason.
    choice["finish_reason"] = finish ? Json(finish) : Json();
    return Json{{"choices", Json::array({choice})}};
}

// A model round that calls these tools, in order.
inline HttpPeer::Script toolCalls(const std::vector<std::pair<std::string, Json>>& calls) {
    // All calls travel in one chunk, numbered from 0, so two calls get the ids "c0" and "c1". The
    // arguments are dumped to text because the format carries them as a JSON string, not as an
    // object.
    Json list = Json::array();
    int index = 0;
    for (const auto& [name, args] : calls) {
        list.push_back(Json{{"index", index},
                            {"id", "c" + std::to_string(index)},
                            {"type", "function"},
                            {"function", Json{{"name", name}, {"arguments", args.dump()}}}});
        ++index;
    }
    return HttpPeer::events({delta(Json{{"tool_calls", list}}, "tool_calls")});
}

// A model round that answers with text.
inline HttpPeer::Script says(const std::string& text) {
    // The whole text comes in a single chunk that also ends the round with "stop".
    return HttpPeer::events({delta(Json{{"content", text}}, "stop")});
}

struct Event {
    std::string name;
    Json data;
};

// What the platform client read from one request.
struct Answer {
    int status = 0;
    platform::http::HeaderList headers;
    QByteArray body;
    std::vector<Event> events;

    // Parsing runs without exceptions: a body that is not JSON gives a discarded value, which a
    // test can check, instead of a throw.
    Json json() const { return Json::parse(body.toStdString(), nullptr, false); }
    QByteArray header(const QByteArray& name) const {
        // Header names are compared without regard to case, as HTTP requires. The first match is
        // returned, or an empty value when there is none.
        for (const auto& [key, value] : headers)
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return {};
    }
    // The names in arrival order, so a test can compare the course of a whole turn at once.
    std::vector<std::string> names() const {
        std::vector<std::string> list;
        for (const Event& event : events)
            list.push_back(event.name);
        return list;
    }
};

// Splits an event-stream body into its events, checking the exact framing on the way.
inline std::vector<Event> eventsOf(const QByteArray& body) {
    std::vector<Event> events;
    qsizetype at = 0;
    while (at < body.size()) {
        // Each event ends with a blank line. For "event: text", a line break and "data: {}", end
        // is 20 and the next event starts at 22.
        const qsizetype end = body.indexOf("\n\n", at);
        EXPECT_GE(end, 0) << "an event without its blank line: " << body.mid(at).toStdString();
        // EXPECT_GE records the failure but doesn't stop, so the loop has to be left here; end
        // would be -1 in the code below.
        if (end < 0)
            break;
        const QList<QByteArray> lines = body.mid(at, end - at).split('\n');
        EXPECT_EQ(lines.size(), 2) << body.mid(at, end - at).toStdString();
        EXPECT_TRUE(lines.value(0).startsWith("event: "));
        EXPECT_TRUE(lines.value(1).startsWith("data: "));
        // The offsets 7 and 6 are the lengths of "event: " and "data: ". value() gives an empty
        // line when one is missing, so a badly framed event fails the checks above without reading
        // past the list.
        events.push_back(Event{lines.value(0).mid(7).toStdString(),
                               Json::parse(lines.value(1).mid(6).toStdString(), nullptr, false)});
        at = end + 2;
    }
    return events;
}

class TableChatTest : public AppDataTest {
protected:
    void SetUp() override {
        // The base class is set up first, because useLayout builds its data with the base's help.
        AppDataTest::SetUp();
        useLayout(kRestaurant);
    }
    void TearDown() override {
        // Stopping comes before the resets, so the server is no longer running while the objects
        // its routes use are released.
        if (server)
            server->stop();
        chat.reset();
        server.reset();
        data.reset();
        AppDataTest::TearDown();
    }

    // SetUp has already run this once with the restaurant layout. A test may call it again for
    // another layout or for a server without a model, and the old objects are then released in the
    // same order as in TearDown.
    void useLayout(const char* layout, bool withModel = true) {
        if (server)
            server->stop();
        chat.reset();
        server.reset();
        // The previous server has to be gone by now, because it was built on the AppData that this
        // replaces.
        data.emplace(dataOf(layout));
        server = std::make_unique<AppServer>(*data, QStringLiteral("4321"), QStringLiteral("tool-key"),
                                             kTableSecret, files.path(), clock);
        server->log = [this](const QString& line) { logged.push_back(line); };
        // Left empty when withModel is false, which is how TableChat is told that the server has
        // no model.
        ChatAsk ask;
        if (withModel) {
            OpenAiTarget target;
            target.server.baseUrl = model.url();
            target.server.model = "table-model";
            target.server.maxCtx = 8192;
            // The lambda holds its own copy of target, since the local is gone by the time a chat
            // turn asks for it.
            ask = askThrough(loop, [target] { return ModelTarget(target); });
        }
        chat = std::make_shared<TableChat>(*server, std::move(ask));
        // The route handler shares ownership, so chat.reset() drops only the fixture's share; the
        // object lives on until the server lets go of the handler.
        std::shared_ptr<TableChat> routes = chat;
        server->chatRoutes = [routes](platform::http::Request request, SiteReply reply, QString path) {
            return routes->chatRoutes(std::move(request), reply, std::move(path));
        };
        // Port 0 lets the system pick a free port, so test runs side by side don't collide; url
        // reads the chosen port back.
        server->start(0, QHostAddress::LocalHost);
        // A failed ASSERT leaves only this function. After a second call from a test body, the
        // test itself carries on unless it checks for the failure.
        ASSERT_TRUE(server->httpServer);
    }

    qint64 dish(const Json& values) { return store(QStringLiteral("menu"), values); }
    // The number is stored as text, as the layout declares the field, and tableOf looks for that
    // text.
    qint64 diningTable(const char* number) {
        return store(QStringLiteral("tables"), Json{{"number", number}});
    }
    // tableOf derives its key from the trimmed number, so pass the number without outer spaces.
    QString keyOf(const QString& number) const { return tableKey(kTableSecret, number); }

    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server->httpServer->port()) + path);
    }

    platform::http::ClientRequest requestOf(const QByteArray& method, const QString& path,
                                            const Json& body) const {
        platform::http::ClientRequest request;
        request.method = method;
        request.url = url(path);
        request.setHeader("x-visitor", "1");
        // A null body sends neither content nor a content type, which is what a plain GET needs.
        if (!body.is_null()) {
            request.body = QByteArray::fromStdString(body.dump());
            request.setHeader("Content-Type", "application/json");
        }
        // Shorter than the 30 seconds that send allows the task, so a server that hangs shows up
        // as the client's own timeout.
        request.timeout = std::chrono::seconds(20);
        return request;
    }

    // One request with the whole answer read; an event stream is split into its events.
    Answer send(const QByteArray& method, const QString& path, const Json& body = Json(),
                QByteArray raw = {}) {
        platform::http::ClientRequest request = requestOf(method, path, body);
        // Raw bytes replace the JSON body, so a test can send text that Json could not produce,
        // such as a broken document.
        if (!raw.isEmpty()) {
            request.body = std::move(raw);
            request.setHeader("Content-Type", "application/json");
        }
        const platform::http::ClientResponse response =
            runTask(client.send(std::move(request)), std::chrono::seconds(30));
        Answer answer;
        answer.status = response.status;
        answer.headers = response.headers;
        answer.body = response.body;
        // Only the start is compared, because a charset may follow the media type.
        if (answer.header("Content-Type").startsWith("text/event-stream"))
            answer.events = eventsOf(response.body);
        return answer;
    }

    // A chat turn of table 7 with the right key, the guest asking `question`.
    Answer ask(const QString& question, const QString& number = QStringLiteral("7")) {
        Json body = Json::object();
        body["table"] = platform::toStdString(number);
        // The key is made for whatever number is passed, so a number without a stored table gets
        // past the key check and is refused at the row lookup.
        body["k"] = platform::toStdString(keyOf(number));
        body["messages"] =
            Json::array({Json{{"role", "user"}, {"content", platform::toStdString(question)}}});
        return send("POST", QStringLiteral("/api/_chat"), body);
    }

    // What the model was sent in its nth request.
    Json modelRequest(std::size_t n) const {
        // Counting starts at 0. The EXPECT lets the test go on, so a request that never came is
        // returned as null instead of being read past the end.
        EXPECT_GT(model.seen().size(), n);
        return model.seen().size() > n ? model.seen()[n].json() : Json();
    }

    QTemporaryDir files;
    HttpPeer model;
    platform::http::HttpClient client;
    platform::http::HttpClient modelClient;
    // Built from modelClient, which must therefore be declared above it: members are constructed
    // in order of declaration and destroyed in reverse. The model's traffic has a client of its
    // own, apart from the guest's.
    ToolLoop loop{modelClient, standardProviderLoops(), clock};
    std::optional<AppData> data;
    std::unique_ptr<AppServer> server;
    std::shared_ptr<TableChat> chat;
    std::vector<QString> logged;
};

} // namespace harlune::testing::table_chat_fixture
