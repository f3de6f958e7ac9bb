#pragma once

#include "brenvik_app/src/cloud/ui/session_view.h"
#include "platform/json/json.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class QQuickItem;

namespace brenvik {

class AppLocalizations;
class CloudSession;

// The dialog in which the owner fixes one visibility recommendation: publish the website, enter opening
// hours, a description, a food type, a phone number or an address, or improve menu descriptions. Nothing
// goes live unseen: the edit is sent for a preview, the service's before and after are shown, and only
// "Confirm and publish" applies the reviewed change by its review id. A description, a food type and menu
// descriptions are suggested as the dialog opens, landing only in fields the owner has not touched.
class VisibilityFixDialog : public SessionView {
    Q_OBJECT
    QML_NAMED_ELEMENT(VisibilityFixDialogState)
    QML_UNCREATABLE("A fix dialog is opened by the recommendations section")
    Q_PROPERTY(QString fixAction READ fixAction CONSTANT)
    // "website", "hours", "menu" or "value": which editor shows.
    Q_PROPERTY(QString editor READ editor CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool previewing READ previewing NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY changed)
    Q_PROPERTY(QString value READ value NOTIFY changed)
    Q_PROPERTY(QString valueLabel READ valueLabel NOTIFY changed)
    Q_PROPERTY(int valueLimit READ valueLimit CONSTANT)
    Q_PROPERTY(int valueMinLines READ valueMinLines CONSTANT)
    // The Persian counter under the field; empty: the field's own counter.
    Q_PROPERTY(QString valueCounter READ valueCounter NOTIFY changed)
    // [{days: [7 flags, Monday first], opens, closes}].
    Q_PROPERTY(QVariantList periods READ periods NOTIFY changed)
    Q_PROPERTY(QStringList dayNames READ dayNames NOTIFY changed)
    Q_PROPERTY(bool canAddPeriod READ canAddPeriod NOTIFY changed)
    Q_PROPERTY(bool canRemovePeriod READ canRemovePeriod NOTIFY changed)
    // [{id, name, chosen, description, counter}] in the menu's order.
    Q_PROPERTY(QVariantList menuRows READ menuRows NOTIFY changed)
    // [{label, before, after}] of the held preview.
    Q_PROPERTY(QVariantList previewRows READ previewRows NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    static constexpr int kMaxPeriods = 30;
    static constexpr int kMaxDescription = 1000;

    // `menuItems` is the report's "recommendation_items".
    VisibilityFixDialog(QString tenant, qint64 siteId, Json recommendation, Json menuItems,
                        QObject* parent = nullptr);
    ~VisibilityFixDialog() override;

    // Shows the dialog over the window of `context` and completes with true only after a change was
    // published; false when it was cancelled, dismissed or could not be shown.
    static QCoro::Task<bool> open(QQuickItem* context, QPointer<CloudSession> session, QString tenant,
                                  qint64 siteId, Json recommendation, Json menuItems);

    const QString& fixAction() const { return _fixAction; }
    QString editor() const;
    QString title() const;
    bool previewing() const { return _preview.has_value(); }
    bool busy() const { return _busy; }
    const QString& error() const { return _error; }
    QString primaryLabel() const;
    const QString& value() const { return _value; }
    QString valueLabel() const;
    int valueLimit() const;
    int valueMinLines() const { return _fixAction == u"fill_about" ? 3 : 1; }
    QString valueCounter() const;
    QVariantList periods() const;
    QStringList dayNames() const;
    bool canAddPeriod() const { return !_busy && int(_periods.size()) < kMaxPeriods; }
    bool canRemovePeriod() const { return !_busy && _periods.size() > 1; }
    QVariantList menuRows() const;
    QVariantList previewRows() const;
    QVariantMap words() const;

    // The body "Preview change" sends.
    Json previewBody() const;
    const std::optional<Json>& preview() const { return _preview; }
    // Whether the dialog asked for suggestions and the answer has not come yet.
    bool suggesting() const { return _watching; }
    // The answer the dialog closed with; none while it is open.
    const std::optional<bool>& result() const { return _result; }

    // Starts the suggestions where the fix offers them; the opener calls it once.
    void start();

    // Longer texts are cut at the field's limit.
    Q_INVOKABLE void setValue(const QString& text);
    Q_INVOKABLE void toggleDay(int period, int day);
    // Where the picker starts for a period's "opens" (or "closes"): {hour, minute}.
    Q_INVOKABLE QVariantMap pickTime(int period, bool opens) const;
    Q_INVOKABLE void chooseTime(int period, bool opens, int hour, int minute);
    Q_INVOKABLE void addPeriod();
    Q_INVOKABLE void removePeriod(int period);
    Q_INVOKABLE void setChosen(const QString& itemId, bool chosen);
    Q_INVOKABLE void setDescription(const QString& itemId, const QString& text);
    // "Preview change" while editing, "Confirm and publish" with a preview held.
    Q_INVOKABLE void primary();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void cancel();
    // The view closed (a press outside, Escape): counts as no unless a change was published.
    Q_INVOKABLE void dismissed();

signals:
    // The dialog should close with `published`.
    void answered(bool published);

private:
    struct Hours {
        std::set<int> days{1, 2, 3, 4, 5, 6, 7};
        QString opens{};
        QString closes{};
    };
    using Action = std::function<QCoro::Task<void>(QPointer<VisibilityFixDialog>)>;

    std::shared_ptr<const AppLocalizations> localizations() const;
    QString say(const char* name) const;
    QString detailKey() const { return _fixAction.mid(5); }
    QString path(const char* action) const;
    void finish(bool published);
    void guarded(Action action);
    static QCoro::Task<void> loadSuggestions(QPointer<VisibilityFixDialog> self);
    static QCoro::Task<void> review(QPointer<VisibilityFixDialog> self);
    static QCoro::Task<void> publish(QPointer<VisibilityFixDialog> self);
    void applySuggestions(const Json& after, const QString& rememberedValue,
                          const QHash<QString, QString>& rememberedDescriptions);

    QString _tenant;
    qint64 _siteId = 0;
    Json _recommendation;
    Json _menuItems;
    QString _fixAction;
    QString _value{};
    // Menu items by their id text, in the menu's order.
    QStringList _itemIds{};
    QHash<QString, QString> _descriptions{};
    // In the order chosen.
    QStringList _chosen{};
    std::vector<Hours> _periods{Hours{}};
    std::optional<Json> _preview{};
    QString _error{};
    bool _busy = false;
    std::optional<bool> _result{};
    // While the suggestions are asked for, the owner's edits are noted so that no suggestion overwrites them.
    bool _watching = false;
    bool _valueEdited = false;
    QSet<QString> _editedItems{};
};

} // namespace brenvik
