#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <utility>

namespace harlune::ui {

class UiExtras;

/** @brief The process-wide application name the start-up sets before any view is shown. */
QString appName();
void setAppName(const QString& name);

/** @brief Without a record, a gate, or an opinion of the gate: allowed; otherwise the gate's answer. */
bool uiAllows(const UiExtras* extras, const QString& key);
/** @brief The host's product name, else the application's name. */
QString appNameOf(const UiExtras* extras);

/** @brief Where a view finds the nearest UiExtras above it: `UiExtras.extras: hostExtras` on an ancestor. */
class UiExtrasAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    /** @brief Set on the item where the host places its record; read anywhere below it. */
    Q_PROPERTY(harlune::ui::UiExtras* extras READ extras WRITE setExtras)

public:
    explicit UiExtrasAttached(QObject* owner);

    /** @brief The record set here or on the nearest item above (read once, not watched). */
    UiExtras* extras() const;
    void setExtras(UiExtras* extras);

    Q_INVOKABLE bool allows(const QString& key) const { return uiAllows(extras(), key); }
    Q_INVOKABLE QString appName() const { return appNameOf(extras()); }
    /** @brief The host's view for a slot key, or null: the place stays empty. */
    Q_INVOKABLE QQmlComponent* slotView(const QString& key) const;
    /** @brief The host's brand view, or null for the default mark. */
    Q_INVOKABLE QQmlComponent* brandView() const;

private:
    QObject* _owner{nullptr};
    QPointer<UiExtras> _extras{};
    bool _placed{false};
};

/**
 * @brief What a host adds to the engine UI: a gate over features and pages, the product name, the brand,
 * pages, views for named slots, a pairing screen and a few hooks. Every field may be absent.
 */
class UiExtras : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(harlune::ui::UiExtrasAttached)
    Q_PROPERTY(QString productName READ productNameText WRITE setProductName)
    Q_PROPERTY(QQmlComponent* brand MEMBER brand)
    /** @brief Page name (a PageId name such as "talk") to the page's view. */
    Q_PROPERTY(QVariantMap pages MEMBER pages)
    /** @brief Names of the host's pages that scroll themselves: the shell gives them its whole height. */
    Q_PROPERTY(QStringList fullHeightPages MEMBER fullHeightPages)
    /** @brief Names of the host's pages that draw their own tab bar: the shell puts no hub tabs above them.
     */
    Q_PROPERTY(QStringList tabbedPages MEMBER tabbedPages)
    /** @brief Slot key ("home.top", "engine.setup", ...) to the view placed there. */
    Q_PROPERTY(QVariantMap slotViews MEMBER slotViews)
    Q_PROPERTY(QQmlComponent* pairScreen MEMBER pairScreen)
    Q_PROPERTY(bool pairMode MEMBER pairMode)
    Q_PROPERTY(bool hasCallerHistory READ hasCallerHistory CONSTANT)

public:
    using QObject::QObject;

    /** Answers true, false, or nothing (no opinion) for a gate key. */
    using Gate = std::function<std::optional<bool>(const QString& key)>;
    using CallerHistory = std::function<QCoro::Task<>(QString phone)>;
    using SignInHint = std::function<QCoro::Task<std::optional<std::pair<QString, QString>>>(QObject* model)>;

    CallerHistory callerHistory{};
    Gate gate{};
    std::optional<QString> productName{};
    QQmlComponent* brand{nullptr};
    QVariantMap pages{};
    QStringList fullHeightPages{};
    QStringList tabbedPages{};
    QVariantMap slotViews{};
    QQmlComponent* pairScreen{nullptr};
    bool pairMode{false};
    SignInHint signInHint{};

    QString productNameText() const { return productName.value_or(QString()); }
    void setProductName(const QString& name) { productName = name; }
    bool hasCallerHistory() const { return bool(callerHistory); }
    QQmlComponent* page(const QString& name) const;
    QQmlComponent* slotView(const QString& key) const;

    static UiExtrasAttached* qmlAttachedProperties(QObject* owner) { return new UiExtrasAttached(owner); }
};

} // namespace harlune::ui
