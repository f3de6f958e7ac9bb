#pragma once

#include "brenvik_app/src/value_identity.h"

#include "platform/core/notifier.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

/**
 * @brief The frame's scope around its page area: `FrameScope.wide: ...` on the item the frame places it on,
 * read anywhere below through `FrameScope.of` or, in QML, the attached object of any item below.
 * Writing `wide` places the scope; an attached object that was not placed reads the nearest placed one.
 */
class FrameScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app frame places its scope as an attached property")
    QML_ATTACHED(brenvik::FrameScope)
    /** @brief The side menu always stands beside the page. */
    Q_PROPERTY(bool wide READ wide WRITE setWide NOTIFY wideChanged)
    /** @brief A frame placed a scope here or above. */
    Q_PROPERTY(bool present READ present NOTIFY wideChanged)

public:
    explicit FrameScope(QObject* owner = nullptr);

    bool wide() const;
    void setWide(bool wide);
    bool present() const { return nearest() != nullptr; }
    bool placed() const { return _placed; }

    /** @brief Shows the side menu; with `accounts` the place switcher opens expanded. */
    Q_INVOKABLE void open(bool accounts = false);
    // What open does on the placed scope (the frame's own handler).
    void setOnOpen(std::function<void(bool accounts)> onOpen);

    // The nearest placed scope at or above item, or null.
    static FrameScope* of(QObject* item);

    static FrameScope* qmlAttachedProperties(QObject* owner) { return new FrameScope(owner); }

signals:
    void wideChanged();
    // Emitted by the placed scope when open runs without a C++ handler.
    void openRequested(bool accounts);

private:
    FrameScope* nearest() const;
    void follow(FrameScope* scope) const;

    QObject* _owner{nullptr};
    bool _wide{false};
    bool _placed{false};
    std::function<void(bool)> _onOpen{};
    mutable QPointer<FrameScope> _followed{};
};

class RoleScope;

/** @brief Where a view finds the role scope: `RoleScope.scope: roles` on an ancestor. */
class RoleScopeAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(brenvik::RoleScope* scope READ scope WRITE setScope NOTIFY scopeChanged)

public:
    explicit RoleScopeAttached(QObject* owner);

    // The scope set here or on the nearest item above; null when none is placed.
    RoleScope* scope() const;
    void setScope(RoleScope* scope);
    bool placed() const { return _placed; }

signals:
    void scopeChanged();

private:
    QObject* _owner{nullptr};
    QPointer<RoleScope> _scope{};
    bool _placed{false};
};

/**
 * @brief The places the signed-in person can work in, made by the business home above the frame.
 * changed() fires only when dependants must rebuild: the current role's id changed, the number of roles
 * changed, or a role of the old list is missing from the new one (a reordering alone is no change).
 */
class RoleScope : public platform::Notifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The business home makes the role scope")
    QML_ATTACHED(brenvik::RoleScopeAttached)
    /** @brief The current role's id, or "" without one. */
    Q_PROPERTY(QString currentId READ currentId NOTIFY changed)
    /** @brief The number of roles offered. */
    Q_PROPERTY(int count READ count NOTIFY changed)

public:
    using Select = std::function<QCoro::Task<void>(AppRole)>;

    explicit RoleScope(QObject* parent = nullptr);

    const QList<AppRole>& roles() const { return _roles; }
    const std::optional<AppRole>& current() const { return _current; }
    QString currentId() const { return _current ? _current->id() : QString(); }
    int count() const { return int(_roles.size()); }

    // Takes the new roles always; notifies only under the rebuild rule above.
    void setRoles(QList<AppRole> roles, std::optional<AppRole> current);

    // Moves the cloud session to a role; set by the business home.
    Select onSelect{};
    // Runs onSelect; nothing without one.
    QCoro::Task<void> select(AppRole role);

    // The nearest placed scope at or above item, or null.
    static RoleScope* of(QObject* item);

    static RoleScopeAttached* qmlAttachedProperties(QObject* owner) { return new RoleScopeAttached(owner); }

private:
    QList<AppRole> _roles{};
    std::optional<AppRole> _current{};
};

} // namespace brenvik
