#pragma once

#include <QObject>

#include <exception>

namespace harlune {

// One start run of the voice engine, shared by every caller that comes while it is under way.
class VoiceStartRun : public QObject {
    Q_OBJECT
public:
    bool done = false;
    std::exception_ptr error;
signals:
    void finished();
};

} // namespace harlune
