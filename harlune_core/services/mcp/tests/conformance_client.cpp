// A tiny MCP client for the conformance runner's client scenarios: it is started with the server's
// address as its last argument, initialises, lists the tools, calls the runner's "add_numbers" tool
// when there is one, and closes. Exit code 0 when every step succeeded.
#include "harlune_core/services/mcp/http_transport.h"
#include "harlune_core/services/mcp/mcp_session.h"
#include "platform/testing/run_task.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QCoro::Task<void> runScenario(QUrl url) {
    auto transport = std::make_shared<harlune::HttpTransport>(url, harlune::McpHeaders{});
    harlune::McpSession session(transport);
    co_await session.initialize();
    const QList<harlune::McpTool> tools = co_await session.listTools();
    for (const harlune::McpTool& tool : tools) {
        if (tool.name() == u"add_numbers") {
            // Built apart: g++ 12 rejects a braced JSON literal inside a co_await expression.
            Json call = {{"name", "add_numbers"}, {"arguments", {{"a", 2}, {"b", 3}}}};
            const Json result = co_await transport->request(QStringLiteral("tools/call"), std::move(call));
            QTextStream(stdout) << QString::fromStdString(result.dump()) << '\n';
        }
    }
    co_await session.close();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        QTextStream(stderr) << "usage: mcp_conformance_client <server address>\n";
        return 2;
    }
    try {
        platform::testing::runTask(runScenario(QUrl(arguments.last())), std::chrono::seconds(25));
    } catch (const std::exception& error) {
        QTextStream(stderr) << "failed: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
