#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

// What a full-height page reads to show the shell's leading (menu) view itself. The shell places it with
// `PageLeading.leading: ...` on the item above the page; the page reads `PageLeading.leading` and hears
// leadingChanged when the shell changes it.
class PageLeadingAttached : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QQmlComponent* leading READ leading WRITE setLeading NOTIFY leadingChanged)

public:
    explicit PageLeadingAttached(QObject* owner);

    // The view placed here, else the one placed on the nearest item above; null when none.
    QQmlComponent* leading() const;
    void setLeading(QQmlComponent* leading);

Q_SIGNALS:
    void leadingChanged();

private:
    PageLeadingAttached* carrier() const;
    void follow(PageLeadingAttached* carrier) const;

    QObject* _owner{nullptr};
    QPointer<QQmlComponent> _leading{};
    bool _placed{false};
    mutable QPointer<PageLeadingAttached> _followed{};
};

class PageLeading : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PageLeading is only attached")
    QML_ATTACHED(harlune::ui::PageLeadingAttached)

public:
    using QObject::QObject;
    static PageLeadingAttached* qmlAttachedProperties(QObject* owner) {
        return new PageLeadingAttached(owner);
    }
};

} // namespace harlune::ui
