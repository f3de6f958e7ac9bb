#pragma once

#include <QNetworkAccessManager>

namespace platform::http {

// The QNetworkAccessManager of every HTTP client in the program (HttpClient makes one when it is given
// none). Each request body goes through the rules of detail::uploadBody: sent once where the method is
// not safe to repeat, and never held back by Nagle's algorithm when it goes in more than one piece.
class NetworkAccess : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice* body) override;
};

} // namespace platform::http
