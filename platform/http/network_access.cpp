/*
 * Steps in where Qt starts a request, so that a body given straight to the manager is first turned
 * into an upload device by detail::uploadBody. Requests without a body, or whose body is already
 * an UploadBody, go to Qt unchanged.
 */
#include "platform/http/network_access.h"

#include "platform/http/upload_body.h"

#include <QNetworkRequest>

namespace platform::http {

namespace {

// uploadBody needs the verb as text. For a custom operation Qt keeps it in a request attribute;
// the result is empty when that was not set.
QByteArray methodOf(QNetworkAccessManager::Operation operation, const QNetworkRequest& request) {
    switch (operation) {
    case QNetworkAccessManager::HeadOperation:
        return "HEAD";
    case QNetworkAccessManager::GetOperation:
        return "GET";
    case QNetworkAccessManager::PutOperation:
        return "PUT";
    case QNetworkAccessManager::PostOperation:
        return "POST";
    case QNetworkAccessManager::DeleteOperation:
        return "DELETE";
    case QNetworkAccessManager::CustomOperation:
    case QNetworkAccessManager::UnknownOperation:
        break;
    }
    return request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
}

} // namespace

QNetworkReply* NetworkAccess::createRequest(Operation operation, const QNetworkRequest& request,
                                            QIODevice* body) {
    // HttpClient hands its bodies over ready.
    if (!body || dynamic_cast<detail::UploadBody*>(body))
        return QNetworkAccessManager::createRequest(operation, request, body);
    // The caller's request is const, so uploadBody works on a copy; Qt must get this same copy
    // along with the device made for it.
    QNetworkRequest ready = request;
    QIODevice* upload = detail::uploadBody(ready, methodOf(operation, request), body);
    return QNetworkAccessManager::createRequest(operation, ready, upload);
}

} // namespace platform::http

#include "moc_network_access.cpp"
