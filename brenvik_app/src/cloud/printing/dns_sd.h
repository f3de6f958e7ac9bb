#pragma once

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>

namespace brenvik {

enum class DnsRecordKind { ptr, srv, a };

// One answer of a record lookup: for PTR the domain name pointed to (in DNS text form, with "\." and
// "\\" escapes inside labels); for SRV the target host and port; for A the IPv4 address as dotted text.
struct DnsRecord {
    QString name{};
    quint16 port = 0;

    bool operator==(const DnsRecord&) const = default;
};

// The answers of one lookup as they arrive. Answers beyond `maxWaiting` unread ones are dropped, so a
// network that answers without end costs no memory. Destroying the lookup stops it.
class DnsLookup : public QObject {
    Q_OBJECT
public:
    static constexpr size_t maxWaiting = 64;

    using QObject::QObject;

    bool hasAnswer() const { return !_answers.empty(); }
    DnsRecord take() {
        DnsRecord record = std::move(_answers.front());
        _answers.pop_front();
        return record;
    }
    bool failed() const { return _failed; }

    // For the client that feeds it.
    void answer(DnsRecord record) {
        if (_failed || _answers.size() >= maxWaiting)
            return;
        _answers.push_back(std::move(record));
        emit changed();
    }
    void fail() {
        _failed = true;
        emit changed();
    }

signals:
    void changed();

private:
    std::deque<DnsRecord> _answers;
    bool _failed = false;
};

// A multicast DNS client: started once, asked for records by name, stopped at the end.
class DnsSdClient {
public:
    virtual ~DnsSdClient() = default;
    // Throws platform::UserError when this device has no mDNS service to ask.
    virtual void start() = 0;
    virtual std::unique_ptr<DnsLookup> lookup(DnsRecordKind kind, const QString& name) = 0;
    virtual void stop() = 0;
};

using DnsSdClients = std::function<std::unique_ptr<DnsSdClient>()>;

} // namespace brenvik
