/*
 * Builds short conversations and tool bindings from plain literals, so that the tests that use
 * them spell out just the words spoken and a tool's name.
 */
#pragma once

#include "harlune_core/services/llm/tool_binding.h"
#include "harlune_engine/caller/caller_words.h"

#include <initializer_list>
#include <utility>

namespace harlune::testing {

// A conversation written as alternating lines, starting with the given role.
inline Conversation talk(std::initializer_list<std::pair<char, const char16_t*>> lines) {
    Conversation out;
    // Any letter other than 'u' gives the assistant role, not just 'a'.
    for (const auto& [who, text] : lines)
        out.emplace_back(who == 'u' ? QStringLiteral("user") : QStringLiteral("assistant"),
                         QString::fromUtf16(text));
    return out;
}

// "find_my_order" is bound with the offered name "shop__find_my_order".
inline ToolBindingPtr customerTool(const char* name) {
    return makeBinding(7, QStringLiteral("Shop"),
                       McpTool::make(QString::fromLatin1(name), {}, Json::object(), false, false),
                       QStringLiteral("shop__") + QString::fromLatin1(name));
}

} // namespace harlune::testing
