/*
 * Defines the tools that the tool loop itself offers to the model: a calculator, a plan, helpers
 * and a search for further tools. Each pairs a description with a JSON schema under a fixed
 * negative id. The first three never change and are built once, on first use, while the search
 * tool is built anew for the tools it is given.
 */
#include "harlune_core/services/llm/builtin_tools.h"

#include <QStringList>

namespace harlune {

namespace {

const QString harlune = QStringLiteral("Harlune");

// The name goes in twice, as the tool's own name and as the binding's, so the two cannot drift
// apart.
ToolBindingPtr builtin(qint64 id, const QString& name, const QString& description, Json schema) {
    return makeBinding(id, harlune, McpTool::make(name, description, std::move(schema), true, false), name);
}

} // namespace

const ToolBindingPtr& BuiltinTools::calculator() {
    // The local static is built on the first call and lives until the program ends, so the
    // returned reference stays valid and callers share one binding.
    static const ToolBindingPtr binding = builtin(
        calculatorId, QStringLiteral("calculate"),
        QStringLiteral(
            "Exact arithmetic for prices and totals. Example: \"2*16.00 + 3.95\". Use it for every sum."),
        Json::parse(R"({"type": "object", "properties": {"expression": {"type": "string",
            "description": "Numbers with + - * / and brackets"}}, "required": ["expression"]})"));
    return binding;
}

const ToolBindingPtr& BuiltinTools::planTool() {
    static const ToolBindingPtr binding = builtin(
        planToolId, QStringLiteral("update_plan"),
        QStringLiteral(
            "For requests with several steps: write or update your plan. Give every step with status "
            "todo, doing or done. Call it first, then mark steps done as you go."),
        Json::parse(
            R"({"type": "object", "properties": {"steps": {"type": "array", "items": {"type": "object",
            "properties": {"step": {"type": "string"}, "status": {"type": "string",
            "enum": ["todo", "doing", "done"]}}, "required": ["step", "status"]}}}, "required": ["steps"]})"));
    return binding;
}

const ToolBindingPtr& BuiltinTools::delegateTool() {
    static const ToolBindingPtr binding = builtin(
        delegateToolId, QStringLiteral("delegate"),
        QStringLiteral("Hand independent parts of the task to helper agents that work in parallel and report "
                       "back. Use for 2\u20134 separate lookups or jobs (e.g. \"count parts for team A\" and "
                       "\"count parts for team B\")."),
        Json::parse(
            R"({"type": "object", "properties": {"tasks": {"type": "array", "items": {"type": "object",
            "properties": {"title": {"type": "string"}, "instructions": {"type": "string",
            "description": "Everything the helper needs to know to do it alone"}},
            "required": ["title", "instructions"]}}}, "required": ["tasks"]})"));
    return binding;
}

// Not kept in a static like the others, because the description tells the model how many tools
// there are and where they come from.
ToolBindingPtr BuiltinTools::findTools(const ToolBindings& tools) {
    // Each server is listed once, in order of first appearance: five tools from Shop and Mail read
    // "(5 in Shop, Mail)".
    QStringList servers;
    for (const ToolBindingPtr& binding : tools)
        if (!servers.contains(binding->serverName))
            servers << binding->serverName;
    // The count is filled in first and the server names last, so a "%1" inside a server name is
    // not taken for a placeholder.
    const QString description = QStringLiteral("Find more of the user\u2019s tools (%1 in %2) by keywords.")
                                    .arg(tools.size())
                                    .arg(servers.join(QStringLiteral(", ")));
    // The schema is the same each time, so it is parsed once; builtin takes it by value and moves
    // from its own copy.
    static const Json schema = Json::parse(
        R"({"type": "object", "properties": {"query": {"type": "string"}}, "required": ["query"]})");
    return builtin(findToolsId, QStringLiteral("find_tools"), description, schema);
}

} // namespace harlune
