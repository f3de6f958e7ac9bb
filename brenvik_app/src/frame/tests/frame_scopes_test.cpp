/*
 * Checks the two scopes that pages look up from below: the role scope, with its rule for
 * announcing a change, and the frame scope, with the layout and the open call. The role tests
 * drive a scope directly. The last test builds a small item tree, attaches scopes at different
 * heights and searches from a helper object at the bottom.
 */
#include "brenvik_app/src/frame/frame_scopes.h"

#include "platform/testing/run_task.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace brenvik {
namespace {

// The name defaults to the same text throughout, so two roles differ by workspace or section
// unless a test passes another name.
AppRole roleOf(const QString& workspaceId, std::optional<QString> section = std::nullopt,
               const QString& name = QStringLiteral("Cafe")) {
    Workspace workspace;
    workspace.id = workspaceId;
    workspace.name = name;
    workspace.role = QStringLiteral("owner");
    return AppRole{workspace, std::move(section)};
}

TEST(RoleScope, RebuildsOnlyUnderTheRule) {
    const AppRole a = roleOf("w1");
    const AppRole b = roleOf("w1", QStringLiteral("kitchen"));
    const AppRole c = roleOf("w2");
    struct Case {
        const char* name;
        QList<AppRole> roles;
        std::optional<AppRole> current;
        bool rebuilds;
    };
    // The rule compares which roles there are and which one is current; order and names do not
    // count. The last row keeps two roles but swaps b for c, so comparing list lengths would miss
    // it.
    const std::vector<Case> cases = {
        {"same roles in another order, same current", {b, a}, a, false},
        {"a renamed business alone", {roleOf("w1", std::nullopt, "Renamed"), b}, a, false},
        {"current changed", {a, b}, b, true},
        {"current dropped", {a, b}, std::nullopt, true},
        {"one more role", {a, b, c}, a, true},
        {"one role less", {a}, a, true},
        {"a role replaced by another", {a, c}, a, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        RoleScope scope;
        scope.setRoles({a, b}, a);
        // The spy starts after the first setRoles, so it counts the second call alone.
        QSignalSpy changes(&scope, &RoleScope::changed);
        scope.setRoles(row.roles, row.current);
        EXPECT_EQ(changes.size(), row.rebuilds ? 1 : 0);
        // The new list is taken either way.
        EXPECT_EQ(scope.roles().size(), row.roles.size());
        EXPECT_EQ(scope.roles().first().label(), row.roles.first().label());
    }
}

TEST(RoleScope, SelectRunsTheBusinessHomesAction) {
    RoleScope scope;
    // With no action set, select still has to finish; this role must not turn up in the picks
    // below.
    platform::testing::runTask(scope.select(roleOf("w1")));
    QList<QString> picked;
    scope.onSelect = [&picked](AppRole role) -> QCoro::Task<void> {
        picked << role.id();
        co_return;
    };
    platform::testing::runTask(scope.select(roleOf("w2", QStringLiteral("bar"))));
    // The id joins the workspace and the section with a colon: "w2" and "bar" give "w2:bar".
    EXPECT_EQ(picked, QList<QString>{QStringLiteral("w2:bar")});
}

TEST(FrameScopes, FoundFromBelowThroughTheVisualTree) {
    // The attached types are known once the module is imported.
    QQmlEngine engine;
    QQmlComponent importing(&engine);
    importing.setData("import QtQml\nimport Brenvik.Frame\nQtObject {}", QUrl());
    std::unique_ptr<QObject> made(importing.create());
    ASSERT_TRUE(made) << importing.errorString().toStdString();

    // Each object is the parent of the next. Locals are destroyed in reverse order, so a child
    // leaves before its parent could try to delete it. The helper is no visual item, so the search
    // has to start from its object parent.
    QQuickItem top;
    QQuickItem area(&top);
    QQuickItem page(&area);
    QObject helper(&page);
    EXPECT_EQ(FrameScope::of(&helper), nullptr);
    EXPECT_EQ(RoleScope::of(&helper), nullptr);

    auto* placed = qobject_cast<FrameScope*>(qmlAttachedPropertiesObject<FrameScope>(&area, true));
    ASSERT_NE(placed, nullptr);
    auto* below = qobject_cast<FrameScope*>(qmlAttachedPropertiesObject<FrameScope>(&page, true));
    ASSERT_NE(below, nullptr);
    // Attaching alone does not place a scope; this one merely reads from above.
    EXPECT_FALSE(below->present());
    QSignalSpy wideChanges(below, &FrameScope::wideChanged);
    EXPECT_FALSE(below->wide());
    // Setting a value places the scope, even though false is what was read before. The search now
    // passes over the attached object on the page and finds the one on the area.
    placed->setWide(false);
    EXPECT_TRUE(below->present());
    EXPECT_EQ(FrameScope::of(&helper), placed);
    placed->setWide(true);
    EXPECT_TRUE(below->wide());
    // The attached object below follows the placed one once it has read it.
    EXPECT_GE(wideChanges.size(), 1);

    QList<bool> opened;
    placed->setOnOpen([&opened](bool accounts) { opened << accounts; });
    // The call without an argument means accounts false. Both calls are made on the lower object
    // and must arrive at the handler set on the upper one.
    below->open();
    below->open(true);
    EXPECT_EQ(opened, (QList<bool>{false, true}));

    RoleScope roles;
    // For roles the attached object is a separate type that holds a pointer to the scope, and the
    // search returns that scope.
    auto* attached = qobject_cast<RoleScopeAttached*>(qmlAttachedPropertiesObject<RoleScope>(&top, true));
    attached->setScope(&roles);
    EXPECT_EQ(RoleScope::of(&helper), &roles);
    // A scope placed nearer hides the one above, even when it is empty.
    auto* nearer = qobject_cast<RoleScopeAttached*>(qmlAttachedPropertiesObject<RoleScope>(&area, true));
    nearer->setScope(nullptr);
    EXPECT_EQ(RoleScope::of(&helper), nullptr);
}

} // namespace
} // namespace brenvik
