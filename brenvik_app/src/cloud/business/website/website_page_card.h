#pragma once

#include "brenvik_app/src/cloud/business/website/website_text_field.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// One page card of the website text editor as the view shows it. The screen fills it and keeps it for as
// long as its data stays, so a card's fold stays open while its sections move or the page is taken off.
class WebsitePageCard : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString pageId READ pageId CONSTANT)
    // The page's title (or id), with " (removed)" while it is to be taken off the website.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hidden READ hidden NOTIFY changed)
    Q_PROPERTY(brenvik::WebsiteTextField* titleField READ titleField CONSTANT)
    // [{position, heading, up, down, added, fields: [WebsiteTextField]}] in layout order; "up" and "down"
    // say whether the section can move that way.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY sectionsChanged)

public:
    WebsitePageCard(QString pageId, WebsiteTextField* titleField, QObject* parent);

    const QString& pageId() const { return _pageId; }
    const QString& title() const { return _title; }
    bool hidden() const { return _hidden; }
    WebsiteTextField* titleField() const { return _titleField.data(); }
    const QVariantList& sections() const { return _sections; }

    void setHeader(const QString& title, bool hidden);
    void setSections(QVariantList sections);

signals:
    void changed();
    void sectionsChanged();

private:
    QString _pageId;
    QPointer<WebsiteTextField> _titleField;
    QString _title{};
    bool _hidden = false;
    QVariantList _sections{};
};

} // namespace brenvik
