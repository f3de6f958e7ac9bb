/*
 * Checks what the print API sends over the remote link and how it reports a failed call.
 * RpcPrintApi runs on RecordingCalls, which notes the method, positional arguments and named
 * arguments of each call and then gives a scripted answer or raises a scripted failure. One table
 * goes through the calls and their optional arguments. The remaining tests keep three failures
 * apart: the other side refused, no answer came, and there is no link.
 */
#include "brenvik_app/src/cloud/printing/rpc_print_api.h"
#include "brenvik_remote_ui/rpc/rpc_client.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "platform/testing/run_task.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace brenvik::testing::rpc_print_api_test {
namespace {

using platform::testing::runTask;

// Remote calls that record what they were asked and answer from a script.
class RecordingCalls : public RemoteCalls {
public:
    // Notes the call first, so it is on record even when the scripted failure is raised. The
    // failure reaches the caller when the task is awaited.
    QCoro::Task<Json> call(QString method, Json args, Json named) override {
        sent.push_back(Json{{"m", platform::toStdString(method)}, {"a", args}, {"n", named}});
        if (failure)
            std::rethrow_exception(failure);
        // A copy: every call gets the scripted answer.
        co_return std::as_const(answer);
    }

    std::vector<Json> sent;
    Json answer;
    // Holds an exception of any type; while it is null, calls are answered.
    std::exception_ptr failure;
};

// Awaits a task and throws its result away, so calls with different result types fit the one
// signature in NamedCase. A failure still comes through. The task is taken by value and so lives
// in this coroutine until it is done.
template <typename T>
QCoro::Task<void> resultDropped(QCoro::Task<T> task) {
    co_await std::move(task);
}

struct NamedCase {
    const char* what;
    std::function<QCoro::Task<void>(PrintApi&)> run;
    const char* method;
    // The expected named arguments as dumped JSON text. Null marks the case whose expectation is
    // built from the kitchen printer in the loop.
    const char* named;
};

TEST(RpcPrintApi, EachCallSendsItsMethodAndExactlyItsNamedArguments) {
    const harlune::PrinterSetup kitchen = *harlune::PrinterSetup::fromJson(
        Json::parse(R"({"id":"kit","name":"Kitchen","link":"network","address":"10.0.0.9"})"));
    // An argument that was not given must be missing from the JSON, not sent as null: setup()
    // sends "{}" and setup(7) sends the app. A value of false is still a value, so printOrders
    // false is sent. For finish, a retry of false is left out, and only true appears.
    const std::vector<NamedCase> cases = {
        {"setup", [](PrintApi& api) { return resultDropped(api.setup()); }, "print.setup", "{}"},
        {"setup with an app", [](PrintApi& api) { return resultDropped(api.setup(7)); }, "print.setup",
         R"({"app":7})"},
        {"save with nothing",
         [](PrintApi& api) { return resultDropped(api.save(std::nullopt, std::nullopt)); }, "print.save",
         "{}"},
        {"save with only printOrders false",
         [](PrintApi& api) { return resultDropped(api.save(std::nullopt, false)); }, "print.save",
         R"({"print_orders":false})"},
        {"save with printers",
         [kitchen](PrintApi& api) {
             return resultDropped(api.save(std::vector<harlune::PrinterSetup>{kitchen}, true));
         },
         "print.save", nullptr},
        {"test", [](PrintApi& api) { return resultDropped(api.test(QStringLiteral("kit"))); }, "print.test",
         R"({"printer":"kit"})"},
        {"order",
         [](PrintApi& api) {
             return resultDropped(api.order(QStringLiteral("orders"), 12, QStringLiteral("kit")));
         },
         "print.order", R"({"table":"orders","id":12,"printer":"kit"})"},
        {"order with an app",
         [](PrintApi& api) {
             return resultDropped(api.order(QStringLiteral("orders"), 12, QStringLiteral("kit"), 3));
         },
         "print.order", R"({"table":"orders","id":12,"printer":"kit","app":3})"},
        {"ticket",
         [](PrintApi& api) {
             return resultDropped(api.ticket(QStringLiteral("orders"), 4, harlune::TicketStyle::kitchen));
         },
         "print.ticket", R"({"table":"orders","id":4,"style":"kitchen"})"},
        {"take",
         [](PrintApi& api) {
             return resultDropped(api.take(QStringLiteral("dev-1"),
                                           QStringList{QStringLiteral("kit"), QStringLiteral("bar")}));
         },
         "print.take", R"({"device":"dev-1","printers":["kit","bar"]})"},
        {"finish ok",
         [](PrintApi& api) { return api.finish(5, QStringLiteral("dev-1"), true, std::nullopt, false); },
         "print.finish", R"({"job":5,"device":"dev-1","ok":true})"},
        {"finish failed, back to waiting",
         [](PrintApi& api) {
             // The counterpart of the case above: with a failure text and retry set to true, both
             // appear after "ok".
             return api.finish(5, QStringLiteral("dev-1"), false, QStringLiteral("Kitchen: jammed"), true);
         },
         "print.finish", R"({"job":5,"device":"dev-1","ok":false,"error":"Kitchen: jammed","retry":true})"},
    };
    for (const NamedCase& entry : cases) {
        SCOPED_TRACE(entry.what);
        // New for each case, so the count of one sent call below belongs to this case alone.
        auto remote = std::make_shared<RecordingCalls>();
        // An answer every reader takes: a set-up, a ticket and (for take) a list all read from an object
        // except take, which is given null.
        remote->answer = QString::fromLatin1(entry.method) == QLatin1String("print.take")
                             ? Json()
                             : Json::parse(R"({"title":"T","lines":[]})");
        RpcPrintApi api(remote);
        runTask(entry.run(api));
        ASSERT_EQ(remote->sent.size(), 1u);
        EXPECT_EQ(remote->sent[0]["m"], entry.method);
        // None of these calls uses positional arguments; what they pass goes by name.
        EXPECT_EQ(remote->sent[0]["a"], Json::array());
        // Comparing the dumped text checks the order of the keys as well as their values, so
        // "table" has to come before "id".
        if (entry.named)
            EXPECT_EQ(platform::dumpJson(remote->sent[0]["n"]), entry.named);
        else
            EXPECT_EQ(platform::dumpJson(remote->sent[0]["n"]),
                      platform::dumpJson(
                          Json{{"printers", Json::array({kitchen.toJson()})}, {"print_orders", true}}));
    }
}

// The two failures call for different reactions. An answered error means the engine said no, and
// becomes a PrintRefusal with its message. A dropped call says nothing about whether the request
// was carried out, so it has to stay an RpcFailure with answered() false.
TEST(RpcPrintApi, AnErrorAnswerIsARefusalAndAnUnansweredCallStaysALinkFailure) {
    auto remote = std::make_shared<RecordingCalls>();
    RpcPrintApi api(remote);

    remote->failure = std::make_exception_ptr(
        RpcFailure::answer(QStringLiteral("That printer isn’t there any more."), QStringLiteral("gone")));
    try {
        runTask(api.finish(3, QStringLiteral("dev"), true, std::nullopt));
        FAIL() << "an error answer passed as success";
    } catch (const PrintRefusal& refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("That printer isn’t there any more."));
    }

    // The same api object is used again, so this also shows that an earlier refusal does not
    // colour the next failure.
    remote->failure = std::make_exception_ptr(RpcFailure::unanswered(RpcClient::droppedText()));
    try {
        runTask(api.finish(3, QStringLiteral("dev"), true, std::nullopt));
        FAIL() << "a dropped call passed as success";
    } catch (const PrintRefusal&) {
        // Caught apart from RpcFailure so that a dropped call turned into a refusal fails with
        // this explanation.
        FAIL() << "a call that got no answer must not read as the engine's refusal";
    } catch (const RpcFailure& failure) {
        EXPECT_FALSE(failure.answered());
        EXPECT_EQ(failure.message(), RpcClient::droppedText());
    }
}

// A null link is a state the API accepts when it is built. The failure comes at the call, as a
// PrintLinkError with a sentence fit to show, and not as a refusal or a crash.
TEST(RpcPrintApi, WithoutALinkEveryCallFailsAsNotConnected) {
    RpcPrintApi api(nullptr);
    try {
        runTask(api.take(QStringLiteral("dev"), {QStringLiteral("kit")}));
        FAIL() << "a call without a link succeeded";
    } catch (const PrintLinkError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The business isn’t connected."));
    }
}

} // namespace
} // namespace brenvik::testing::rpc_print_api_test
