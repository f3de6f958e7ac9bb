#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace harlune::ui {

/**
 * @brief What one embedded web view shows: the address it was given, the page it is asked to load, and
 * what the page did. The view loads a page when it is made and again only when it is given a different
 * address; it never reloads on its own (the served site refreshes itself after changes).
 */
class WebSiteState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /** @brief The site's address as given; one without a scheme is read as the browser would. */
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    /** @brief The page the web view should load; changes only with a different address. */
    Q_PROPERTY(QUrl request READ request NOTIFY requestChanged)
    /** @brief How many times the view was asked to load an address. */
    Q_PROPERTY(int loads READ loads NOTIFY requestChanged)
    /** @brief Page loads the web view started, its own navigations included. */
    Q_PROPERTY(int pageLoads READ pageLoads NOTIFY pageChanged)
    /** @brief The last page load finished and showed its page. */
    Q_PROPERTY(bool loaded READ loaded NOTIFY pageChanged)
    /** @brief The last page load failed. */
    Q_PROPERTY(bool failed READ failed NOTIFY pageChanged)
    /** @brief The address of the page on show. */
    Q_PROPERTY(QUrl pageUrl READ pageUrl NOTIFY pageChanged)

public:
    explicit WebSiteState(QObject* parent = nullptr);

    QString address() const { return _address; }
    void setAddress(const QString& address);
    QUrl request() const { return _request; }
    int loads() const { return _loads; }
    int pageLoads() const { return _pageLoads; }
    bool loaded() const { return _loaded; }
    bool failed() const { return _failed; }
    QUrl pageUrl() const { return _pageUrl; }

    /** @brief The address as the web view loads it; empty for a blank address. */
    static QUrl readAddress(const QString& address);

    /** @brief The web view reports a page load starting, and its end. */
    Q_INVOKABLE void pageStarted(const QUrl& url);
    Q_INVOKABLE void pageFinished(const QUrl& url, bool ok);

Q_SIGNALS:
    void addressChanged();
    void requestChanged();
    void pageChanged();

private:
    QString _address{};
    QUrl _request{};
    int _loads{0};
    int _pageLoads{0};
    bool _loaded{false};
    bool _failed{false};
    QUrl _pageUrl{};
};

} // namespace harlune::ui
