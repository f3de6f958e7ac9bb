/*
 * Cuts down the tool list for a caller turn by comparing tool names with an app's table ids and
 * with the caller's own words. One path judges tool by tool and keeps the order, the other picks a
 * single server and returns its tools. Both strip the verb from a tool name first and compare word
 * stems from TurnWords. Nothing is kept between calls: secrets and app specs are read again for
 * each trim.
 */
#include "harlune_engine/engine/caller_tool_trim.h"

#include "harlune_core/services/mcp/mcp_manager.h"
#include "harlune_core/services/mcp/mcp_server.h"
#include "harlune_engine/caller/ecma_pattern.h"
#include "harlune_engine/engine/context_builder.h"
#include "harlune_engine/engine/turn_words.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>

namespace harlune {

namespace {

// Words that every app's tools share; they say nothing about which app the caller means.
const QSet<QString>& commonToolWords() {
    // Entries must be in the form TurnWords::stem gives, because they are subtracted from a set of
    // stemmed words.
    static const QSet<QString> words{QStringLiteral("opening"), QStringLiteral("hour"),
                                     QStringLiteral("item"),    QStringLiteral("review"),
                                     QStringLiteral("voucher"), QStringLiteral("closure"),
                                     QStringLiteral("setting")};
    return words;
}

// Gives each id once, in order of first appearance. That order settles ties in focusCallerApp.
QList<qint64> serverIds(const ToolBindings& tools) {
    QList<qint64> ids;
    for (const ToolBindingPtr& binding : tools)
        if (!ids.contains(binding->serverId))
            ids.append(binding->serverId);
    return ids;
}

// A link only counts when it leads to a listed, non-single table that callers may see.
bool hasSeenTable(const AppSpec& spec, const std::string& id) {
    return std::any_of(spec.tables.cbegin(), spec.tables.cend(), [&](const TableSpec& table) {
        return !table.single && table.id == id && table.access.see;
    });
}

} // namespace

CallerToolTrim::CallerToolTrim(McpManager& mcp, const ContextBuilder& context, const TurnHooks& hooks)
    : _mcp(mcp)
    , _context(context)
    , _hooks(hooks) {}

// The pattern is anchored, so one leading verb goes and later ones stay: "find_my_booking" gives
// "booking" and "add_list_item" gives "list_item".
QString CallerToolTrim::withoutVerb(const QString& toolName) {
    static const QRegularExpression verb = compileEcma(
        QStringLiteral("^(add|check|find_my|change_my|cancel_my|chase_my|preorder_my|list|get)_"), {});
    return QString(wellFormed(toolName)).remove(verb);
}

// None and an empty set differ: with none, trimCallerTools keeps all of the server's tools, while
// with an empty set they must qualify by payment, spoken words or the gift rule.
std::optional<QSet<QString>> CallerToolTrim::visibleNames(qint64 serverId) const {
    if (!_hooks.appSpec)
        return std::nullopt;
    for (const McpServer& server : _mcp.servers()) {
        if (server.id() != serverId)
            continue;
        const Json secret = _context.secretOf(server);
        if (!secret.contains("app") || !secret["app"].is_number_integer())
            return std::nullopt;
        const std::optional<AppSpec> spec = _hooks.appSpec(secret["app"].get<qint64>());
        if (!spec)
            return std::nullopt;
        QSet<QString> names;
        for (const TableSpec& table : spec->tables) {
            // Single tables are included whatever their access or fields.
            if (table.single) {
                names.insert(QString::fromStdString(table.id));
                continue;
            }
            // A table works for callers if it takes bookings or stays, has a quantity field, or
            // links to a table they can see. Add access is required as well.
            const bool works =
                (_hooks.bookingTable && _hooks.bookingTable(*spec, table)) || table.isStayTable() ||
                std::any_of(table.fields.cbegin(), table.fields.cend(), [&](const FieldSpec& field) {
                    return field.qty || (field.link && hasSeenTable(*spec, *field.link));
                });
            if (!table.access.add || !works)
                continue;
            names.insert(QString::fromStdString(table.id));
            // Linked tables come along even when they would not qualify themselves. An addable
            // "orders" table with a quantity and a link to "dishes" gives both names.
            for (const FieldSpec& field : table.fields)
                if (field.link)
                    names.insert(QString::fromStdString(*field.link));
        }
        return names;
    }
    return std::nullopt;
}

ToolBindings CallerToolTrim::trimCallerTools(const ToolBindings& tools, const Conversation& messages) const {
    // 14 tools come back untouched, 15 are trimmed.
    if (tools.size() <= size_t(maxUntrimmed))
        return tools;
    // Worked out once per server, since each lookup walks the servers, reads a secret and fetches
    // a spec.
    QHash<qint64, std::optional<QSet<QString>>> visible;
    for (qint64 id : serverIds(tools))
        visible.insert(id, visibleNames(id));
    static const QRegularExpression payment = compileEcma(QStringLiteral("^(text|check)_pay_"), {});
    const QString callerText = TurnWords::callerText(messages);
    const QSet<QString> stems = TurnWords::wordStems(callerText);
    const bool gift = callerText.contains(QStringLiteral("gift"));

    ToolBindings kept;
    for (const ToolBindingPtr& binding : tools) {
        const QString name = binding->tool.name();
        const std::optional<QSet<QString>>& names = visible[binding->serverId];
        const QString rest = withoutVerb(name);
        const QStringList parts = rest.split(u'_');
        // The length is tested after stemming, so short parts such as "my" cannot keep a tool.
        const bool spoken = std::any_of(parts.cbegin(), parts.cend(), [&](const QString& part) {
            const QString word = TurnWords::stem(part);
            return word.size() >= 4 && stems.contains(word);
        });
        // Payment is matched on the full name, because withoutVerb would already have taken
        // "check_" off. The !names test must stand before names->contains, which would otherwise
        // read an empty optional. The word "gift" lets voucher tools through although the caller
        // never said "voucher".
        if (payment.match(wellFormed(name)).hasMatch() || !names || names->contains(rest) || spoken ||
            (rest.contains(QStringLiteral("voucher")) && gift))
            kept.push_back(binding);
    }
    return kept;
}

ToolBindings CallerToolTrim::focusCallerApp(const ToolBindings& tools, const Conversation& messages) const {
    const QString callerText = TurnWords::callerText(messages);
    const QSet<QString> stems = TurnWords::wordStems(callerText);
    std::optional<qint64> byName;
    qsizetype longest = 0;
    std::optional<qint64> byWords;
    qsizetype most = 0;
    for (qint64 id : serverIds(tools)) {
        QString name;
        QSet<QString> words;
        for (const ToolBindingPtr& binding : tools) {
            if (binding->serverId != id)
                continue;
            name = binding->serverName.toLower();
            for (const QString& part : withoutVerb(binding->tool.name()).split(u'_'))
                if (part.size() >= 4)
                    words.insert(TurnWords::stem(part));
        }
        // Both "rose" and "rose garden" occur in a text that says "rose garden"; length 11 beats
        // 4, so the more exact name wins. Equal lengths keep the earlier server.
        if (!name.isEmpty() && callerText.contains(name) && name.size() > longest) {
            byName = id;
            longest = name.size();
        }
        // Without this, a question about opening hours could point to whichever app has such a
        // tool.
        words -= commonToolWords();
        const qsizetype score = std::count_if(words.cbegin(), words.cend(),
                                              [&](const QString& word) { return stems.contains(word); });
        // Starting from zero, a server needs at least one matching word, and a tie keeps the
        // earlier one.
        if (score > most) {
            byWords = id;
            most = score;
        }
    }
    // A spoken name outranks any number of matching words.
    const std::optional<qint64> chosen = byName ? byName : byWords;
    ToolBindings focused;
    if (chosen)
        for (const ToolBindingPtr& binding : tools)
            if (binding->serverId == *chosen)
                focused.push_back(binding);
    return focused;
}

} // namespace harlune
