/*
 * Checks the prompt text the assistant is given for callers, for the owner and for outbound tasks,
 * and the pieces that text is made of. Whole prompts are compared with stored text files, while
 * the smaller tests look at an opening, the capabilities sentence or a fallback. SetUp leaves one
 * agent and a user name in place for each test; servers, skills and documents exist only where a
 * test calls addBusinessFacts.
 */
#include "harlune_engine/engine/tests/choice_fixture.h"
#include "platform/testing/checkout_paths.h"

#include <QFile>
#include <QFileInfo>

namespace harlune::testing {
namespace {

// The folder is found from __FILE__, so the tests need the source tree when they run. The text
// comes back untrimmed, and a final newline in the file therefore counts in a comparison. A file
// that cannot be opened fails the expectation and then reads as empty text.
QString golden(const QString& name) {
    QFile file(QFileInfo(platform::testing::sourcePath(QStringLiteral(__FILE__))).absolutePath() +
               QStringLiteral("/fixtures/prompts/") + name + QStringLiteral(".txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The business of the golden prompts: a main assistant, one connected system of two, one enabled skill of
// two, and documents in every scope, of which the owner sees two.
class AgentPromptsTest : public ChoiceFixture {
protected:
    void SetUp() override {
        // The id is fixed, so a test that adds another agent has to pick a different one, such as
        // 2.
        addAgent({.id = 1,
                  .name = QStringLiteral("Ava"),
                  .handles = QStringLiteral("incoming"),
                  .instructions = QStringLiteral("You answer the phone for Corner Café.")});
        userName = QStringLiteral("Sam Jones");
    }

    // Each kind has entries that a prompt must leave out: Mail has the status error, Old offers is
    // disabled, and Board minutes belongs to a scope of its own. "MCP: Orders" has the scope all
    // and yet is missing from the list callers get, so scope alone does not decide what is named.
    void addBusinessFacts() {
        addServer(QStringLiteral("Orders"), QStringLiteral("connected"));
        addServer(QStringLiteral("Mail"), QStringLiteral("error"));
        addSkill(QStringLiteral("Bookings"), 1);
        addSkill(QStringLiteral("Old offers"), 0);
        addDocument(QStringLiteral("Menu"), QStringLiteral("all"));
        addDocument(QStringLiteral("Past conversations"), QStringLiteral("me"));
        addDocument(QStringLiteral("Staff rota"), QStringLiteral("me"));
        addDocument(QStringLiteral("MCP: Orders"), QStringLiteral("all"));
        addDocument(QStringLiteral("Board minutes"), QStringLiteral("board"));
    }

    void addServer(const QString& name, const QString& status) {
        db->insert(QStringLiteral("mcp_servers"),
                   DbRow{{QStringLiteral("name"), name},
                         {QStringLiteral("kind"), QStringLiteral("http")},
                         {QStringLiteral("target"), QStringLiteral("http://127.0.0.1:1/mcp")},
                         {QStringLiteral("scope"), QStringLiteral("all")},
                         {QStringLiteral("enabled"), 1},
                         {QStringLiteral("status"), status}});
    }
    void addSkill(const QString& name, int enabled) {
        db->insert(QStringLiteral("skills"), DbRow{{QStringLiteral("name"), name},
                                                   {QStringLiteral("description"), QStringLiteral("Does it")},
                                                   {QStringLiteral("enabled"), enabled}});
    }
    void addDocument(const QString& name, const QString& scope) {
        db->insert(QStringLiteral("knowledge"), DbRow{{QStringLiteral("name"), name},
                                                      {QStringLiteral("path"), QStringLiteral("/tmp/x")},
                                                      {QStringLiteral("scope"), scope},
                                                      {QStringLiteral("status"), QStringLiteral("ready")}});
    }
};

// Three modes times three languages make nine stored texts. A deliberate change of wording in a
// prompt has to be made in the matching files too.
TEST_F(AgentPromptsTest, PromptsOfEveryModeAndLanguageAreExact) {
    addBusinessFacts();
    const qint64 task = addTask(QStringLiteral("Front Desk"), QStringLiteral("Corner Café"),
                                QStringLiteral("Book a table for four on Friday at 7pm."));
    // The mode carries the row id of the task, as in "outbound#1". That id is known only after the
    // insert, so Case keeps the file name apart from the mode.
    const QString outbound = QStringLiteral("outbound#") + QString::number(task);
    struct Case {
        QString mode;
        const char* golden;
    };
    const Case modes[] = {
        {QStringLiteral("caller"), "caller"}, {QStringLiteral("owner"), "owner"}, {outbound, "outbound"}};
    for (const Case& c : modes) {
        for (const char* lang : {"", "en", "fa"}) {
            // An empty language adds no suffix: owner with "" reads owner.txt, and owner with "fa"
            // reads owner_fa.txt.
            const QString name = QString::fromUtf8(c.golden) +
                                 (*lang ? QStringLiteral("_") + QString::fromUtf8(lang) : QString());
            EXPECT_EQ(runTask(prompts.agentPrompt(c.mode, std::nullopt, QString::fromUtf8(lang))),
                      golden(name))
                << name.toStdString();
        }
    }
}

// The joiner is invisible in an editor, so it is spelled here as an escape; losing it from the
// style text would otherwise go unnoticed. The second check ties that style to the stored prompt,
// which must contain it word for word.
TEST_F(AgentPromptsTest, PersianStyleKeepsTheZeroWidthNonJoinerInsideItsPlural) {
    const QString style = AgentPrompts::spokenStyle(QStringLiteral("fa"));
    EXPECT_TRUE(style.contains(QString::fromUtf16(u"جمله\u200cهای")));
    EXPECT_TRUE(golden(QStringLiteral("caller_fa")).contains(style));
}

TEST_F(AgentPromptsTest, ModesWithoutAUsableTaskGetTheCallerPrompt) {
    const QString caller = runTask(prompts.agentPrompt(QStringLiteral("caller")));
    // In turn: an id that is not a number, a number with no task behind it, an empty id, and a
    // mode that is not known. No task is added in this test, so 999 cannot match one.
    for (const char* mode : {"outbound#abc", "outbound#999", "outbound#", "visitor"})
        EXPECT_EQ(runTask(prompts.agentPrompt(QString::fromUtf8(mode))), caller) << mode;
}

// Ava from SetUp is still in the table, so the prompt shows that the row passed in is used before
// any lookup of the main assistant. The row's instructions come first, then a newline, then the
// sentence with its name.
TEST_F(AgentPromptsTest, AGivenAgentRowWinsOverTheMainAssistant) {
    addAgent({.id = 2, .name = QStringLiteral("Ben"), .instructions = QStringLiteral("You take bookings.")});
    const QString prompt =
        runTask(prompts.agentPrompt(QStringLiteral("caller"), row(QStringLiteral("agents"), 2)));
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("You take bookings.\nYour name is Ben. ")))
        << prompt.left(80).toStdString();
}

TEST_F(AgentPromptsTest, WithoutAgentsOrUserTheDefaultsSpeak) {
    // This removes the agent SetUp added. With no row the name falls back to Duz, and the missing
    // instructions leave only their newline at the start of the prompt.
    db->execute(QStringLiteral("DELETE FROM agents"));
    // With no user name the prompt speaks of "the owner" instead.
    userName.reset();
    EXPECT_TRUE(
        runTask(prompts.agentPrompt(QStringLiteral("caller")))
            .startsWith(QStringLiteral("\nYour name is Duz. You are on a phone call with a caller.")));
    const QString owner = runTask(prompts.agentPrompt(QStringLiteral("owner")));
    EXPECT_TRUE(owner.startsWith(QStringLiteral(
        "You are Duz, the personal AI phone assistant of the owner inside the Brenvik app. ")));
    EXPECT_TRUE(owner.contains(QStringLiteral(" You can change things for the owner with your tools")));
}

// Without systems the whole phrase changes to "no connected systems", whereas skills and documents
// keep their label and say none. The leading space is part of the expected text.
TEST_F(AgentPromptsTest, CapabilitiesWithNothingSayNone) {
    EXPECT_EQ(
        runTask(prompts.capabilitiesNote(AgentPrompts::scopesFor(QStringLiteral("owner")))),
        QStringLiteral(" What you have: no connected systems; skills: none; documents: none. When asked what "
                       "you can do, say these."));
}

TEST_F(AgentPromptsTest, CallersSeeOnlyDocumentsSharedWithEveryone) {
    addBusinessFacts();
    EXPECT_EQ(
        runTask(prompts.capabilitiesNote(AgentPrompts::scopesFor(QStringLiteral("caller")))),
        QStringLiteral(" What you have: connected systems (live tools and data): Orders; skills: Bookings; "
                       "documents: Menu. When asked what you can do, say these."));
    // Only the mode text is passed in, so task 3 need not exist.
    EXPECT_EQ(AgentPrompts::scopesFor(QStringLiteral("outbound#3")), QSet<QString>{QStringLiteral("all")});
}

TEST_F(AgentPromptsTest, OutboundCallsAreMadeForTheTasksSenderOrTheUser) {
    struct Case {
        QVariant fromName;
        std::optional<QString> user;
        const char* from;
    };
    // The sender's name is trimmed and wins when something is left of it. A name of one space
    // trims to nothing, so the user's first name is taken: "Sam Jones" gives "Sam". With neither
    // name, the text is "the owner".
    const Case cases[] = {
        {QStringLiteral("  Corner Café "), QStringLiteral("Sam Jones"), "Corner Café"},
        {QStringLiteral(" "), QStringLiteral("Sam Jones"), "Sam"},
        {QVariant(), QStringLiteral("Sam"), "Sam"},
        {QVariant(), std::nullopt, "the owner"},
    };
    for (const Case& c : cases) {
        // Set before outboundFrom runs, because the fallback depends on the user name at that
        // moment.
        userName = c.user;
        const qint64 task = addTask(QVariant(), c.fromName, QStringLiteral("Ask"));
        EXPECT_EQ(prompts.outboundFrom(row(QStringLiteral("call_tasks"), task)), QString::fromUtf8(c.from));
    }
}

// An empty callee name becomes "someone", and the goal stands on a line of its own.
TEST_F(AgentPromptsTest, AnOutboundPromptWithoutACalleeSpeaksToSomeone) {
    EXPECT_TRUE(
        AgentPrompts::outboundPrompt(QStringLiteral("Duz"), QStringLiteral("Sam"), QString(),
                                     QStringLiteral("Ask"))
            .startsWith(QStringLiteral("You are Duz, an AI assistant phoning someone on behalf of Sam. You "
                                       "placed this call. Your goal:\nAsk\nYou have already")));
}

// Swedish stands for a language the table lacks: languageName gives no value, and the prompt
// equals the one built with no language at all. Adding "sv" to the table would break these checks,
// which would then need another code. The expected ending has a typographic apostrophe, so a
// straight one does not match.
TEST_F(AgentPromptsTest, LanguagesOutsideTheTableLeaveTheLanguageToThePerson) {
    EXPECT_EQ(AgentPrompts::languageName(QStringLiteral("uk")), QStringLiteral("Ukrainian"));
    EXPECT_EQ(AgentPrompts::languageName(QStringLiteral("sv")), std::nullopt);
    const QString swedish =
        runTask(prompts.agentPrompt(QStringLiteral("caller"), std::nullopt, QStringLiteral("sv")));
    EXPECT_EQ(swedish, runTask(prompts.agentPrompt(QStringLiteral("caller"))));
    EXPECT_TRUE(AgentPrompts::spokenStyle(QStringLiteral("sv"))
                    .endsWith(QStringLiteral("Use everyday spoken wording in the caller’s language.")));
}

} // namespace
} // namespace harlune::testing
