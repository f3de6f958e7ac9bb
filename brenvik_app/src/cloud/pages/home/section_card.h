#pragma once

// The generated meta-object code reads the session through SessionView and needs its whole class.
#include "brenvik_app/src/cloud/session.h"
#include "brenvik_app/src/cloud/ui/session_view.h"

#include <QCoroTask>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brenvik {

struct Workspace;

// The card of the business home's top for staff who work in one section: it names the section and the
// business and opens the section's screen on the business's website in the browser. Shown only while a
// workspace is open whose single section is set, where the person is neither owner nor admin and holds the
// permission "website_orders". Everything the view shows is in `view`.
class SectionCardState : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(SectionCardState)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)
    // The window's width, which bounds the text column.
    Q_PROPERTY(qreal windowWidth READ windowWidth WRITE setWindowWidth NOTIFY viewChanged)

public:
    explicit SectionCardState(QObject* parent = nullptr);

    QVariantMap view() const { return _view; }
    qreal windowWidth() const { return _windowWidth; }
    void setWindowWidth(qreal width);
    bool opening() const { return _opening; }

    // The section the card is for in that workspace; none when the card takes no room.
    static std::optional<QString> cardSection(const std::optional<Workspace>& workspace);
    // The text column's width: the window's width less 140, kept within 160 and 520.
    static qreal textWidth(qreal windowWidth);

    // "Open my section": asks for the link and opens it, one request at a time. A failure becomes a snack
    // bar on `context`.
    Q_INVOKABLE void open(QQuickItem* context);
    QCoro::Task<void> _open(QPointer<QQuickItem> context);

signals:
    void viewChanged();

private:
    void rebuild();
    QVariantMap buildView() const;

    bool _opening = false;
    qreal _windowWidth = 0;
    QVariantMap _view{};
};

} // namespace brenvik
