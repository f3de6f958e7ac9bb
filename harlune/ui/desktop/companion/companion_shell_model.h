#pragma once

#include "harlune/ui/desktop/engine_kit/desk_view_model.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace harlune::desk {

// The pages of a companion device, in the order of its navigation bar.
enum class RemotePage { home, chat, talk, calls, settings };

QString remotePageKey(RemotePage page);
QString remotePageLabel(RemotePage page);
QString remotePageIcon(RemotePage page);
// None for a key that names no page.
std::optional<RemotePage> remotePageOf(const QString& key);

// The home of a computer paired as a companion: the app bar with the link's state, the page chosen in the
// bottom navigation bar, and the main computer's pages under it. The pill follows every notification of
// the engine, which every event of the link brings.
class CompanionShellModel : public DeskViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The current page's key: "home", "chat", "talk", "calls" or "settings".
    Q_PROPERTY(QString page READ page NOTIFY pageChanged)
    // {key, label, icon} of each page.
    Q_PROPERTY(QVariantList pages READ pages CONSTANT)
    Q_PROPERTY(bool connected READ connected NOTIFY changed)
    Q_PROPERTY(QString pillLabel READ pillLabel NOTIFY changed)
    Q_PROPERTY(QString pillTone READ pillTone NOTIFY changed)
    Q_PROPERTY(QString pillLamp READ pillLamp NOTIFY changed)
public:
    explicit CompanionShellModel(QObject* parent = nullptr);

    QString page() const { return remotePageKey(_page); }
    RemotePage currentPage() const { return _page; }
    static QVariantList pages();
    // The link exists and its event socket is open.
    bool connected() const;
    QString pillLabel() const;
    QString pillTone() const;
    QString pillLamp() const;

    // Makes the page with this key current; an unknown key changes nothing.
    Q_INVOKABLE void open(const QString& key);

signals:
    void pageChanged();

private:
    RemotePage _page = RemotePage::home;
};

} // namespace harlune::desk
