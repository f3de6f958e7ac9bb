// The remote model against the cloud stand-in hosting a real engine: each engine call as the link carried
// it (read back from the stand-in's request log) and what the engine made of it.
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"
#include "brenvik_remote_ui/testing/remote_engine.h"
#include "platform/testing/run_task.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace brenvik {
namespace {

using testing::RemoteEngine;

// Expectations compare this text instead of the Json values themselves, so a mismatch prints both
// sides as JSON.
std::string dumpedValue(const Json& value) {
    return platform::dumpJson(value);
}

// The outcome of one call as JSON: its value, or {"failed": the sentence} when it failed.
template <typename T>
Json outcomeOf(QCoro::Task<T> task, const std::function<Json(const T&)>& toJson) {
    // The template cannot deduce T from a lambda passed as a std::function, which is why callers
    // spell it out, as in outcomeOf<QString>(...). Only UserError becomes an outcome. Any other
    // exception leaves this function and fails the test that called it.
    try {
        return toJson(platform::testing::runTask(std::move(task), std::chrono::seconds(30)));
    } catch (const platform::UserError& error) {
        return Json{{"failed", platform::toStdString(error.message())}};
    }
}

// Success is a JSON null here, since there is no value to convert. The checks rely on null not
// being an object, so it can't be mistaken for the {"failed": ...} form.
Json outcomeOf(QCoro::Task<void> task) {
    try {
        platform::testing::runTask(std::move(task), std::chrono::seconds(30));
        return Json();
    } catch (const platform::UserError& error) {
        return Json{{"failed", platform::toStdString(error.message())}};
    }
}

// Json takes a std::string but has no knowledge of QString, so each text the engine returns passes
// through here before it is put in an outcome.
Json jsonText(const QString& value) {
    return platform::toStdString(value);
}

// One engine serves the whole suite, while each test gets its own model. Nothing here puts the
// engine's settings back between tests, so a test should first set any value it later expects, as
// the step-up test does with its line count.
class RemoteModelEndToEnd : public ::testing::Test {
protected:
    // An exception is kept as text instead of being let out. The pointer then stays null, and
    // SetUp reports the reason in each test.
    static void SetUpTestSuite() {
        try {
            remote = new RemoteEngine();
        } catch (const std::exception& error) {
            startFailure = error.what();
        }
    }
    static void TearDownTestSuite() {
        delete remote;
        // With the pointer back at null, a repeated run of the suite in the same process that
        // fails to start an engine is noticed by SetUp, instead of using the deleted one.
        remote = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use remote and model without checking them.
        ASSERT_TRUE(remote) << "the cloud stand-in did not start: " << startFailure;
        model = remote->makeModel();
        ASSERT_TRUE(RemoteEngine::waitReady(*model));
        // Clearing has to follow waitReady. Whatever was logged while the model was getting ready,
        // or by an earlier test, would otherwise count towards sentCount in this one.
        remote->clearSent();
        remote->clearSwitches();
    }
    // Ends the model while the shared engine still exists. It also runs after a failed SetUp,
    // where the model may be null and reset does nothing.
    void TearDown() override { model.reset(); }

    // The request the model sent for `method` (the last one), as the stand-in logged it.
    Json sentFor(const char* method) {
        const QString name = QString::fromLatin1(method);
        const int count = remote->sentCount(name);
        // Requests are numbered from zero per method, so after two setLines calls this reads index
        // 1. With none logged it returns a JSON null, which expectSent and the voice note test
        // detect with is_object.
        return count == 0 ? Json() : remote->sent(name, count - 1);
    }

    // `a` holds the positional arguments and `n` the named ones. An empty optional means the
    // request must have no "n" key at all, which is different from an "n" holding null values. A
    // request without "a" reads as null, so a call with no arguments must still have sent [].
    void expectSent(const char* name, const char* method, const Json& a, const std::optional<Json>& n) {
        const Json sent = sentFor(method);
        // ASSERT leaves only this helper, not the test that called it, so the remaining
        // expectations of the caller still run.
        ASSERT_TRUE(sent.is_object()) << name << ": nothing sent for " << method;
        EXPECT_EQ(dumpedValue(sent.value("a", Json())), dumpedValue(a)) << name;
        EXPECT_EQ(sent.contains("n"), n.has_value()) << name << ": " << dumpedValue(sent);
        if (n) {
            EXPECT_EQ(dumpedValue(sent.value("n", Json())), dumpedValue(*n)) << name;
        }
    }

    // Owned by the two suite hooks through a raw pointer. It is static because those hooks run
    // without a fixture object, and it also lets lambdas in the tests use it without capturing it.
    static inline RemoteEngine* remote = nullptr;
    static inline std::string startFailure;
    std::unique_ptr<RemoteModel> model;
};

// One call: what to do, what goes over the link, and what the engine's answer must look like.
struct EngineRow {
    // Used only to label failures, so it can say more than the method does, such as "removeLine of
    // a missing line".
    const char* name;
    std::function<Json(RemoteModel&)> run;
    // The name on the link, which can differ from the C++ method: pullVisionModel goes out as
    // "pullModel", people as "team.people" and deleteCall as "db.delete".
    const char* method;
    Json a;
    std::optional<Json> n;
    // Receives the model as well, so a row can check that the model's own state followed the
    // engine's answer.
    std::function<void(const Json& outcome, RemoteModel& model)> check;
};

// Anything except an object with a "failed" key passes, including the null of a void call.
void succeeded(const Json& outcome, const char* name) {
    EXPECT_FALSE(outcome.is_object() && outcome.contains("failed")) << name << ": " << dumpedValue(outcome);
}

// The engine refused with a sentence for the person, not an internal text.
void refusedWithASentence(const Json& outcome, const char* name) {
    // The assertion has to come first, because the next line reads "failed" as a string.
    ASSERT_TRUE(outcome.is_object() && outcome.contains("failed")) << name << ": " << dumpedValue(outcome);
    const std::string sentence = outcome["failed"].get<std::string>();
    EXPECT_FALSE(sentence.empty()) << name;
    // This is the general text for an internal error. A refusal that carries it tells the person
    // nothing, so it counts as a failure here.
    EXPECT_NE(sentence, "Something went wrong on the engine.") << name;
}

// Either a value, or a refusal in a sentence for the person.
void answered(const Json& outcome, const char* name) {
    if (outcome.is_object() && outcome.contains("failed"))
        refusedWithASentence(outcome, name);
}

TEST_F(RemoteModelEndToEnd, EngineCallsAsSentAndAnswered) {
    harlune::RoleTemplate role;
    role.name = QStringLiteral("Maya");
    role.role = QStringLiteral("Bookings");
    role.when = QStringLiteral("someone wants a table");
    role.instructions = QStringLiteral("Take table bookings.");
    // The toolsFor and prewarm rows pass no scopes, yet these three are expected in their
    // requests, so this pins the defaults the model fills in.
    const Json scopes = Json::array({"me", "contacts", "all"});
    // The rows run from top to bottom against one model and one engine, so a setting changed by an
    // early row is still in force for the later ones. No two rows share a method name on the link,
    // which keeps each lookup of the last request unambiguous.
    const std::vector<EngineRow> rows = {
        {"setLines", [](RemoteModel& m) { return outcomeOf(m.setLines(2)); }, "setLines", Json::array({2}),
         std::nullopt,
         [](const Json& outcome, RemoteModel& m) {
             succeeded(outcome, "setLines");
             // Read straight after the awaited call, so the model must already show the new count
             // when the call completes.
             EXPECT_EQ(m.lines(), 2);
         }},
        {"setRecordCalls", [](RemoteModel& m) { return outcomeOf(m.setRecordCalls(true)); }, "setRecordCalls",
         Json::array({true}), std::nullopt,
         [](const Json& outcome, RemoteModel& m) {
             succeeded(outcome, "setRecordCalls");
             EXPECT_TRUE(m.recordCalls());
         }},
        {"setAnswering", [](RemoteModel& m) { return outcomeOf(m.setAnswering(false)); }, "setAnswering",
         Json::array({false}), std::nullopt,
         [](const Json& outcome, RemoteModel& m) {
             succeeded(outcome, "setAnswering");
             EXPECT_FALSE(m.answering());
         }},
        {"setAdvanced", [](RemoteModel& m) { return outcomeOf(m.setAdvanced(true)); }, "setAdvanced",
         Json::array({true}), std::nullopt,
         [](const Json& outcome, RemoteModel& m) {
             succeeded(outcome, "setAdvanced");
             EXPECT_TRUE(m.advanced());
         }},
        {"setMaxCalls", [](RemoteModel& m) { return outcomeOf(m.setMaxCalls(1)); }, "setMaxCalls",
         Json::array({1}), std::nullopt,
         [](const Json& outcome, RemoteModel&) { succeeded(outcome, "setMaxCalls"); }},
        {"log", [](RemoteModel& m) { return outcomeOf(m.log(QStringLiteral("Checked the link"))); }, "log",
         Json::array({"Checked the link"}), std::nullopt,
         [](const Json& outcome, RemoteModel&) { succeeded(outcome, "log"); }},
        {"voiceTestAgents",
         [](RemoteModel& m) {
             return outcomeOf<QList<harlune::ui::VoiceTestAgent>>(
                 m.voiceTestAgents(), [](const auto& agents) {
                     Json list = Json::array();
                     for (const auto& agent : agents)
                         list.push_back(Json{{"id", agent.id}, {"label", jsonText(agent.label)}});
                     return list;
                 });
         },
         "voiceTestAgents", Json::array(), std::nullopt,
         [](const Json& outcome, RemoteModel&) {
             // Stops this check before the loop if the call failed, since a {"failed": ...} object
             // has no agents to read. An empty list passes.
             ASSERT_TRUE(outcome.is_array()) << dumpedValue(outcome);
             for (const Json& agent : outcome)
                 EXPECT_GT(agent["id"].get<qint64>(), 0);
         }},
        {"voicePersonas",
         [](RemoteModel& m) {
             // The list is copied into a std::vector, which Json turns into an array. An empty
             // list becomes [] and not null, so the is_array check holds for it too.
             return outcomeOf<QList<Json>>(m.voicePersonas(), [](const QList<Json>& list) {
                 return Json(std::vector<Json>(list.begin(), list.end()));
             });
         },
         "voicePersonas", Json::array(), std::nullopt,
         [](const Json& outcome, RemoteModel&) { EXPECT_TRUE(outcome.is_array()) << dumpedValue(outcome); }},
        {"toolsFor",
         [](RemoteModel& m) {
             return outcomeOf<QList<harlune::ToolBinding>>(m.toolsFor(), [](const auto& tools) {
                 Json names = Json::array();
                 for (const auto& tool : tools)
                     names.push_back(jsonText(tool.fnName));
                 return names;
             });
         },
         "toolsFor", Json::array({scopes}), std::nullopt,
         [](const Json& outcome, RemoteModel&) { EXPECT_TRUE(outcome.is_array()) << dumpedValue(outcome); }},
        {"visionModel",
         [](RemoteModel& m) {
             // No model chosen becomes null and a chosen one becomes its name. A failure is an
             // object, so the check below rejects it.
             return outcomeOf<std::optional<QString>>(
                 m.visionModel(),
                 [](const std::optional<QString>& name) { return name ? jsonText(*name) : Json(); });
         },
         "visionModel", Json::array(), std::nullopt,
         [](const Json& outcome, RemoteModel&) {
             EXPECT_TRUE(outcome.is_null() || outcome.is_string()) << dumpedValue(outcome);
         }},
        {"testSipLine",
         [](RemoteModel& m) {
             return outcomeOf<harlune::ui::SipLineTest>(
                 m.testSipLine(Json{{"host", "127.0.0.1"}, {"port", 9}}, std::nullopt),
                 [](const harlune::ui::SipLineTest& test) {
                     // Both ways of failing are accepted: a refusal of the call, or a finished
                     // test whose ok is false. Only ok being true fails the row.
                     return Json{{"ok", test.ok}, {"result", jsonText(test.result)}};
                 });
         },
         "testSipLine", Json::array({{{"host", "127.0.0.1"}, {"port", 9}}}), std::nullopt,
         [](const Json& outcome, RemoteModel&) {
             if (outcome.contains("failed"))
                 refusedWithASentence(outcome, "testSipLine");
             else
                 EXPECT_FALSE(outcome["ok"].get<bool>()) << "nothing answers SIP there";
         }},
        {"setLineAnswer of a missing line",
         [](RemoteModel& m) {
             // The absent ring time is still sent, as {"ringSeconds": null}, whereas the absent
             // second argument of testSipLine leaves no "n" at all. A missing line is answered
             // with an ordinary text value here, not a failure, so the outcome is compared with
             // the sentence itself.
             return outcomeOf<QString>(m.setLineAnswer(424242, harlune::AnswerMode::ai, std::nullopt),
                                       [](const QString& answer) { return jsonText(answer); });
         },
         "setLineAnswer", Json::array({424242, "ai"}), Json{{"ringSeconds", nullptr}},
         [](const Json& outcome, RemoteModel&) { EXPECT_EQ(outcome, "That line is gone."); }},
        {"setInbound of a missing line",
         [](RemoteModel& m) {
             return outcomeOf<QString>(m.setInbound(424242, true),
                                       [](const QString& answer) { return jsonText(answer); });
         },
         "setInbound", Json::array({424242, true}), std::nullopt,
         [](const Json& outcome, RemoteModel&) { answered(outcome, "setInbound"); }},
        {"connectLine of a missing line",
         [](RemoteModel& m) {
             return outcomeOf<QString>(m.connectLine(424242),
                                       [](const QString& answer) { return jsonText(answer); });
         },
         "connectLine", Json::array({424242}), std::nullopt,
         [](const Json& outcome, RemoteModel&) { answered(outcome, "connectLine"); }},
        {"removeLine of a missing line", [](RemoteModel& m) { return outcomeOf(m.removeLine(424242)); },
         "removeLine", Json::array({424242}), std::nullopt,
         [](const Json& outcome, RemoteModel&) { answered(outcome, "removeLine"); }},
        {"placeCall of a missing task", [](RemoteModel& m) { return outcomeOf(m.placeCall(424242)); },
         "placeCall", Json::array({424242}), std::nullopt,
         [](const Json& outcome, RemoteModel&) { answered(outcome, "placeCall"); }},
        {"startVoiceTest",
         [](RemoteModel& m) {
             // The doubled braces in the expected value build an array holding one object,
             // [{"name":"Ann"}].
             return outcomeOf(m.startVoiceTest(Json{{"name", "Ann"}}, std::nullopt));
         },
         "startVoiceTest", Json::array({{{"name", "Ann"}}}), std::nullopt,
         [](const Json& outcome, RemoteModel&) { answered(outcome, "startVoiceTest"); }},
        {"setUpTeam",
         [](RemoteModel& m) {
             harlune::BusinessTemplate business;
             // Only the id is filled in because only the id is expected on the link, as
             // ["restaurant"].
             business.id = QStringLiteral("restaurant");
             return outcomeOf(m.setUpTeam(business));
         },
         "setUpTeam", Json::array({"restaurant"}), std::nullopt,
         [](const Json& outcome, RemoteModel&) {
             if (outcome.contains("failed"))
                 refusedWithASentence(outcome, "setUpTeam");
         }},
        {"addRole",
         [role](RemoteModel& m) {
             // The role is captured by value, and the expected request is built from its toJson,
             // so the test follows the role's own JSON form instead of repeating it.
             return outcomeOf<qint64>(m.addRole(role), [](const qint64& id) { return Json(id); });
         },
         "addRole", Json::array({role.toJson()}), std::nullopt,
         [](const Json& outcome, RemoteModel&) {
             ASSERT_TRUE(outcome.is_number_integer()) << dumpedValue(outcome);
             EXPECT_GT(outcome.get<qint64>(), 0);
         }},
        {"pullVisionModel", [](RemoteModel& m) { return outcomeOf(m.pullVisionModel()); }, "pullModel",
         Json::array({"gemma3:4b"}), Json{{"select", false}}, [](const Json&, RemoteModel&) {}},
        {"prewarm",
         [](RemoteModel& m) {
             // The messages form one positional argument, giving
             // [[{"role":"user","content":"hi"}]] with the array nested once. The outcome is
             // ignored in this row, which tests the request alone.
             return outcomeOf(
                 m.prewarm({harlune::ChatMessage(QStringLiteral("user"), QStringLiteral("hi"))}, false));
         },
         "prewarm", Json::array({Json::array({{{"role", "user"}, {"content", "hi"}}})}),
         Json{{"scopes", scopes}, {"sticky", false}}, [](const Json&, RemoteModel&) {}},
        {"rememberChat",
         [](RemoteModel& m) {
             return outcomeOf(
                 m.rememberChat(QStringLiteral("41"), QStringLiteral("Opening hours"),
                                {harlune::ChatMessage(QStringLiteral("user"), QStringLiteral("hours?"))}));
         },
         "rememberChat",
         Json::array({"41", "Opening hours", Json::array({{{"role", "user"}, {"content", "hours?"}}})}),
         std::nullopt, [](const Json& outcome, RemoteModel&) { succeeded(outcome, "rememberChat"); }},
        {"people",
         [](RemoteModel& m) {
             return outcomeOf<QList<Json>>(m.people(), [](const QList<Json>& list) {
                 return Json(std::vector<Json>(list.begin(), list.end()));
             });
         },
         "team.people", Json::array(), std::nullopt,
         [](const Json& outcome, RemoteModel&) { EXPECT_TRUE(outcome.is_array()) << dumpedValue(outcome); }},
        {"deleteCall of a missing call", [](RemoteModel& m) { return outcomeOf(m.deleteCall(424242)); },
         "db.delete", Json::array({"calls", 424242}), std::nullopt, [](const Json&, RemoteModel&) {}},
    };
    for (const EngineRow& row : rows) {
        // The call has finished before its request is looked up, so the log already holds it. The
        // request is checked before the outcome, and a failed row does not stop the ones after it.
        const Json outcome = row.run(*model);
        expectSent(row.name, row.method, row.a, row.n);
        row.check(outcome, *model);
    }
}

TEST_F(RemoteModelEndToEnd, NoticesReachTheEngineInOrder) {
    model->liveTakeover(QStringLiteral("pstn-in-77"), QStringLiteral("Olivia"));
    // The flags are caller first and owner second, but they travel by name, so true, false is
    // expected below as {"owner": false, "caller": true}.
    model->liveOnCall(QStringLiteral("pstn-in-77"), true, false);
    model->liveCallerAs(QStringLiteral("pstn-in-77"), std::nullopt);
    model->liveHandedBack(QStringLiteral("pstn-in-77"));
    model->liveCallGone(QStringLiteral("pstn-in-77"));
    model->releaseCall(QStringLiteral("pstn-in-77"));
    model->stopVoiceTests();
    // An awaited call behind them: the link keeps order, so its answer means they were all taken.
    platform::testing::runTask(model->log(QStringLiteral("after the notices")));
    expectSent("liveTakeover", "liveTakeover", Json::array({"pstn-in-77", "Olivia"}), std::nullopt);
    expectSent("liveOnCall", "liveOnCall", Json::array({"pstn-in-77"}),
               Json{{"owner", false}, {"caller", true}});
    // The absent value keeps its place as null, so the request still has two positional arguments.
    expectSent("liveCallerAs", "liveCallerAs", Json::array({"pstn-in-77", nullptr}), std::nullopt);
    expectSent("liveHandedBack", "liveHandedBack", Json::array({"pstn-in-77"}), std::nullopt);
    expectSent("liveCallGone", "liveCallGone", Json::array({"pstn-in-77"}), std::nullopt);
    expectSent("releaseCall", "releaseCall", Json::array({"pstn-in-77"}), std::nullopt);
    expectSent("stopVoiceTests", "stopVoiceTests", Json::array(), std::nullopt);
}

TEST_F(RemoteModelEndToEnd, StepUpIsPassedOnceAndTheCallSentAgain) {
    std::vector<QString> areas;
    model->setStepUp([&areas](QString area) -> QCoro::Task<bool> {
        areas.push_back(area);
        remote->stepUpDone();
        co_return true;
    });
    remote->requireStepUp(QStringLiteral("setLines"), QStringLiteral("engine"));
    platform::testing::runTask(model->setLines(3));
    // Comparing the whole list checks both the area and that the handler ran exactly once.
    EXPECT_EQ(areas, std::vector<QString>{QStringLiteral("engine")});
    // The count covers the refused request and its repeat, so one setLines(3) from the caller
    // shows up as two in the log.
    EXPECT_EQ(remote->sentCount(QStringLiteral("setLines")), 2);
    EXPECT_EQ(model->lines(), 3);

    // Refused: the first failure, sent once.
    remote->clearSent();
    // This also replaces the first handler, which holds a reference to the local areas list.
    model->setStepUp([](QString) -> QCoro::Task<bool> { co_return false; });
    remote->requireStepUp(QStringLiteral("setLines"), QStringLiteral("engine"));
    try {
        platform::testing::runTask(model->setLines(4));
        ADD_FAILURE() << "a refused step-up fails the call";
    } catch (const RpcFailure& failure) {
        EXPECT_TRUE(failure.isStepUp());
        EXPECT_EQ(failure.area(), QStringLiteral("engine"));
    }
    EXPECT_EQ(remote->sentCount(QStringLiteral("setLines")), 1);
    // Still the 3 from the accepted call: the refused 4 must not remain in the model.
    EXPECT_EQ(model->lines(), 3);
}

TEST_F(RemoteModelEndToEnd, VoiceNoteIsUploadedAndItsReferenceSent) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the text contains zero bytes. Without it QByteArray would stop
    // at the first one and write 4 bytes instead of 12.
    file.write(QByteArray("RIFF\0\0\0\0WAVE", 12));
    // Closing flushes the bytes to disk, so the upload reads the full file.
    file.close();
    const Json outcome = outcomeOf<QString>(model->transcribeVoiceNote(path),
                                            [](const QString& heard) { return jsonText(heard); });
    const Json sent = sentFor("transcribeVoiceNote");
    ASSERT_TRUE(sent.is_object()) << "the upload failed: " << dumpedValue(outcome);
    ASSERT_EQ(sent["a"].size(), 1u);
    // The reference is not known in advance, so only its form is checked: a single string argument
    // and no named ones.
    EXPECT_TRUE(sent["a"][0].is_string());
    EXPECT_FALSE(sent.contains("n"));
    answered(outcome, "transcribeVoiceNote");
}

TEST_F(RemoteModelEndToEnd, ChatAndAgentTurnsGoOutWithTheirOptions) {
    int done = 0;
    QStringList failures;
    // The callbacks hold references to done and failures, which is fine because the chat is
    // awaited before either goes out of scope.
    harlune::ui::ChatStream stream{[](QString) {}, [&](QString failure) { failures.append(failure); },
                                   [&] { ++done; }};
    platform::testing::runTask(
        model->chat({harlune::ChatMessage(QStringLiteral("user"), QStringLiteral("hello"))}, stream),
        std::chrono::seconds(30));
    EXPECT_EQ(done, 1) << "a reply ends once, whether the engine's AI answered or not";
    EXPECT_LE(failures.size(), 1);
    // The call passes no options, so these are the defaults the model adds to a chat.
    expectSent("chat", "chat", Json::array({Json::array({{{"role", "user"}, {"content", "hello"}}})}),
               Json{{"json", false}, {"temperature", 0.6}});

    // Only the messages and the conversation are set. The other named values expected below, such
    // as an empty earlier list and a null excludeFile, come from the request's defaults and must
    // still be sent.
    harlune::ui::AgentReplyRequest request;
    request.messages = {harlune::ChatMessage(QStringLiteral("user"), QStringLiteral("what's on today?"))};
    request.conversation = QStringLiteral("7");
    const Json outcome =
        outcomeOf<QString>(model->agentReply(request), [](const QString& reply) { return jsonText(reply); });
    answered(outcome, "agentReply");
    expectSent("agentReply", "agentReply",
               Json::array({Json::array({{{"role", "user"}, {"content", "what's on today?"}}})}),
               Json{{"scopes", Json::array({"me", "contacts", "all"})},
                    {"earlier", Json::array()},
                    {"excludeFile", nullptr},
                    {"sticky", false},
                    {"conversation", "7"}});
}

TEST_F(RemoteModelEndToEnd, SignedInSeedsTheEngineFirst) {
    harlune::User user{1, QStringLiteral("Olivia Owen"), QStringLiteral("olivia"), harlune::Role::owner};
    platform::testing::runTask(model->signedIn(user));
    // Only the user's name goes to the engine, while the full user is expected to be kept in the
    // model.
    expectSent("signedIn", "db.seedDefaults", Json::array({"Olivia Owen"}), std::nullopt);
    EXPECT_EQ(model->user(), user);
    EXPECT_EQ(model->page(), harlune::ui::PageId::home);
}

} // namespace
} // namespace brenvik
