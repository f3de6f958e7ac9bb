/*
 * Checks the traffic a RemoteModel causes: what it sends over the link or by HTTP, how it reads
 * the answers, and how failures come back. Tables of cases cover the plain awaited calls and the
 * notices; separate tests script the peer for step-up retries, chat streams, agent replies with
 * confirmation, sign-in and page changes. The usual order is to script the peer, run the model's
 * task to its end, then compare the recorded requests and the result. The peer has to be scripted
 * first, because the answer is needed while the task runs. The side-call tests and the recording
 * test do the same with the rig's HTTP peer.
 */
#include "brenvik_remote_ui/model/remote_model.h"
#include "brenvik_remote_ui/model/tests/model_rig.h"
#include "brenvik_remote_ui/rpc/rpc_failure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace brenvik {
namespace {

using harlune::ui::PageId;
using testing::LinkPeer;
using testing::ModelRig;

std::string dumped(const Json& value) {
    return platform::dumpJson(value);
}

// One awaited engine call: what the model is asked, what goes over the link, the engine's answer and what
// the caller gets back (as JSON, so that every row compares the same way).
struct CallCase {
    // Labels the row in failure messages. It is separate from the method because several rows can
    // exercise one method, such as testSipLine with and without a line.
    const char* name;
    std::function<QCoro::Task<Json>(RemoteModel&)> run;
    // The name on the wire, which can differ from the model's own: deleteCall goes out as
    // db.delete, people as team.people and pullVisionModel as pullModel.
    const char* method;
    // Positional arguments, compared with the request's "a".
    Json a;
    // Named arguments, compared with the request's "n". Without a value the request must have no
    // "n" key at all, which differs from an "n" that holds a null, as in setLineAnswer without
    // ring seconds.
    std::optional<Json> n;
    Json answer;
    Json expected;
};

harlune::ChatMessage userMessage(const char* text) {
    return harlune::ChatMessage(QStringLiteral("user"), QString::fromUtf8(text));
}

// Each row's lambda is a coroutine that turns the typed result into JSON. Calls without a result
// return a null Json, so they fit the same comparison as the others.
std::vector<CallCase> callCases() {
    harlune::RoleTemplate role;
    role.name = QStringLiteral("Maya");
    role.role = QStringLiteral("Bookings");
    role.when = QStringLiteral("a table is wanted");
    role.instructions = QStringLiteral("Take bookings.");
    role.abilities = {QStringLiteral("bookings")};
    // The scopes expected on the wire when the caller names none: toolsFor() and prewarm() are
    // called below without any and must still send these three.
    const Json scopes = Json::array({"me", "contacts", "all"});
    const Json tool{
        {"serverId", 2}, {"serverName", "Files"}, {"fnName", "files_read"}, {"tool", {{"name", "read"}}}};
    return {
        {"setTtsVoice",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.setTtsVoice(QStringLiteral("en-GB"));
             co_await std::move(t);
             co_return Json();
         },
         "setTtsVoice", Json::array({"en-GB"}), std::nullopt, Json(), Json()},
        {"setLines",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.setLines(3);
             co_await std::move(t);
             co_return Json();
         },
         "setLines", Json::array({3}), std::nullopt, Json(), Json()},
        {"setRecordCalls",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.setRecordCalls(true);
             co_await std::move(t);
             co_return Json();
         },
         "setRecordCalls", Json::array({true}), std::nullopt, Json(), Json()},
        {"setAnswering",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.setAnswering(false);
             co_await std::move(t);
             co_return Json();
         },
         "setAnswering", Json::array({false}), std::nullopt, Json(), Json()},
        {"setAdvanced",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.setAdvanced(true);
             co_await std::move(t);
             co_return Json();
         },
         "setAdvanced", Json::array({true}), std::nullopt, Json(), Json()},
        {"setMaxCalls",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.setMaxCalls(2);
             co_await std::move(t);
             co_return Json();
         },
         "setMaxCalls", Json::array({2}), std::nullopt, Json(), Json()},
        {"setInbound",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.setInbound(5, true);
             // The engine's text answer is handed to the caller unchanged.
             const QString text = co_await std::move(t);
             co_return platform::toStdString(text);
         },
         "setInbound", Json::array({5, true}), std::nullopt, "Calls now come in.", "Calls now come in."},
        {"setLineAnswer",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.setLineAnswer(5, harlune::AnswerMode::ringThenAi, 15);
             const QString text = co_await std::move(t);
             co_return platform::toStdString(text);
         },
         "setLineAnswer", Json::array({5, "ring_then_ai"}), Json{{"ringSeconds", 15}}, "Saved.", "Saved."},
        {"setLineAnswer without ring seconds",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             // A missing ring time is still sent, as an explicit null. The numeric answer 1 also
             // shows that an answer that is not text is turned into text, here "1", instead of
             // failing the call.
             auto t = m.setLineAnswer(6, harlune::AnswerMode::ai, std::nullopt);
             const QString text = co_await std::move(t);
             co_return platform::toStdString(text);
         },
         "setLineAnswer", Json::array({6, "ai"}), Json{{"ringSeconds", nullptr}}, 1, "1"},
        {"removeLine",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.removeLine(5);
             co_await std::move(t);
             co_return Json();
         },
         "removeLine", Json::array({5}), std::nullopt, Json(), Json()},
        {"connectLine",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.connectLine(5);
             const QString text = co_await std::move(t);
             co_return platform::toStdString(text);
         },
         "connectLine", Json::array({5}), std::nullopt, true, "true"},
        {"testSipLine without a line",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.testSipLine(Json{{"host", "sip.example.com"}}, std::nullopt);
             const harlune::ui::SipLineTest test = co_await std::move(t);
             co_return Json{{"ok", test.ok}, {"result", platform::toStdString(test.result)}};
         },
         "testSipLine", Json::array({{{"host", "sip.example.com"}}}), std::nullopt,
         Json{{"ok", true}, {"result", "Registered."}}, Json{{"ok", true}, {"result", "Registered."}}},
        {"testSipLine of a line",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             // The line's id travels as a named argument, while the settings stay positional. The
             // answer tests the reading: "yes" is not the boolean true, so ok becomes false, and
             // the missing result becomes an empty text.
             auto t = m.testSipLine(Json::object(), 4);
             const harlune::ui::SipLineTest test = co_await std::move(t);
             co_return Json{{"ok", test.ok}, {"result", platform::toStdString(test.result)}};
         },
         "testSipLine", Json::array({Json::object()}), Json{{"lineId", 4}}, Json{{"ok", "yes"}},
         Json{{"ok", false}, {"result", ""}}},
        {"placeCall",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.placeCall(9);
             co_await std::move(t);
             co_return Json();
         },
         "placeCall", Json::array({9}), std::nullopt, Json(), Json()},
        {"startVoiceTest",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.startVoiceTest(Json{{"name", "Ann"}}, std::nullopt);
             co_await std::move(t);
             co_return Json();
         },
         "startVoiceTest", Json::array({{{"name", "Ann"}}}), std::nullopt, Json(), Json()},
        {"startVoiceTest with an agent",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             // The agent's id adds a named argument; the row before, without an agent, must send
             // no "n" at all.
             auto t = m.startVoiceTest(Json{{"name", "Ann"}}, 3);
             co_await std::move(t);
             co_return Json();
         },
         "startVoiceTest", Json::array({{{"name", "Ann"}}}), Json{{"agentId", 3}}, Json(), Json()},
        {"voiceTestAgents",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.voiceTestAgents();
             const QList<harlune::ui::VoiceTestAgent> agents = co_await std::move(t);
             Json list = Json::array();
             // Flattened to [id, label] pairs, so the typed list can be compared as JSON: the
             // agent with id 1 becomes [1, "Duz"].
             for (const auto& agent : agents)
                 list.push_back(Json::array({agent.id, platform::toStdString(agent.label)}));
             co_return list;
         },
         "voiceTestAgents", Json::array(), std::nullopt, Json::array({{{"id", 1}, {"label", "Duz"}}}),
         Json::array({Json::array({1, "Duz"})})},
        {"voicePersonas",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.voicePersonas();
             const QList<Json> personas = co_await std::move(t);
             co_return Json(std::vector<Json>(personas.begin(), personas.end()));
         },
         "voicePersonas", Json::array(), std::nullopt, Json::array({{{"name", "Ann"}}}),
         Json::array({{{"name", "Ann"}}})},
        {"setUpTeam",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             harlune::BusinessTemplate business;
             business.id = QStringLiteral("restaurant");
             // The template's id alone is expected on the wire, not the whole template.
             auto t = m.setUpTeam(business);
             co_await std::move(t);
             co_return Json();
         },
         "setUpTeam", Json::array({"restaurant"}), std::nullopt, Json(), Json()},
        {"addRole",
         [role](RemoteModel& m) -> QCoro::Task<Json> {
             // The captured role lives in the lambda object, not in the coroutine's frame. The
             // table row that holds the lambda must therefore outlive the task, which it does
             // because the test runs each task to its end inside the loop.
             auto t = m.addRole(role);
             const qint64 id = co_await std::move(t);
             co_return id;
         },
         "addRole", Json::array({role.toJson()}), std::nullopt, 12, 12},
        {"toolsFor",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.toolsFor();
             const QList<harlune::ToolBinding> tools = co_await std::move(t);
             Json names = Json::array();
             // Each binding is reduced to its server id, function name and tool name, which is
             // enough to show that the nested "tool" object was read as well.
             for (const auto& binding : tools)
                 names.push_back(Json::array({binding.serverId, platform::toStdString(binding.fnName),
                                              platform::toStdString(binding.tool.name())}));
             co_return names;
         },
         "toolsFor", Json::array({scopes}), std::nullopt, Json::array({tool}),
         Json::array({Json::array({2, "files_read", "read"})})},
        {"visionModel",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.visionModel();
             const std::optional<QString> model = co_await std::move(t);
             co_return model ? Json(platform::toStdString(*model)) : Json();
         },
         "visionModel", Json::array(), std::nullopt, "gemma3:4b", "gemma3:4b"},
        {"visionModel none",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.visionModel();
             const std::optional<QString> model = co_await std::move(t);
             // A null answer means there is no model and arrives as an empty optional; it is
             // turned back into null here, so the two visionModel rows differ in their answer and
             // their expectation but not in what they send.
             co_return model ? Json(platform::toStdString(*model)) : Json();
         },
         "visionModel", Json::array(), std::nullopt, Json(), Json()},
        {"pullVisionModel never selects",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.pullVisionModel();
             co_await std::move(t);
             co_return Json();
         },
         "pullModel", Json::array({"gemma3:4b"}), Json{{"select", false}}, Json(), Json()},
        {"prewarm",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             // The second argument becomes the named "sticky". The scopes are not given here, yet
             // the full list is expected in the request.
             auto t = m.prewarm({userMessage("hi")}, true);
             co_await std::move(t);
             co_return Json();
         },
         "prewarm", Json::array({Json::array({{{"role", "user"}, {"content", "hi"}}})}),
         Json{{"scopes", scopes}, {"sticky", true}}, Json(), Json()},
        {"rememberChat with a picture",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             // The first message has a picture and the second has none: the "images" key must
             // appear just for the first, and be left out, not sent as an empty list, for the
             // second.
             QList<harlune::ChatMessage> messages{
                 harlune::ChatMessage(QStringLiteral("user"), QStringLiteral("see"),
                                      {QStringLiteral("aGk=")}),
                 harlune::ChatMessage(QStringLiteral("assistant"), QStringLiteral("ok"))};
             auto t = m.rememberChat(QStringLiteral("c1"), QStringLiteral("Menu"), messages);
             co_await std::move(t);
             co_return Json();
         },
         "rememberChat",
         Json::array({"c1", "Menu",
                      Json::array({{{"role", "user"}, {"content", "see"}, {"images", Json::array({"aGk="})}},
                                   {{"role", "assistant"}, {"content", "ok"}}})}),
         std::nullopt, Json(), Json()},
        {"log",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.log(QStringLiteral("Opened the lines page"));
             co_await std::move(t);
             co_return Json();
         },
         "log", Json::array({"Opened the lines page"}), std::nullopt, Json(), Json()},
        {"deleteCall",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             // Deleting goes through the general db.delete method, so the table's name comes first
             // and the call's id second.
             auto t = m.deleteCall(7);
             co_await std::move(t);
             co_return Json();
         },
         "db.delete", Json::array({"calls", 7}), std::nullopt, Json(), Json()},
        {"people",
         [](RemoteModel& m) -> QCoro::Task<Json> {
             auto t = m.people();
             const QList<Json> people = co_await std::move(t);
             co_return Json(std::vector<Json>(people.begin(), people.end()));
         },
         "team.people", Json::array(), std::nullopt, Json::array({{{"name", "Ann"}, {"role", "staff"}}}),
         Json::array({{{"name", "Ann"}, {"role", "staff"}}})},
    };
}

TEST(RemoteModelCalls, EachCallSendsItsArgumentsAndReadsItsAnswer) {
    for (const CallCase& c : callCases()) {
        // A new rig for each row keeps requests and scripted answers from one row out of the next,
        // so the count of one below holds for this row alone.
        ModelRig rig;
        rig.link.answer(QString::fromLatin1(c.method), c.answer);
        const Json result = ModelRig::run(c.run(*rig.model));
        const std::vector<Json> sent = rig.link.requestsOf(QString::fromLatin1(c.method));
        // Stops the test when the count is wrong, since the next lines index the first request.
        ASSERT_EQ(sent.size(), 1u) << c.name;
        EXPECT_EQ(dumped(sent[0]["a"]), dumped(c.a)) << c.name;
        // Checked apart from the value: a missing "n" and a null one would look alike through
        // value() with a null default.
        EXPECT_EQ(sent[0].contains("n"), c.n.has_value()) << c.name << ": " << dumped(sent[0]);
        if (c.n) {
            EXPECT_EQ(dumped(sent[0].value("n", Json())), dumped(*c.n)) << c.name;
        }
        EXPECT_EQ(dumped(result), dumped(c.expected)) << c.name;
    }
}

TEST(RemoteModelCalls, WrongAnswerTypesFailTheCall) {
    struct Case {
        const char* method;
        Json answer;
        std::function<QCoro::Task<void>(RemoteModel&)> run;
    };
    // Each row breaks the answer at a different depth. addRole gets the text "12" where a number
    // is due, voiceTestAgents an object in place of a list, toolsFor a list whose entry lacks most
    // of its fields, and voicePersonas a list whose entry is text instead of an object. Calls that
    // return text are more lenient, as the setLineAnswer rows above show.
    const std::vector<Case> cases = {
        {"addRole", "12",
         [](RemoteModel& m) -> QCoro::Task<void> {
             auto t = m.addRole(harlune::RoleTemplate());
             co_await std::move(t);
         }},
        {"voiceTestAgents", Json::object(),
         [](RemoteModel& m) -> QCoro::Task<void> {
             auto t = m.voiceTestAgents();
             co_await std::move(t);
         }},
        {"toolsFor", Json::array({{{"fnName", "x"}}}),
         [](RemoteModel& m) -> QCoro::Task<void> {
             auto t = m.toolsFor();
             co_await std::move(t);
         }},
        {"voicePersonas", Json::array({"Ann"}),
         [](RemoteModel& m) -> QCoro::Task<void> {
             auto t = m.voicePersonas();
             co_await std::move(t);
         }},
    };
    for (const Case& c : cases) {
        ModelRig rig;
        rig.link.answer(QString::fromLatin1(c.method), c.answer);
        // The failure has to surface when the task is awaited; run() passes it on from the
        // finished task. A type derived from UserError would match too.
        EXPECT_THROW(ModelRig::run(c.run(*rig.model)), platform::UserError) << c.method;
    }
}

// One fire-and-forget call: sent without waiting; only its request can be checked.
struct NoticeCase {
    const char* name;
    std::function<void(RemoteModel&)> run;
    const char* method;
    Json a;
    // As in CallCase, no value means that the request must not carry an "n" key.
    std::optional<Json> n;
};

TEST(RemoteModelCalls, NoticesGoOutWithoutWaiting) {
    // Two rows guard details that are easy to swap or drop: liveOnCall takes the caller's flag
    // first, so (true, false) is sent as caller true and owner false, and liveCallerAs without a
    // name sends a null in second place instead of a shorter list.
    const std::vector<NoticeCase> cases = {
        {"liveOnCall", [](RemoteModel& m) { m.liveOnCall(QStringLiteral("r1"), true, false); }, "liveOnCall",
         Json::array({"r1"}), Json{{"owner", false}, {"caller", true}}},
        {"liveTakeover", [](RemoteModel& m) { m.liveTakeover(QStringLiteral("r1"), QStringLiteral("Sam")); },
         "liveTakeover", Json::array({"r1", "Sam"}), std::nullopt},
        {"liveHandedBack", [](RemoteModel& m) { m.liveHandedBack(QStringLiteral("r1")); }, "liveHandedBack",
         Json::array({"r1"}), std::nullopt},
        {"liveCallerAs", [](RemoteModel& m) { m.liveCallerAs(QStringLiteral("r1"), QStringLiteral("Sam")); },
         "liveCallerAs", Json::array({"r1", "Sam"}), std::nullopt},
        {"liveCallerAs back", [](RemoteModel& m) { m.liveCallerAs(QStringLiteral("r1"), std::nullopt); },
         "liveCallerAs", Json::array({"r1", nullptr}), std::nullopt},
        {"liveCallGone", [](RemoteModel& m) { m.liveCallGone(QStringLiteral("r1")); }, "liveCallGone",
         Json::array({"r1"}), std::nullopt},
        {"releaseCall", [](RemoteModel& m) { m.releaseCall(QStringLiteral("r1")); }, "releaseCall",
         Json::array({"r1"}), std::nullopt},
        {"stopVoiceTests", [](RemoteModel& m) { m.stopVoiceTests(); }, "stopVoiceTests", Json::array(),
         std::nullopt},
    };
    for (const NoticeCase& c : cases) {
        ModelRig rig;
        c.run(*rig.model);
        // Nothing is awaited by the call itself and the rig has not waited for a connection, so
        // the request may still be on its way when run returns.
        ASSERT_TRUE(rig.link.waitForRequests(1)) << c.name;
        // Being at index 0 also shows that the model sent no request of its own ahead of the
        // notice.
        const Json& sent = rig.link.requests()[0];
        EXPECT_EQ(sent.value("m", ""), c.method) << c.name;
        EXPECT_EQ(dumped(sent["a"]), dumped(c.a)) << c.name;
        EXPECT_EQ(sent.contains("n"), c.n.has_value()) << c.name;
        if (c.n) {
            EXPECT_EQ(dumped(sent.value("n", Json())), dumped(*c.n)) << c.name;
        }
    }
}

TEST(RemoteModelCalls, FailedNoticeShowsItsMessage) {
    ModelRig rig;
    rig.link.on(QStringLiteral("liveTakeover"), [](LinkPeer& peer, const Json& request) {
        peer.error(request, QStringLiteral("No such call."));
    });
    // Attached before the call, so the toast's signal cannot be missed. With no task to await, the
    // messenger is the one place where the failure can be seen.
    QSignalSpy shown(&rig.messenger, &harlune::ui::SnackMessenger::snackChanged);
    rig.model->liveTakeover(QStringLiteral("r1"), QStringLiteral("Sam"));
    ASSERT_TRUE(shown.wait(5000));
    EXPECT_EQ(rig.lastToast(), QStringLiteral("No such call."));
}

TEST(RemoteModelCalls, StepUpRetriesOnce) {
    // The three states of the hook: not set at all, set and answering true, set and answering
    // false.
    enum class StepUp { none, passes, refused };
    struct Case {
        const char* name;
        StepUp stepUp;
        bool secondFails;
        // How many times the request must reach the peer: two when the step-up passes, one
        // otherwise.
        std::size_t sends;
        // Empty when the call is expected to succeed.
        std::optional<QString> failure;
    };
    const Case cases[] = {
        {"passed step-up: the second answer", StepUp::passes, false, 2, std::nullopt},
        {"passed step-up, second failure reaches the caller", StepUp::passes, true, 2,
         QStringLiteral("Still no.")},
        {"refused step-up: the first failure", StepUp::refused, false, 1,
         QStringLiteral("Confirm it’s you.")},
        {"no step-up: the first failure", StepUp::none, false, 1, QStringLiteral("Confirm it’s you.")},
    };
    for (const Case& c : cases) {
        ModelRig rig;
        int asked = 0;
        // The peer's answer depends on how often it was asked. For "second failure" the trace is:
        // request 1 fails, the hook answers true, request 2 fails with the same code, and that
        // failure goes to the caller without a third request.
        rig.link.on(QStringLiteral("team.invite"), [&](LinkPeer& peer, const Json& request) {
            ++asked;
            if (asked == 1)
                peer.error(request, QStringLiteral("Confirm it’s you."), "stepup_required", "team");
            else if (c.secondFails)
                peer.error(request, QStringLiteral("Still no."), "stepup_required", "team");
            else
                peer.result(request, Json{{"invited", asked}});
        });
        std::vector<QString> areas;
        if (c.stepUp != StepUp::none) {
            const bool passes = c.stepUp == StepUp::passes;
            // The flag is captured by value because it belongs to this block and is gone by the
            // time the hook runs; the list of areas lives until the end of the case and can be
            // captured by reference.
            rig.model->setStepUp([&areas, passes](QString area) -> QCoro::Task<bool> {
                areas.push_back(area);
                co_return passes;
            });
        }
        std::optional<Json> result;
        std::optional<RpcFailure> failure;
        try {
            result = ModelRig::run(
                rig.model->call(QStringLiteral("team.invite"), Json::array({"ann@example.com"})));
        } catch (const RpcFailure& error) {
            failure = error;
        }
        EXPECT_EQ(rig.link.requestsOf(QStringLiteral("team.invite")).size(), c.sends) << c.name;
        if (c.stepUp != StepUp::none) {
            // One entry means the hook was asked once, even when the second failure also demands a
            // step-up. The area is the one the peer named in its error.
            EXPECT_EQ(areas, std::vector<QString>{QStringLiteral("team")}) << c.name;
        }
        if (c.failure) {
            ASSERT_TRUE(failure) << c.name;
            // The text tells which failure came through: the first one when there was no retry,
            // the second one after a retry.
            EXPECT_EQ(failure->message(), *c.failure) << c.name;
            EXPECT_TRUE(failure->isStepUp()) << c.name;
        } else {
            ASSERT_TRUE(result) << c.name;
            // The peer puts its count into the answer, so 2 proves that the caller gets the result
            // of the repeated request.
            EXPECT_EQ(*result, (Json{{"invited", 2}})) << c.name;
        }
    }
}

TEST(RemoteModelCalls, OtherFailuresAreNotRetried) {
    ModelRig rig;
    int stepUps = 0;
    // The hook would say yes, so a step-up started by mistake would show both in this counter and
    // as a second request.
    rig.model->setStepUp([&](QString) -> QCoro::Task<bool> {
        ++stepUps;
        co_return true;
    });
    rig.link.on(QStringLiteral("db.insert"), [](LinkPeer& peer, const Json& request) {
        peer.error(request, QStringLiteral("No vision."), "no_vision");
    });
    try {
        ModelRig::run(rig.model->call(QStringLiteral("db.insert")));
        // Reached when nothing is thrown; without it, a call that succeeds would pass the test
        // unnoticed.
        ADD_FAILURE() << "the call should fail";
    } catch (const RpcFailure& failure) {
        // The engine's code must survive on the failure, since callers can tell kinds of failure
        // apart by it.
        EXPECT_EQ(failure.code(), QStringLiteral("no_vision"));
    }
    EXPECT_EQ(stepUps, 0);
    EXPECT_EQ(rig.link.requests().size(), 1u);
}

TEST(RemoteModelCalls, DisposedModelIsNotConnected) {
    ModelRig rig;
    // Connecting first makes sure the failure below comes from dispose() and not from a socket
    // that had yet to open.
    ASSERT_TRUE(rig.waitConnected());
    rig.model->dispose();
    try {
        ModelRig::run(rig.model->call(QStringLiteral("setLines"), Json::array({2})));
        ADD_FAILURE() << "the call should fail";
    } catch (const RpcFailure& failure) {
        EXPECT_EQ(failure.message(), RpcClient::notConnectedText());
    }
    EXPECT_TRUE(rig.model->isDisposed());
}

TEST(RemoteModelCalls, ChatStreamsDeltasAndEndsOnce) {
    ModelRig rig;
    // The status event between the two deltas must not reach the stream as text, and the final
    // "Hello" must not be added as a third piece: the caller has already received it as "Hel" and
    // "lo".
    rig.link.on(QStringLiteral("chat"), [](LinkPeer& peer, const Json& request) {
        peer.event(request, "delta", "Hel");
        peer.event(request, "status", "thinking");
        peer.event(request, "delta", "lo");
        peer.result(request, "Hello");
    });
    QStringList pieces;
    QStringList failures;
    int done = 0;
    // The callbacks are given in the order piece, failure, done.
    harlune::ui::ChatStream stream{[&](QString piece) { pieces.append(piece); },
                                   [&](QString failure) { failures.append(failure); }, [&] { ++done; }};
    ModelRig::run(rig.model->chat({userMessage("hi")}, stream));
    EXPECT_EQ(pieces, (QStringList{QStringLiteral("Hel"), QStringLiteral("lo")}));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(done, 1);
    const Json sent = rig.link.requestsOf(QStringLiteral("chat")).at(0);
    // No options are passed to chat(), so these are the defaults it sends.
    EXPECT_EQ(dumped(sent["n"]), dumped(Json{{"json", false}, {"temperature", 0.6}}));
}

TEST(RemoteModelCalls, ChatFailureArrivesOnTheStream) {
    ModelRig rig;
    rig.link.on(QStringLiteral("chat"), [](LinkPeer& peer, const Json& request) {
        peer.event(request, "delta", "Hel");
        peer.error(request, QStringLiteral("The AI is busy."));
    });
    // One list for the three callbacks, so that their order is checked too: the piece already
    // streamed stays, then the failure, then done as the last word. The run below also shows that
    // chat() itself does not throw on an engine error.
    QStringList order;
    harlune::ui::ChatStream stream{
        [&](QString piece) { order.append(QStringLiteral("piece:") + piece); },
        [&](QString failure) { order.append(QStringLiteral("failed:") + failure); },
        [&] { order.append(QStringLiteral("done")); }};
    ModelRig::run(rig.model->chat({userMessage("hi")}, stream));
    EXPECT_EQ(order, (QStringList{QStringLiteral("piece:Hel"), QStringLiteral("failed:The AI is busy."),
                                  QStringLiteral("done")}));
}

Json fileTool() {
    return Json{
        {"serverId", 2}, {"serverName", "Files"}, {"fnName", "files_write"}, {"tool", {{"name", "write"}}}};
}

// The engine streams text and a tool report, asks to run a tool, and answers once it has the reply.
void scriptAgentTurn(LinkPeer& link) {
    // The final result has to answer the original request, but the reply handler is given the
    // reply alone. Both handlers share this copy, which keeps it alive after the function returns.
    auto turn = std::make_shared<Json>();
    link.on(QStringLiteral("agentReply"), [turn](LinkPeer& peer, const Json& request) {
        *turn = request;
        peer.event(request, "text", "Writing it down");
        // A null result and a numeric ok are sent on purpose: the test that reads the event
        // expects an empty text and true for them.
        peer.event(
            request, "tool",
            Json{{"binding", fileTool()}, {"args", {{"path", "a.txt"}}}, {"result", nullptr}, {"ok", 1}});
        // An event kind the model does not know, which must be passed over without ending the
        // turn.
        peer.event(request, "other", 5);
        peer.ask(request, "q1", Json{{"binding", fileTool()}, {"args", {{"path", "a.txt"}}}});
    });
    // The turn is closed here and nowhere else, so agentReply() cannot finish until the model has
    // answered the question q1.
    link.onReply = [turn](LinkPeer& peer, const Json&) { peer.result(*turn, "All done."); };
}

TEST(RemoteModelCalls, AgentReplyPassesEventsAndAsksForConfirmation) {
    ModelRig rig;
    scriptAgentTurn(rig.link);
    QStringList texts;
    std::vector<harlune::ToolEvent> events;
    std::vector<std::pair<QString, Json>> confirmed;
    harlune::ui::AgentReplyRequest request;
    request.messages = {userMessage("note this")};
    request.earlier = {userMessage("before")};
    request.conversation = QStringLiteral("c9");
    request.sticky = true;
    request.onText = [&](QString text) { texts.append(text); };
    request.onEvent = [&](harlune::ToolEvent event) { events.push_back(std::move(event)); };
    // Records what was asked and agrees. The answer must travel back under the id of the question,
    // as {"re": "q1", "ok": true}.
    request.confirm = [&](harlune::ToolBinding binding, Json args) -> QCoro::Task<bool> {
        confirmed.emplace_back(binding.fnName, args);
        co_return true;
    };
    const QString reply = ModelRig::run(rig.model->agentReply(request));

    EXPECT_EQ(reply, QStringLiteral("All done."));
    EXPECT_EQ(texts, QStringList{QStringLiteral("Writing it down")});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].binding->fnName, QStringLiteral("files_write"));
    EXPECT_EQ(events[0].args, (Json{{"path", "a.txt"}}));
    EXPECT_EQ(events[0].result, QString()) << "a null result is the empty text";
    EXPECT_TRUE(events[0].ok) << "only false is not ok";
    EXPECT_FALSE(events[0].denied);
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0].first, QStringLiteral("files_write"));
    EXPECT_EQ(confirmed[0].second, (Json{{"path", "a.txt"}}));
    // The peer asked once, so there must be exactly one reply; the text and tool events need none.
    ASSERT_EQ(rig.link.replies().size(), 1u);
    EXPECT_EQ(dumped(rig.link.replies()[0]), dumped(Json{{"re", "q1"}, {"ok", true}}));

    const Json sent = rig.link.requestsOf(QStringLiteral("agentReply")).at(0);
    // The message list is a single positional argument, hence a list inside the list.
    EXPECT_EQ(dumped(sent["a"]),
              dumped(Json::array({Json::array({{{"role", "user"}, {"content", "note this"}}})})));
    // Scopes were not set and go out as the full list, while the unset excludeFile is sent as null
    // and not left out.
    EXPECT_EQ(dumped(sent["n"]),
              dumped(Json{{"scopes", Json::array({"me", "contacts", "all"})},
                          {"earlier", Json::array({{{"role", "user"}, {"content", "before"}}})},
                          {"excludeFile", nullptr},
                          {"sticky", true},
                          {"conversation", "c9"}}));
}

TEST(RemoteModelCalls, AgentReplyAnswersNoWhenConfirmFailsOrIsMissing) {
    // Two ways of getting no consent: a confirm callback that throws, and none at all. Both must
    // be sent as a refusal, because the engine waits for a reply before it ends the turn.
    for (const bool missing : {false, true}) {
        ModelRig rig;
        scriptAgentTurn(rig.link);
        harlune::ui::AgentReplyRequest request;
        request.messages = {userMessage("note this")};
        if (!missing) {
            // The co_return after the throw is what makes this lambda a coroutine. The exception
            // is therefore kept in the returned task and comes out when the model awaits it, not
            // when it calls the callback.
            request.confirm = [](harlune::ToolBinding, Json) -> QCoro::Task<bool> {
                throw platform::UserError(QStringLiteral("The sheet was closed."));
                co_return true;
            };
        }
        // The turn still ends with its normal answer; the error from the callback does not reach
        // the caller of agentReply().
        EXPECT_EQ(ModelRig::run(rig.model->agentReply(request)), QStringLiteral("All done."));
        ASSERT_EQ(rig.link.replies().size(), 1u);
        EXPECT_EQ(dumped(rig.link.replies()[0]), dumped(Json{{"re", "q1"}, {"ok", false}})) << missing;
    }
}

TEST(RemoteModelCalls, SwitchingAdvancedOffLeavesSubPagesBeforeSending) {
    struct Case {
        PageId from;
        bool on;
        PageId expected;
    };
    // With advanced off, skills falls back to assistant, devices to lines and logs to settings.
    // Calls stays where it is, and switching advanced on moves nothing, even from skills.
    const Case cases[] = {
        {PageId::skills, false, PageId::assistant}, {PageId::devices, false, PageId::lines},
        {PageId::logs, false, PageId::settings},    {PageId::calls, false, PageId::calls},
        {PageId::skills, true, PageId::skills},
    };
    for (const Case& c : cases) {
        ModelRig rig;
        rig.model->showPage(c.from);
        // Filled in by the peer's handler while the request is still unanswered, so it shows the
        // page at the time of sending. If no request arrived it would stay empty and fail the
        // comparison.
        std::optional<PageId> pageWhenSent;
        rig.link.on(QStringLiteral("setAdvanced"), [&](LinkPeer& peer, const Json& request) {
            pageWhenSent = rig.model->page();
            peer.result(request, Json());
        });
        ModelRig::run(rig.model->setAdvanced(c.on));
        EXPECT_EQ(pageWhenSent, c.expected) << harlune::ui::pageName(c.from).toStdString();
        EXPECT_EQ(rig.model->page(), c.expected);
    }
}

TEST(RemoteModelCalls, SignedInSeedsFirstThenGoesHome) {
    ModelRig rig;
    rig.model->showPage(PageId::calls);
    // Starts as true so that the test also fails when the handler does not run at all.
    bool signedInWhenSeeding = true;
    rig.link.on(QStringLiteral("db.seedDefaults"), [&](LinkPeer& peer, const Json& request) {
        // Seeding has to come before the user is set: at this point the model must still have
        // none.
        signedInWhenSeeding = rig.model->user().has_value();
        peer.result(request, Json());
    });
    harlune::User user{3, QStringLiteral("Sam Lee"), QStringLiteral("sam"), harlune::Role::owner};
    ModelRig::run(rig.model->signedIn(user));
    EXPECT_FALSE(signedInWhenSeeding);
    // The person's display name is sent, not the login name "sam".
    EXPECT_EQ(dumped(rig.link.requestsOf(QStringLiteral("db.seedDefaults")).at(0)["a"]),
              dumped(Json::array({"Sam Lee"})));
    EXPECT_EQ(rig.model->user(), user);
    EXPECT_EQ(rig.model->page(), PageId::home);
}

TEST(RemoteModelCalls, SignedInKeepsEverythingWhenSeedingFails) {
    ModelRig rig;
    rig.model->showPage(PageId::calls);
    rig.link.on(QStringLiteral("db.seedDefaults"), [](LinkPeer& peer, const Json& request) {
        peer.error(request, QStringLiteral("The database is busy."));
    });
    EXPECT_THROW(ModelRig::run(rig.model->signedIn(
                     harlune::User{3, QStringLiteral("Sam"), QStringLiteral("sam"), harlune::Role::owner})),
                 RpcFailure);
    // Neither the user nor the page may change, because both are set after seeding has succeeded.
    // The page was moved off home beforehand so that a jump would be seen.
    EXPECT_FALSE(rig.model->user());
    EXPECT_EQ(rig.model->page(), PageId::calls);
}

TEST(RemoteModelSideCalls, PostWithCredentialsAndReadTheResult) {
    enum class Side { tables, photos };
    struct Case {
        const char* name;
        Side side;
        platform::testing::HttpPeer::Script answer;
        // Either this or the failure text is expected; the other one stays empty.
        std::optional<Json> result;
        QString failure;
    };
    using Peer = platform::testing::HttpPeer;
    // An error object with a message passes that message on, as with the 403. Otherwise the call
    // uses its own fallback text: for an empty 502, for a 200 without "result", and for an "error"
    // that is plain text instead of an object.
    const std::vector<Case> cases = {
        {"tables", Side::tables, Peer::json(Json{{"result", {{"tables", 4}}}}), Json{{"tables", 4}}, {}},
        {"tables refused", Side::tables, Peer::json(Json{{"error", {{"message", "Only owners can."}}}}, 403),
         std::nullopt, QStringLiteral("Only owners can.")},
        {"tables down", Side::tables, Peer::raw("", 502), std::nullopt,
         QStringLiteral("Tables are unavailable.")},
        {"tables without a result", Side::tables, Peer::json(Json{{"ok", true}}), std::nullopt,
         QStringLiteral("Tables are unavailable.")},
        {"photos", Side::photos, Peer::json(Json{{"result", Json::array({"p1"})}}), Json::array({"p1"}), {}},
        {"photos refused", Side::photos, Peer::json(Json{{"error", "nope"}}, 500), std::nullopt,
         QStringLiteral("Menu photos are unavailable.")},
    };
    for (const Case& c : cases) {
        ModelRig rig;
        rig.web.then(c.answer);
        const Json body{{"app", 5}, {"action", "view"}};
        std::optional<Json> result;
        QString failure;
        try {
            // Both side calls take the same body and answer in the same form, so one loop can
            // serve them; they differ in the path and the fallback text.
            result = ModelRig::run(c.side == Side::tables ? rig.model->tableSetup(body)
                                                          : rig.model->menuPhotos(body));
        } catch (const RpcFailure& error) {
            failure = error.message();
        }
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(failure, c.failure) << c.name;
        // The request must have gone out once in the failing rows as well: a refused side call is
        // not repeated.
        ASSERT_EQ(rig.web.seen().size(), 1u) << c.name;
        const auto& seen = rig.web.seen()[0];
        EXPECT_EQ(seen.method, "POST");
        // The endpoint's name is added to the base path given to the rig, keeping the tenant part
        // in front.
        EXPECT_EQ(seen.target,
                  c.side == Side::tables ? "/api/t/acme/rpc/table-setup" : "/api/t/acme/rpc/menu-photos");
        // The token comes from the rig's accessToken hook, which hands out its token field.
        EXPECT_EQ(seen.header("authorization"), "Bearer access-1") << c.name;
        EXPECT_EQ(seen.header("content-type"), "application/json") << c.name;
        EXPECT_EQ(seen.json(), body) << c.name;
    }
}

TEST(RemoteModelSideCalls, NoTokenSendsNoAuthorization) {
    ModelRig rig;
    // The hook reads this field each time it is called, so clearing it after the model was built
    // still takes effect.
    rig.token.reset();
    rig.web.then(platform::testing::HttpPeer::json(Json{{"result", Json::object()}}));
    ModelRig::run(rig.model->tableSetup(Json{{"app", 1}}));
    ASSERT_EQ(rig.web.seen().size(), 1u);
    EXPECT_FALSE(rig.web.seen()[0].hasHeader("authorization"));
    // With no token the headers are an empty set, not an Authorization entry with an empty value.
    EXPECT_TRUE(ModelRig::run(rig.model->authHeaders()).isEmpty());
}

TEST(RemoteModelSideCalls, VoiceNoteIsUploadedThenTranscribed) {
    ModelRig rig;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recorded.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("RIFF-voice"));
    // Closing writes out what QFile has buffered; without it the model could read an incomplete
    // file.
    file.close();
    // The two steps are linked by this reference: the upload over HTTP returns "up-1", and the
    // call over the link must then pass that on instead of the audio.
    rig.web.then(platform::testing::HttpPeer::json(Json{{"ref", "up-1"}}));
    rig.link.answer(QStringLiteral("transcribeVoiceNote"), "table for two");

    EXPECT_EQ(ModelRig::run(rig.model->transcribeVoiceNote(path)), QStringLiteral("table for two"));
    ASSERT_EQ(rig.web.seen().size(), 1u);
    // The upload carries a fixed name, not the "recorded.wav" of the file on disk.
    EXPECT_EQ(rig.web.seen()[0].target, "/api/t/acme/rpc/upload?name=voice-note.wav");
    EXPECT_EQ(rig.web.seen()[0].body, QByteArray("RIFF-voice"));
    EXPECT_EQ(dumped(rig.link.requestsOf(QStringLiteral("transcribeVoiceNote")).at(0)["a"]),
              dumped(Json::array({"up-1"})));
}

TEST(RemoteModelSideCalls, UnreadableVoiceNoteSendsNothing) {
    ModelRig rig;
    EXPECT_THROW(ModelRig::run(rig.model->transcribeVoiceNote(QStringLiteral("/nonexistent/voice.wav"))),
                 platform::UserError);
    // Reading the file comes first, so a failure there must stop both the upload and the
    // transcription.
    EXPECT_TRUE(rig.web.seen().empty());
    EXPECT_TRUE(rig.link.requestsOf(QStringLiteral("transcribeVoiceNote")).empty());
}

TEST(RemoteModelFrame, OpensOnlyWebAddresses) {
    ModelRig rig;
    ModelRig::run(rig.model->openUrl(QStringLiteral("https://acme.example.com/menu")));
    // An address that is not a web address is dropped quietly: run() would pass on an exception
    // and fail the test, and the rig's hook must not see the address.
    ModelRig::run(rig.model->openUrl(QStringLiteral("file:///etc/passwd")));
    ModelRig::run(rig.model->openUrl(QStringLiteral("javascript:alert(1)")));
    ASSERT_EQ(rig.opened.size(), 1u);
    EXPECT_EQ(rig.opened[0], QUrl(QStringLiteral("https://acme.example.com/menu")));
}

TEST(RemoteModelFrame, RecordingIsSavedAndOpened) {
    ModelRig rig;
    rig.web.then(platform::testing::HttpPeer::raw("WAVDATA", 200, "audio/wav"));
    ModelRig::run(rig.model->playRecording(QStringLiteral("calls/rec-1.wav")));
    ASSERT_EQ(rig.web.seen().size(), 1u);
    // The slash in the reference stays as it is in the query.
    EXPECT_EQ(rig.web.seen()[0].target, "/api/t/acme/rpc/file?ref=calls/rec-1.wav");
    ASSERT_EQ(rig.opened.size(), 1u);
    // What gets opened is a local copy, not the engine's address; the bytes are read back from it
    // below to show that it was written out in full before opening.
    ASSERT_TRUE(rig.opened[0].isLocalFile());
    QFile saved(rig.opened[0].toLocalFile());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("WAVDATA"));
}

TEST(RemoteModelFrame, ToastsGoToTheMessengerWhenThereIsOne) {
    ModelRig rig;
    // Asking for a preview shows this notice and does not fail the call.
    ModelRig::run(rig.model->previewVoice(QStringLiteral("en-GB"), QStringLiteral("Hello")));
    EXPECT_EQ(rig.lastToast(), QStringLiteral("Voice previews aren’t available on this device."));
    // A null messenger is allowed: later toasts are dropped. The old messenger still holds the
    // earlier text, which shows that the model has let go of it.
    rig.model->setMessenger(nullptr);
    rig.model->toast(QStringLiteral("nobody sees this"));
    EXPECT_EQ(rig.lastToast(), QStringLiteral("Voice previews aren’t available on this device."));
}

TEST(RemoteModelFrame, SignOutRunsTheSessionHook) {
    // Declared before the model so that it is destroyed after it, since the model's client holds a
    // connection to this peer.
    testing::LinkPeer link;
    int signOuts = 0;
    RemoteModelOptions options;
    // Just the base, the connector and the sign-out hook are set, so signing out must work without
    // a ticket, token or opener hook.
    options.base = QUrl(QStringLiteral("http://127.0.0.1:9/rpc"));
    options.connector = link.connector();
    options.signOut = [&]() -> QCoro::Task<void> {
        ++signOuts;
        co_return;
    };
    RemoteModel model(std::move(options));
    ModelRig::run(model.signOut());
    // The hook has finished by now, because signOut() was run to its end; it must have been called
    // exactly once.
    EXPECT_EQ(signOuts, 1);
}

} // namespace
} // namespace brenvik
