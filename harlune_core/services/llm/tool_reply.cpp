/*
 * Answers the tool calls a model makes during one reply and turns each outcome into text the model
 * can act on. exec is the way in: built-in names are handled here, while a bound tool passes
 * through argument check, approval, the call and shortening of its result. Each stage leaves state
 * for later ones: ids seen in results feed the argument check, findings brief the helper agents,
 * and lastFailed and plan decide what nudge asks for. delegate starts further runs on the same
 * ToolLoop, one depth further down. The object must be owned by a shared_ptr, because the
 * coroutines hold on to it through shared_from_this.
 */
#include "harlune_core/services/llm/tool_reply.h"

#include "harlune_core/services/llm/builtin_tools.h"
#include "harlune_core/services/llm/calc.h"
#include "harlune_core/services/llm/cancelled.h"
#include "harlune_core/services/llm/not_yet.h"
#include "harlune_core/services/llm/tool_errors.h"
#include "harlune_core/services/llm/tool_schemas.h"
#include "harlune_core/services/llm/tool_selector.h"
#include "harlune_model/llm/tool_args.h"
#include "harlune_model/llm/tool_results.h"
#include "platform/json/json_fields.h"
#include "platform/text/ecma_text.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>

namespace harlune {

namespace {

// Sent back when approve throws NotYet; declinedText is the answer when approve simply returns
// false.
const QString notYetText = QStringLiteral(
    "Not done yet: this can't easily be undone. Ask the owner in one short question exactly what you will do "
    "(e.g. \"Shall I delete order 12?\"), and call this again only after they say yes.");
const QString declinedText = QStringLiteral("The user declined this action.");
const QString noDataText = QStringLiteral(
    "The tool returned no data. If you passed an id, it may be wrong: get ids from a list tool first.");

// A UserError carries its own QString message, so it is preferred; what() is the fallback and is
// read as UTF-8.
QString errorText(const std::exception& error) {
    if (const auto* user = dynamic_cast<const platform::UserError*>(&error))
        return user->message();
    return QString::fromUtf8(error.what());
}

bool contains(const ToolBindings& list, const ToolBindingPtr& binding) {
    return std::find(list.begin(), list.end(), binding) != list.end();
}

// The read-only tools of the reply that list things of one kind.
ToolBindings readOnly(const ToolBindings& tools) {
    ToolBindings result;
    // Only the read-only flag is tested here. Narrowing to one kind of thing is left to the
    // ToolSelector::pick that callers run on the result.
    for (const ToolBindingPtr& binding : tools)
        if (binding->tool.readOnly())
            result.push_back(binding);
    return result;
}

// Tells whether a tool needs arguments. lookups calls its tools with an empty object, so it can
// only use those for which this is false.
bool hasRequired(const Json& schema) {
    const Json& required = platform::fields::member(schema, "required");
    return required.is_array() && !required.empty();
}

} // namespace

QStringList idKinds(const QString& text) {
    static const QRegularExpression key(QStringLiteral("\"([a-z][A-Za-z]*?)Ids?\"\\s*:"));
    QStringList kinds;
    auto matches = key.globalMatch(text);
    while (matches.hasNext()) {
        const QString word = matches.next().captured(1).toLower();
        // Words under three letters are dropped, so "dbId" adds nothing. Repeated words are kept
        // once, in order of first appearance, which matters because lookups uses only the first
        // few.
        if (word.size() >= 3 && !kinds.contains(word))
            kinds << word;
    }
    return kinds;
}

// The loop and the clock are kept as plain pointers, so both must outlive this object. byName and
// offered start empty: the owner has to fill byName before exec can find a bound tool.
ToolReply::ToolReply(ToolLoop& loop_, ToolLoop::Approve approve_, ToolLoop::Call call_, ModelTarget target_,
                     ToolBindings tools_, ToolRunOptions options_, const platform::Clock& clock)
    : loop(&loop_)
    , approve(std::move(approve_))
    , call(std::move(call_))
    , target(std::move(target_))
    , tools(std::move(tools_))
    , options(std::move(options_))
    , _clock(&clock) {}

void ToolReply::offer(const ToolBindingPtr& binding) {
    // The same tool can arrive from a search, a direct call and an argument check within one
    // reply; a repeat leaves the list and its order unchanged.
    if (contains(offered, binding))
        return;
    const auto planTool = std::find(offered.begin(), offered.end(), BuiltinTools::planTool());
    offered.insert(planTool, binding);
}

// Passes one step to the listener, if there is one. A refused approval has ok false and denied
// true; a failed call or rejected arguments have both false.
void ToolReply::report(const ToolBindingPtr& binding, Json args, QString result, bool ok, bool denied) const {
    if (!options.onEvent)
        return;
    ToolEvent event;
    event.binding = binding;
    event.args = std::move(args);
    event.result = std::move(result);
    event.ok = ok;
    event.denied = denied;
    options.onEvent(event);
}

// Only answers whether a list tool exists and what it is called. Unlike the finder in exec it
// offers nothing, so it can be used as a plain test.
std::optional<QString> ToolReply::listToolFor(const QString& label) const {
    const ToolBindings found = ToolSelector::pick(QStringLiteral("list ") + label, readOnly(tools), 1);
    if (found.empty())
        return std::nullopt;
    return found.front()->fnName;
}

QCoro::Task<ToolOutcome> ToolReply::exec(QString name, Json args) {
    // Keeps the state alive while a provider loop still holds this call.
    auto self = shared_from_this();
    // Built-in names are compared before byName is searched, so a bound tool with one of these
    // names would not be reached.
    if (name == QLatin1String("calculate"))
        co_return calculate(args);
    if (name == QLatin1String("update_plan"))
        co_return updatePlan(args);
    if (name == QLatin1String("delegate"))
        co_return co_await delegate(std::move(args));
    if (name == QLatin1String("find_tools"))
        co_return findTools(args);

    // byName is searched rather than offered, so a known tool runs even if it was not offered yet;
    // it is then added to offered. An unknown name becomes an error result that points the model
    // to find_tools instead of ending the reply.
    const auto found = byName.constFind(name);
    if (found == byName.constEnd()) {
        ToolOutcome unknown;
        unknown.text = QStringLiteral("Unknown tool ") + name + QStringLiteral(". Use find_tools to search.");
        unknown.isError = true;
        co_return unknown;
    }
    const ToolBindingPtr binding = found.value();
    offer(binding);

    // The second argument tells the id memory whether some list tool could supply a real id for
    // this argument.
    auto unseen = [this](const QString& argName, const QString& value) {
        return ids.isSuspect(value, listToolFor(ToolArgs::label(argName)).has_value());
    };
    // Same search as listToolFor, but the tool found is also offered, so that a correction naming
    // it refers to a tool the model has been given.
    auto finder = [this](const QString& label) -> std::optional<QString> {
        const ToolBindings listers = ToolSelector::pick(QStringLiteral("list ") + label, readOnly(tools), 1);
        if (listers.empty())
            return std::nullopt;
        offer(listers.front());
        return listers.front()->fnName;
    };
    // From here on approval, call and report all use `cleaned`, so what the user approves is what
    // runs. `args` stays untouched because a rejected call is reported with what the model sent.
    auto [cleaned, problem] =
        ToolArgs::check(binding->tool.inputSchema(), args, unseen, finder, binding->fnName, *_clock);
    if (problem) {
        // lastFailed is set only for rejected arguments, not for calls that ran and failed. nudge
        // uses it to ask for this same tool again.
        lastFailed = binding->fnName;
        report(binding, args, *problem, false, false);
        ToolOutcome refused;
        refused.text = *problem;
        refused.isError = true;
        co_return refused;
    }
    // Only the same tool clears the mark. If get_order is rejected for a wrong id and list_orders
    // then passes, the mark still names get_order and nudge can ask for it again. It is cleared
    // before approval, so a declined call is not nudged.
    if (lastFailed == binding->fnName)
        lastFailed.reset();
    if (options.onToolStart)
        options.onToolStart(binding);

    // Read-only and auto-approved tools skip the question. For the others `allowed` starts as
    // false, so a NotYet leaves the call refused and changes only the text the model gets; other
    // exceptions from approve leave exec.
    if (!binding->tool.readOnly() && !binding->tool.autoApprove()) {
        bool allowed = false;
        QString deniedText = declinedText;
        try {
            allowed = co_await approve(binding, cleaned);
        } catch (const NotYet&) {
            deniedText = notYetText;
        }
        if (!allowed) {
            report(binding, cleaned, deniedText, false, true);
            ToolOutcome denied;
            denied.text = deniedText;
            denied.isError = true;
            co_return denied;
        }
    }

    bool failed = false;
    QString result;
    try {
        const ToolOutcome outcome = co_await call(binding, cleaned);
        // A tool may describe a failure in its text without setting isError, so both are checked.
        if (outcome.isError || ToolErrors::looksFailed(outcome.text)) {
            failed = true;
            result = ToolErrors::explain(outcome.text);
        } else {
            // Matches an object whose single value is null, such as {"order": null}, but not
            // {"order": null, "total": 0}. Such an answer, like a blank one, counts as a success
            // but is replaced by a hint about wrong ids.
            static const QRegularExpression nullOnly(QStringLiteral("^\\{\\s*\"\\w+\"\\s*:\\s*null\\s*\\}$"));
            const QString trimmed = platform::ecma::trim(outcome.text);
            result = trimmed.isEmpty() || nullOnly.match(trimmed).hasMatch() ? noDataText : outcome.text;
            // Ids are remembered from the full text, before it is shortened for the model, so an
            // id that gets cut away still counts as seen. The copy for findings has its own limit,
            // since it may be pasted into helper briefings.
            ids.remember(outcome.text);
            findings << binding->tool.name() + QStringLiteral(": ") +
                            ToolResults::listText(outcome.text, 1500).second;
        }
    } catch (const Cancelled&) {
        // Cancellations are caught ahead of the general handler below, which would otherwise be
        // able to turn them into an ordinary tool failure.
        throw;
    } catch (const platform::CancelledError&) {
        // The tool's own request was cut off by a cancellation: the turn ends cancelled, not with a tool
        // failure the model would be asked about.
        throw Cancelled();
    } catch (const std::exception& error) {
        // Other exceptions become an error result the model can react to, so one failing tool does
        // not end the reply.
        failed = true;
        result = ToolErrors::explain(errorText(error));
    }
    // The listener gets the result before it is shortened; only the model's copy is cut to
    // `budget` further down.
    report(binding, cleaned, result, !failed, false);
    if (failed) {
        ToolOutcome outcome;
        outcome.text = result;
        outcome.isError = true;
        co_return outcome;
    }
    // Runs only after a success. When the result was replaced by noDataText there are no JSON keys
    // in it, so no lookup is made.
    const ToolResults::Lookups names = co_await lookups(binding, result);
    ToolOutcome outcome;
    outcome.text = ToolResults::listText(result, budget, names).second;
    co_return outcome;
}

// Finds readable names for the ids in a result, as kind, then id, then name. For up to four kinds
// it takes the cached names or calls a matching list tool itself. It takes no shared_from_this,
// because exec holds the object while awaiting it.
QCoro::Task<QHash<QString, QHash<QString, QString>>> ToolReply::lookups(ToolBindingPtr used, QString result) {
    ToolResults::Lookups names;
    const QStringList kinds = idKinds(result).mid(0, 4);
    for (const QString& kind : kinds) {
        if (const auto cached = lookupCache.constFind(kind); cached != lookupCache.constEnd()) {
            names.insert(kind, cached.value());
            continue;
        }
        ToolBindings candidates;
        for (const ToolBindingPtr& binding : tools) {
            // These calls happen without the model or the user asking, so a candidate must be
            // read-only and callable with no arguments. The tool that has just run is left out.
            if (binding == used || !binding->tool.readOnly() ||
                !binding->tool.name().startsWith(QLatin1String("list"), Qt::CaseInsensitive) ||
                hasRequired(binding->tool.inputSchema()))
                continue;
            // Underscores become spaces so that a name like list_customers is compared word by
            // word with the kind.
            QString words = binding->tool.name();
            words.replace(u'_', u' ');
            if (ToolSelector::words(words, true).contains(kind))
                candidates.push_back(binding);
        }
        const ToolBindings picked = ToolSelector::pick(QStringLiteral("list ") + kind, candidates, 1);
        if (picked.empty())
            continue;
        const ToolBindingPtr lookup = picked.front();
        try {
            const Json noArgs = Json::object();
            const ToolOutcome outcome = co_await call(lookup, noArgs);
            // The listener sees this call like any other, although the model did not request it.
            report(lookup, Json::object(), outcome.text, !outcome.isError, false);
            const QHash<QString, QString> found = ToolResults::idNames(outcome.text);
            // Only non-empty answers are cached, so a kind that gave no names is tried again for a
            // later result.
            if (found.isEmpty())
                continue;
            lookupCache.insert(kind, found);
            names.insert(kind, found);
        } catch (const platform::CancelledError&) {
            throw;
        } catch (...) {
            // A failed lookup only leaves the ids without names.
        }
    }
    co_return names;
}

// Rejected arguments come before open plan steps. The retry request is made once and the plan
// reminder up to three times, which keeps a model that ignores them from being corrected without
// end.
std::optional<QString> ToolReply::nudge() {
    if (lastFailed && !nudged) {
        nudged = true;
        return QStringLiteral("You now have what you need. Call ") + *lastFailed +
               QStringLiteral(" again with the correct id or inputs, then answer my question.");
    }
    // A step counts as open unless its status is exactly "done", so a missing or misspelt status
    // keeps it open.
    QStringList open;
    for (const Json& step : plan)
        if (platform::fields::textForm(platform::fields::member(step, "status")) != QLatin1String("done"))
            open << platform::fields::textForm(platform::fields::member(step, "step"));
    if (!open.isEmpty() && planNudges < 3) {
        ++planNudges;
        return QStringLiteral("Your plan still has open steps: ") + open.join(QStringLiteral("; ")) +
               QStringLiteral(
                   ". Continue with them now, mark them done with update_plan, then give the final "
                   "answer.");
    }
    return std::nullopt;
}

ToolOutcome ToolReply::calculate(const Json& args) const {
    const QString expression = platform::fields::textForm(platform::fields::member(args, "expression"));
    const std::optional<double> value = Calc::evaluate(expression);
    // Arguments that are not an object are reported as an empty one, so the listener receives an
    // object here whatever the model sent.
    report(BuiltinTools::calculator(), args.is_object() ? args : Json::object(),
           value ? Calc::format(*value) : QStringLiteral("Could not calculate"), value.has_value(), false);
    ToolOutcome outcome;
    if (value) {
        outcome.text = expression + QStringLiteral(" = ") + Calc::format(*value);
    } else {
        outcome.text = QStringLiteral("Could not calculate \"") + expression +
                       QStringLiteral("\". Use numbers and + - * / ( ) only.");
        outcome.isError = true;
    }
    return outcome;
}

// Replaces the whole plan rather than merging, so the model has to send finished steps again too.
// With steps A done and B open, the answer is "Plan saved. Next: B".
ToolOutcome ToolReply::updatePlan(const Json& args) {
    const Json& steps = platform::fields::member(args, "steps");
    // A null list is accepted and handled as an empty one: it clears the plan and the answer is
    // "Plan complete."
    if (!steps.is_null() && !steps.is_array()) {
        ToolOutcome refused;
        refused.text = QStringLiteral("The plan was not saved: give `steps` as a list of {step, status}.");
        refused.isError = true;
        return refused;
    }
    // Steps are gathered here first, so one bad element refuses the update and leaves the earlier
    // plan as it was.
    std::vector<Json> next;
    if (steps.is_array()) {
        for (const Json& step : steps) {
            if (!step.is_object()) {
                ToolOutcome refused;
                refused.text =
                    QStringLiteral("The plan was not saved: give `steps` as a list of {step, status}.");
                refused.isError = true;
                return refused;
            }
            next.push_back(step);
        }
    }
    plan = std::move(next);
    Json reported = Json::object();
    reported["steps"] = Json(plan);
    report(BuiltinTools::planTool(), reported, QStringLiteral("Plan updated"), true, false);
    ToolOutcome outcome;
    for (const Json& step : plan) {
        if (platform::fields::textForm(platform::fields::member(step, "status")) != QLatin1String("done")) {
            outcome.text = QStringLiteral("Plan saved. Next: ") +
                           platform::fields::textForm(platform::fields::member(step, "step"));
            return outcome;
        }
    }
    outcome.text = QStringLiteral("Plan complete.");
    return outcome;
}

// Searches all tools of the reply, not just those already offered, and offers up to eight matches.
// Finding none is not marked as an error, since the model only needs other words.
ToolOutcome ToolReply::findTools(const Json& args) {
    const QString query = platform::fields::textForm(platform::fields::member(args, "query"));
    const ToolBindings found = ToolSelector::pick(query, tools, 8);
    ToolOutcome outcome;
    if (found.empty()) {
        outcome.text = QStringLiteral("No matching tools. Try other words.");
        return outcome;
    }
    QStringList lines;
    for (const ToolBindingPtr& binding : found) {
        offer(binding);
        lines << QStringLiteral("- ") + binding->fnName + QStringLiteral(": ") +
                     clipOneLine(binding->tool.description(), 120);
    }
    outcome.text = QStringLiteral("Now available:\n") + lines.join(u'\n');
    return outcome;
}

QCoro::Task<ToolOutcome> ToolReply::delegate(Json args) {
    auto self = shared_from_this();
    ToolOutcome outcome;
    // helper gives its run a depth one higher than this one, so this test is what ends the chain
    // of delegation.
    if (options.depth >= ToolLoop::maxDelegateDepth) {
        outcome.text =
            QStringLiteral("Helper agents can't hand work on to more helpers. Do this part yourself "
                           "with the other tools.");
        outcome.isError = true;
        co_return outcome;
    }
    // A reference into `args`, which stays valid across the awaits below because the coroutine
    // owns its by-value parameter.
    const Json& given = platform::fields::member(args, "tasks");
    if (!given.is_null() && !given.is_array()) {
        outcome.text =
            QStringLiteral("Nothing was delegated: give `tasks` as a list of {title, instructions}.");
        outcome.isError = true;
        co_return outcome;
    }
    std::vector<Json> tasks;
    if (given.is_array()) {
        for (const Json& element : given) {
            // Only the first four tasks are used, which limits how many helpers run side by side.
            if (tasks.size() == 4)
                break;
            Json task = element.is_object() ? element : Json::object();
            // A task given as plain text is treated as its own instructions.
            if (!element.is_object())
                task["instructions"] = platform::toStdString(platform::fields::textForm(element));
            QString instructions;
            // The first key present wins, so a task that has only a title is run with the title as
            // its instructions.
            for (const char* key : {"instructions", "task", "description", "title"}) {
                if (platform::fields::has(task, key)) {
                    instructions = platform::fields::textForm(platform::fields::member(task, key));
                    break;
                }
            }
            QString title;
            if (platform::fields::has(task, "title")) {
                title = platform::fields::textForm(platform::fields::member(task, "title"));
            } else if (platform::fields::has(task, "name")) {
                title = platform::fields::textForm(platform::fields::member(task, "name"));
            } else {
                static const QRegularExpression spaces(QStringLiteral("\\s+"));
                const QStringList words = instructions.split(spaces, Qt::SkipEmptyParts);
                // Up to seven words are used whole as the title; a nine-word instruction gives its
                // first seven words and "…".
                title = words.size() < 8 ? instructions : words.mid(0, 7).join(u' ') + QStringLiteral("…");
            }
            // Both texts are written back under fixed keys, so helper need not know the other
            // spellings accepted here.
            task["instructions"] = platform::toStdString(instructions);
            task["title"] = platform::toStdString(title);
            tasks.push_back(std::move(task));
        }
    }
    QString briefing;
    if (!findings.isEmpty()) {
        QStringList last;
        // Takes the newest three findings, latest first: from A, B, C, D the briefing holds D, C,
        // B.
        for (qsizetype n = findings.size() - 1; n >= 0 && last.size() < 3; --n)
            last << findings[n];
        briefing = QStringLiteral("\n\nWhat the main agent already found (use these ids and facts):\n") +
                   last.join(QStringLiteral("\n\n"));
    }
    // Tasks start running when made: the helpers work side by side.
    std::vector<QCoro::Task<QString>> running;
    running.reserve(tasks.size());
    for (Json& task : tasks)
        running.push_back(helper(std::move(task), briefing));
    QStringList parts;
    std::exception_ptr cancelled;
    // Results are collected in task order, whichever helper finishes first. A cancellation is held
    // back until the remaining helpers have been awaited, so none is left running when it is
    // thrown on.
    for (QCoro::Task<QString>& task : running) {
        try {
            parts << co_await std::move(task);
        } catch (const platform::CancelledError&) {
            cancelled = std::current_exception();
        }
    }
    if (cancelled)
        std::rethrow_exception(cancelled);
    outcome.text = QStringLiteral("Helper agents finished:\n\n") + parts.join(QStringLiteral("\n\n"));
    co_return outcome;
}

// Runs one task as a separate conversation and returns its report under a heading. Ordinary
// failures become text, so the reports of the other helpers are still delivered; cancellation is
// passed on to delegate.
QCoro::Task<QString> ToolReply::helper(Json task, QString briefing) {
    auto self = shared_from_this();
    const QString title = platform::fields::textForm(platform::fields::member(task, "title"));
    const QString instructions = platform::fields::textForm(platform::fields::member(task, "instructions"));
    const auto started = _clock->steadyNow();
    Json working = Json::object();
    working["agent"] = platform::toStdString(title);
    working["state"] = "working";
    // Announces the start with an empty result; the event at the end has state "done" and the
    // elapsed milliseconds.
    report(BuiltinTools::delegateTool(), working, QString(), true, false);

    std::vector<ChatMessage> messages;
    messages.emplace_back(
        QStringLiteral("system"),
        QStringLiteral("You are a helper agent. Do only this task, using tools where needed, "
                       "then report the result in a few short lines with exact numbers and "
                       "names."));
    // The helper sees none of the main conversation, so the facts it needs have to come from its
    // instructions and the briefing.
    messages.emplace_back(QStringLiteral("user"), instructions + briefing);
    ToolRunOptions child;
    child.depth = options.depth + 1;
    // Hands over the ids seen so far, so that the helper's run knows those quoted in the briefing.
    child.knownIds = ids.ids();
    if (options.onEvent) {
        auto parent = options.onEvent;
        // Holds copies of the listener and title instead of `this`. The added `_agent` entry lets
        // the listener tell side-by-side helpers apart, and needs args to be an object.
        child.onEvent = [parent, title](const ToolEvent& event) {
            ToolEvent forwarded = event;
            if (!forwarded.args.is_object())
                forwarded.args = Json::object();
            forwarded.args["_agent"] = platform::toStdString(title);
            parent(forwarded);
        };
    }
    // Copies are moved into the run, because the members are still needed by this reply and by the
    // other helpers.
    ToolLoop::Approve approveCopy = approve;
    ToolLoop::Call callCopy = call;
    ModelTarget targetCopy = target;
    ToolBindings toolsCopy = tools;
    QString text;
    try {
        text = co_await loop->run(std::move(approveCopy), std::move(messages), std::move(callCopy),
                                  std::move(targetCopy), std::move(toolsCopy), std::move(child));
    } catch (const platform::CancelledError&) {
        throw;
    } catch (const std::exception& error) {
        text = QStringLiteral("Failed: ") + errorText(error);
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(_clock->steadyNow() - started).count();
    Json done = Json::object();
    done["agent"] = platform::toStdString(title);
    done["state"] = "done";
    done["ms"] = elapsed;
    // Success is read from the text, so a helper whose own report begins with "Failed" is shown as
    // failed too.
    report(BuiltinTools::delegateTool(), done, text, !text.startsWith(QLatin1String("Failed")), false);
    co_return QStringLiteral("### ") + title + u'\n' + text;
}

} // namespace harlune
