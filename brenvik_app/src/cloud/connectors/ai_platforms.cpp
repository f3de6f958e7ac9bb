/*
 * Keeps one constant table of assistants and answers what to show, copy and open for each.
 * usesDirectory() makes the choice between the listed and the custom connector, and the steps, the
 * copied text and the opened page all follow it, so they agree as long as callers pass the same
 * listed value. Texts are stored as functions and put into words only when a ConnectorWords is
 * given, so the table does not depend on the language.
 */
#include "brenvik_app/src/cloud/connectors/ai_platforms.h"

#include "brenvik_environment/server_region.h"

#include <algorithm>

#ifndef BRENVIK_CHATGPT_WEB
// A build can define its own address. It must be a string literal, because it is joined to the
// path at compile time.
#define BRENVIK_CHATGPT_WEB "https://chatgpt.com"
#endif
#ifndef BRENVIK_CLAUDE_WEB
#define BRENVIK_CLAUDE_WEB "https://claude.ai"
#endif
#ifndef BRENVIK_GEMINI_WEB
#define BRENVIK_GEMINI_WEB "https://gemini.google.com"
#endif

namespace brenvik {

namespace {

const QString signInStep = QStringLiteral(
    "Sign in with your Brenvik account (or Google, Apple or Microsoft) and choose “See and change”.");

// The step texts in this wording, the product's name in place of "{name}", the sign-in step last.
AiPlatform::Texts stepsOf(QStringList english) {
    // This adds one step to whatever list is passed: two steps given become three, and the
    // pictures must count the added one too.
    english.append(signInStep);
    // The list is captured by value because the function stays in the table long after this call
    // has returned.
    return [english](const ConnectorWords& words) {
        QStringList out;
        out.reserve(english.size());
        for (const QString& step : english) {
            // The name is passed for every step, including those without the placeholder, such as
            // "Press Connect."
            out.append(words.say(step, {{QStringLiteral("{name}"), connectorProductName(),
                                         ConnectorWords::Keep::isolatedInPersian}}));
        }
        return out;
    };
}

AiPlatform::Text textOf(QString english) {
    return [english](const ConnectorWords& words) { return words.say(english); };
}

std::optional<HelpShot> shot(const char* name) {
    return HelpShot{QString::fromLatin1(name)};
}

std::vector<AiPlatform> makePlatforms() {
    std::vector<AiPlatform> out;

    AiPlatform chatgpt;
    chatgpt.id = QStringLiteral("chatgpt");
    chatgpt.name = QStringLiteral("ChatGPT");
    chatgpt.maker = QStringLiteral("OpenAI");
    chatgpt.connectUrl = QStringLiteral(BRENVIK_CHATGPT_WEB "/plugins");
    // Listed or not, the same page opens here; only the steps and the copied text differ.
    chatgpt.directoryUrl = chatgpt.connectUrl;
    chatgpt.steps = stepsOf({
        QStringLiteral("On the Plugins page press Add, then Add custom MCP server."),
        QStringLiteral(
            "Name it {name}, add the description (Copy the description, below), paste the address "
            "under Connection (Server URL), keep Authentication on OAuth, tick “I understand and want "
            "to continue” and press Create as a plugin."),
    });
    chatgpt.directorySteps = stepsOf({
        QStringLiteral("Search for “{name}” (copied) and open it."),
        QStringLiteral("Press Connect."),
    });
    // Places match the custom steps by position: two steps of its own, then the sign-in step.
    chatgpt.shots = {shot("chatgpt-1"), shot("chatgpt-2"), shot("signin")};
    // Goes with the second step above, which tells the person to copy the description.
    chatgpt.copyDescription = true;
    chatgpt.note = textOf(QStringLiteral("Paid plans, on the web"));
    chatgpt.detail = textOf(QStringLiteral("If the ChatGPT app has no Add there, use the browser."));
    out.push_back(std::move(chatgpt));

    AiPlatform claude;
    claude.id = QStringLiteral("claude");
    claude.name = QStringLiteral("Claude");
    claude.maker = QStringLiteral("Anthropic");
    claude.connectUrl = QStringLiteral(BRENVIK_CLAUDE_WEB "/customize/connectors");
    claude.directoryUrl = claude.connectUrl;
    claude.steps = stepsOf({
        QStringLiteral("On Customize → Connectors press + Add, then Add custom connector."),
        QStringLiteral("Name it {name}, paste the address in “Remote MCP server URL” and press Add."),
        QStringLiteral("Press Connect next to {name}."),
    });
    claude.directorySteps = stepsOf({
        QStringLiteral("Press Browse connectors and search for “{name}” (copied)."),
        QStringLiteral("Press Connect."),
    });
    // The two empty places keep the sign-in picture at the fourth step. Without them it would move
    // up to the second step, "Name it {name}".
    claude.shots = {shot("claude-1"), std::nullopt, std::nullopt, shot("signin")};
    claude.note = textOf(QStringLiteral("All plans"));
    claude.detail =
        textOf(QStringLiteral("Free: one custom connector. Team and Enterprise: an owner adds it."));
    out.push_back(std::move(claude));

    AiPlatform gemini;
    gemini.id = QStringLiteral("gemini");
    gemini.name = QStringLiteral("Gemini");
    gemini.maker = QStringLiteral("Google");
    // With no directoryUrl set, usesDirectory() stays false even for a listed connector, so the
    // custom steps and the connector address are used.
    gemini.connectUrl = QStringLiteral(BRENVIK_GEMINI_WEB "/customize/connectors");
    gemini.steps = stepsOf({
        QStringLiteral("On Customize → Connectors press + Custom (on a phone: the + at the top right)."),
        QStringLiteral("Paste the address in “MCP Server URL” and press Next."),
    });
    gemini.shots = {shot("gemini-1"), shot("gemini-2"), shot("signin")};
    gemini.note = textOf(QStringLiteral("Personal Google accounts, on the web"));
    out.push_back(std::move(gemini));

    AiPlatform copilot;
    copilot.id = QStringLiteral("copilot");
    copilot.name = QStringLiteral("Copilot");
    copilot.maker = QStringLiteral("Microsoft");
    // With no pages and no steps set, platformPage() gives none and platformSteps() an empty list.
    // The note is all there is to show.
    copilot.note = textOf(QStringLiteral("Not for personal accounts yet"));
    out.push_back(std::move(copilot));

    return out;
}

} // namespace

QString connectorProductName() {
    return QStringLiteral("Brenvik Business");
}

QString connectorAddress() {
    return currentRegionUrl(QStringLiteral("mcp-business")) + QStringLiteral("/mcp");
}

QString connectorDescription(const ConnectorWords& words) {
    return words.say(QStringLiteral("Run your Brenvik business: orders, bookings, menu, opening hours, team, "
                                    "sales and deliveries, within your Team access."));
}

const std::vector<AiPlatform>& aiPlatforms() {
    // Built on the first call and not changed afterwards, so pointers into it stay valid and can
    // be compared to tell assistants apart.
    static const std::vector<AiPlatform> platforms = makePlatforms();
    return platforms;
}

const AiPlatform* aiPlatform(const QString& id) {
    const auto& all = aiPlatforms();
    const auto found = std::find_if(all.begin(), all.end(), [&](const AiPlatform& p) { return p.id == id; });
    // The pointer leads into the shared table, so the caller must not delete it.
    return found == all.end() ? nullptr : &*found;
}

bool usesDirectory(const AiPlatform& platform, bool listed) {
    return listed && platform.directoryUrl.has_value();
}

QStringList platformSteps(const AiPlatform& platform, bool listed, const ConnectorWords& words) {
    // Both branches are members of the same platform, so the reference binds to the stored
    // function without copying it.
    const AiPlatform::Texts& steps =
        usesDirectory(platform, listed) ? platform.directorySteps : platform.steps;
    // Calling an empty std::function throws, so an assistant without steps is caught here.
    return steps ? steps(words) : QStringList();
}

QStringList numberedSteps(const QStringList& steps, const ConnectorWords& words) {
    QStringList numbered;
    numbered.reserve(steps.size());
    // The index starts at 0 and the shown number at 1. The prefix and the step are joined first,
    // and words.line() gets the whole line.
    for (int i = 0; i < steps.size(); ++i)
        numbered.append(words.line(words.number(i + 1) + QStringLiteral(". ") + steps[i]));
    return numbered;
}

QString copiedText(const AiPlatform& platform, bool listed) {
    return usesDirectory(platform, listed) ? connectorProductName() : connectorAddress();
}

std::optional<QString> platformPage(const AiPlatform& platform, bool listed) {
    // Both addresses are optional, so an assistant without a connectUrl passes its none on to the
    // caller.
    return usesDirectory(platform, listed) ? platform.directoryUrl : platform.connectUrl;
}

QString noteLine(const AiPlatform& platform, bool withDetail, const ConnectorWords& words) {
    QString line = platform.note ? platform.note(words) : QString();
    // The separator is added only together with a detail. In English wording, Claude gives "All
    // plans. Free: one custom connector. …", while Gemini, which has no detail, keeps its bare
    // note.
    if (withDetail && platform.detail)
        line += QStringLiteral(". ") + platform.detail(words);
    return line;
}

} // namespace brenvik
