#pragma once

#include "platform/json/json.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform::http {
class HttpServer;
class Response;
} // namespace platform::http

namespace harlune::voice {

// The caller's control server on 127.0.0.1, through which a person of the business speaks in the pretend
// caller's place and gives the part back:
//   GET  /state     {ok, speaker "caller"/"person", by, room, persona, said (lines said so far), lines,
//                    listening (waiting for the assistant's reply)}
//   POST /takeover  {room, by?}  a person speaks as the caller (409 while somebody else does, or for
//                                 another room)
//   POST /handback  {room}       the caller speaks its lines again ("ok" false when nobody had the part;
//                                 409 for another room)
class CallerControl : public QObject {
public:
    CallerControl(QString room, QString persona, int lines, QObject* parent = nullptr);
    ~CallerControl() override;

    // False (with `problem`) when the port cannot be had.
    bool listen(quint16 port, QString& problem);

    bool takenOver() const { return !_by.isEmpty(); }
    void setSaid(int said) { _said = said; }
    void setListening(bool listening) { _listening = listening; }
    // After every take-over and hand-back.
    std::function<void()> onChange;

    Json state() const;

private:
    platform::http::Response takeOver(const Json& ask);
    platform::http::Response handBack();

    QString _room;
    QString _persona;
    int _lines = 0;
    int _said = 0;
    bool _listening = false;
    // Who speaks in the caller's place; empty while the caller does.
    QString _by;
    std::unique_ptr<platform::http::HttpServer> _server;
};

} // namespace harlune::voice
