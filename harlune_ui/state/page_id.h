#pragma once

#include <QString>

#include <optional>

namespace harlune::ui {

// The engine UI's pages, in the order the system lists them.
enum class PageId {
    home,
    talk,
    chat,
    calls,
    outbound,
    assistant,
    builder,
    management,
    lines,
    settings,
    agents,
    automations,
    contacts,
    knowledge,
    tools,
    skills,
    models,
    speech,
    hardware,
    voiceServer,
    devices,
    users,
    logs,
};

// The value's identifier as written above ("voiceServer"), used in gate keys "page." + name.
QString pageName(PageId page);
std::optional<PageId> pageByName(const QString& name);
// The label the person sees ("Talk to Duz").
QString pageLabel(PageId page);
// The hub a page belongs to (assistant, lines or settings); a page of no hub is its own.
PageId hubOf(PageId page);

} // namespace harlune::ui
