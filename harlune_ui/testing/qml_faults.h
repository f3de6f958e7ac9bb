#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace harlune::ui::testing {

// Collects the faults that QML logs while it lives: script errors, binding and polish loops, values that
// could not be assigned. Every message still reaches the handler that was installed before. One at a time,
// on the test thread.
class QmlFaults {
public:
    QmlFaults() {
        current() = this;
        _previous = qInstallMessageHandler(&QmlFaults::handle);
    }
    ~QmlFaults() {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }
    QmlFaults(const QmlFaults&) = delete;
    QmlFaults& operator=(const QmlFaults&) = delete;

    static bool isFault(const QString& text) {
        static const char* const marks[] = {"TypeError",     "ReferenceError", "Binding loop detected",
                                            "Polish loop",   "polish() loop",  "Unable to assign",
                                            "Cannot assign", "anchor loop"};
        for (const char* mark : marks) {
            if (text.contains(QLatin1String(mark)))
                return true;
        }
        return false;
    }

    QStringList lines;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (current() && type != QtDebugMsg && type != QtInfoMsg && isFault(text))
            current()->lines.append(text);
        if (current() && current()->_previous)
            current()->_previous(type, context, text);
    }
    static QmlFaults*& current() {
        static QmlFaults* faults = nullptr;
        return faults;
    }

    QtMessageHandler _previous = nullptr;
};

} // namespace harlune::ui::testing
