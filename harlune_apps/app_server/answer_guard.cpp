#include "harlune_apps/app_server/answer_guard.h"

#include "harlune_apps/app_data/app_data_error.h"
#include "harlune_apps/app_server/site_responses.h"
#include "platform/http/http_error.h"

#include <cstdio>
#include <exception>
#include <utility>

namespace harlune {

namespace {

// Outside text in a log line stays on that line.
QString guardLogLine(QString text) {
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    return text;
}

QString guardFailureText(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const platform::UserError& error) {
        return error.message();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Writes the answer for a failure that left the handler and tells whether the failure is one to log;
// throws when that answer cannot be written.
bool answerGuardFailure(const SiteReply& reply, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const AppDataError& error) {
        sendJson(reply, 400, Json{{"error", error.message().toStdString()}});
        return false;
    } catch (const platform::http::HttpError& error) {
        if (error.status() >= 400 && error.status() <= 499) {
            sendJson(reply, error.status(), Json{{"error", error.message().toStdString()}});
            return false;
        }
    } catch (...) {
    }
    sendJson(reply, 500, Json{{"error", "Something went wrong."}});
    return true;
}

platform::http::Response closingGuardAnswer(platform::http::Response response) {
    response.setHeader(QByteArrayLiteral("Connection"), QByteArrayLiteral("close"));
    return response;
}

} // namespace

void logFailure(const FailureLog& log, const QString& line) {
    const QString clean = guardLogLine(line);
    if (log) {
        log(clean);
        return;
    }
    const QByteArray bytes = clean.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

QCoro::Task<platform::http::Response> answerGuarded(platform::http::Request request, SiteHandler handler,
                                                    QString siteName, FailureLog log) {
    const SiteReply reply;
    const QString failedLine = QStringLiteral("app ") + siteName + QStringLiteral(": ") + request.path() +
                               QStringLiteral(" failed: ");
    std::exception_ptr failure;
    try {
        co_await handler(request, reply);
        if (!reply.sent())
            throw std::logic_error("no answer was written");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return reply.response();

    try {
        reply.checkNotSent();
        if (answerGuardFailure(reply, failure))
            logFailure(log, failedLine + guardFailureText(failure));
        co_return reply.response();
    } catch (...) {
        // The error answer could not be written (most often the answer had already gone out): say so
        // once and end the connection rather than leave the client with an answer it can't trust.
        logFailure(log, failedLine + guardFailureText(failure) + QStringLiteral("; answering it failed: ") +
                            guardFailureText(std::current_exception()));
    }
    if (reply.sent())
        co_return closingGuardAnswer(reply.response());
    co_return closingGuardAnswer(
        platform::http::Response::text(QStringLiteral("Something went wrong."), 500));
}

} // namespace harlune
