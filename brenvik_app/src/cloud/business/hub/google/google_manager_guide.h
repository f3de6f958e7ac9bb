#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// The words of the Google manager guide: its four steps, each with the lines of its sketch of Google's
// menus, the address to invite (isolated in Persian, plain on the clipboard) and whether the short video
// may be offered (an https link only).
class GoogleManagerGuide : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ManagerGuideTexts)
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
    Q_PROPERTY(QString videoUrl READ videoUrl WRITE setVideoUrl NOTIFY changed)
    // [{heading, text, icon, lines: [{text, highlighted, bold, icon}]}] in order.
    Q_PROPERTY(QVariantList steps READ steps NOTIFY changed)
    Q_PROPERTY(bool videoShown READ videoShown NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    explicit GoogleManagerGuide(QObject* parent = nullptr);

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    const QString& email() const { return _email; }
    void setEmail(const QString& email);
    const QString& videoUrl() const { return _videoUrl; }
    void setVideoUrl(const QString& url);

    QVariantList steps() const;
    bool videoShown() const;
    QVariantMap words() const;

    Q_INVOKABLE void copyEmail() const;
    Q_INVOKABLE void openVideo() const;

signals:
    void changed();

private:
    QString _wording = QStringLiteral("en");
    QString _email{};
    QString _videoUrl{};
};

} // namespace brenvik
