#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace brenvik::actions_testing {

// Takes the addresses QDesktopServices hands to the handlers of the given schemes while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    explicit UrlCatcher(QStringList schemes)
        : _schemes(std::move(schemes)) {
        for (const QString& scheme : _schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override {
        for (const QString& scheme : _schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened{};

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QStringList _schemes;
};

} // namespace brenvik::actions_testing
