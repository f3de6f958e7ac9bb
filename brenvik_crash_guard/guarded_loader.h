#pragma once

#include "brenvik_observability/stack_trace.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace brenvik {

// Loads one page (a file or a component) and stands in for it with the failed part when the page cannot be
// built: its file does not load or compile, creating it fails or throws, or it is no visual item. The
// failure is reported once through the crash guard; the views around it go on working. Sized like a
// Loader: a loader given a size sizes its page, else it takes the page's size.
class GuardedLoader : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QQmlComponent* sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY
                   sourceComponentChanged)
    // The page, or the failed part in its place.
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY itemChanged)

public:
    static constexpr const char* failedPartUrl = "qrc:/Brenvik/CrashGuard/FailedPart.qml";

    explicit GuardedLoader(QQuickItem* parent = nullptr);
    ~GuardedLoader() override;

    QUrl source() const { return _source; }
    void setSource(const QUrl& source);
    QQmlComponent* sourceComponent() const { return _sourceComponent; }
    void setSourceComponent(QQmlComponent* component);
    QQuickItem* item() const { return _item; }
    bool failed() const { return _failed; }

Q_SIGNALS:
    void sourceChanged();
    void sourceComponentChanged();
    void itemChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void load();
    void build(QQmlComponent& component);
    void fail(std::exception_ptr error, StackTrace stack);
    void show(QQuickItem* item, bool failed);
    void clear();
    void syncSize();

    QUrl _source{};
    QPointer<QQmlComponent> _sourceComponent{};
    // Made from `source`; a child, so it never outlives the loader (and the engine).
    QPointer<QQmlComponent> _ownComponent{};
    QMetaObject::Connection _loading{};
    QPointer<QQuickItem> _item{};
    bool _failed = false;
};

} // namespace brenvik
