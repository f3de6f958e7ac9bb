/*
 * Declares the form state that QML binds to while an order from a receipt is checked. Inputs are
 * held as plain texts, and derived values such as the sum and the mismatch are computed from them
 * when read. One changed signal serves every property except the constant lines model, so any edit
 * refreshes all the derived values together. The owner supplies the save callback and reports its
 * progress through setSaving.
 */
#pragma once

#include "brenvik_app/src/cloud/deliveries/receipts/receipt_lines_model.h"
#include "brenvik_app/src/local_ai/receipt_draft.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace brenvik {

// The check form of one order taken from a receipt: the draft's values as editable texts, its lines, the
// live sum and the mismatch warning; "Save the order" checks the entries and hands the cleaned draft to
// the owner's onSave. Nothing is stored before that. A new draft gets a new form.
class ReceiptDraftFormState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString wording READ wording WRITE setWording NOTIFY changed)
    // Set by the owner while its save runs: everything is disabled.
    Q_PROPERTY(bool saving READ saving WRITE setSaving NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
    Q_PROPERTY(QString platform READ platform WRITE setPlatform NOTIFY changed)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
    Q_PROPERTY(QString ref READ ref WRITE setRef NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY changed)
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY changed)
    Q_PROPERTY(QString postcode READ postcode WRITE setPostcode NOTIFY changed)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY changed)
    Q_PROPERTY(QString due READ due WRITE setDue NOTIFY changed)
    Q_PROPERTY(QString total READ total WRITE setTotal NOTIFY changed)
    Q_PROPERTY(QString deliveryFee READ deliveryFee WRITE setDeliveryFee NOTIFY changed)
    Q_PROPERTY(QString serviceFee READ serviceFee WRITE setServiceFee NOTIFY changed)
    Q_PROPERTY(QString discount READ discount WRITE setDiscount NOTIFY changed)
    Q_PROPERTY(ReceiptLinesModel* lines READ lines CONSTANT)
    Q_PROPERTY(QVariantList platformItems READ platformItems NOTIFY changed)
    Q_PROPERTY(QVariantList typeItems READ typeItems NOTIFY changed)
    Q_PROPERTY(QStringList problems READ problems NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)
    Q_PROPERTY(QString sumText READ sumText NOTIFY changed)
    Q_PROPERTY(bool mismatch READ mismatch NOTIFY changed)
    Q_PROPERTY(QString mismatchText READ mismatchText NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(QString saveLabel READ saveLabel NOTIFY changed)
    Q_PROPERTY(QVariantMap words READ words NOTIFY changed)

public:
    using OnSave = std::function<QCoro::Task<void>(ReceiptDraft)>;

    explicit ReceiptDraftFormState(QObject* parent = nullptr);
    // Takes over the draft and the callback. The callback may be empty, in which case saving goes
    // no further than the checks.
    ReceiptDraftFormState(ReceiptDraft draft, OnSave onSave, QObject* parent = nullptr);

    // The draft as it was handed in, without the user's edits; currentDraft gives the edited one.
    const ReceiptDraft& draft() const { return _d; }
    void setOnSave(OnSave onSave) { _onSave = std::move(onSave); }

    const QString& wording() const { return _wording; }
    void setWording(const QString& wording);
    bool saving() const { return _saving; }
    // Only records the owner's state and refreshes the bindings. It does not start or stop a save.
    void setSaving(bool saving);
    QString note() const { return _note.value_or(QString()); }
    void setNote(const QString& note);
    // None removes the note. The owner uses this overload to pass on its own optional note.
    void setNote(std::optional<QString> note);

    const QString& platform() const { return _platform; }
    void setPlatform(const QString& text);
    const QString& type() const { return _type; }
    void setType(const QString& text);
    const QString& ref() const { return _ref; }
    void setRef(const QString& text);
    const QString& name() const { return _name; }
    void setName(const QString& text);
    const QString& phone() const { return _phone; }
    void setPhone(const QString& text);
    const QString& address() const { return _address; }
    void setAddress(const QString& text);
    const QString& postcode() const { return _postcode; }
    void setPostcode(const QString& text);
    const QString& notes() const { return _notes; }
    void setNotes(const QString& text);
    const QString& due() const { return _due; }
    void setDue(const QString& text);
    // Amounts are handed out as typed, so text that is not yet a valid amount stays in the field
    // instead of being rewritten.
    const QString& total() const { return _total; }
    void setTotal(const QString& text);
    const QString& deliveryFee() const { return _deliveryFee; }
    void setDeliveryFee(const QString& text);
    const QString& serviceFee() const { return _serviceFee; }
    void setServiceFee(const QString& text);
    const QString& discount() const { return _discount; }
    void setDiscount(const QString& text);

    // The model is a member, so the pointer stays the same and valid for the form's whole life.
    // That is why the property can be constant; changes to the rows are told by the model itself.
    ReceiptLinesModel* lines() { return &_lines; }
    QVariantList platformItems() const;
    QVariantList typeItems() const;
    const QStringList& problems() const { return _d.problems; }
    QString hint() const;
    QString sumText() const;
    // Parses all fields again on each read, as do sumText and mismatchText, so there is no stored
    // result that could become stale.
    bool mismatch() const;
    QString mismatchText() const;
    // Empty when the last save attempt passed the checks or none was made. Editing a field does
    // not clear it; the next attempt does.
    QString problem() const { return _problem.value_or(QString()); }
    QString saveLabel() const;
    QVariantMap words() const;

    // The draft as typed now, cleaned.
    ReceiptDraft currentDraft() const;

    // A line's text: field is "qty", "name" or "price".
    Q_INVOKABLE void setLine(int row, const QString& field, const QString& text);
    Q_INVOKABLE void addLine();
    Q_INVOKABLE void removeLine(int row);
    // Starts _save without waiting for it. A failure that escapes from the callback is logged and
    // not shown in the form.
    Q_INVOKABLE void save();
    // The checks, then onSave awaited when they pass; does nothing while saving.
    QCoro::Task<void> _save();

signals:
    // Also sent when lines are edited, added or removed, because the sum depends on them.
    void changed();

private:
    // The field must be one of this object's own texts, because it is written in place before the
    // signal goes out.
    void setText(QString& field, const QString& text);

    // Written only by the constructor. It remains the source of the problems list and of the
    // original platform offered in platformItems.
    ReceiptDraft _d{};
    OnSave _onSave{};
    QString _wording = QStringLiteral("en");
    // Set from outside through setSaving, and read by saveLabel and by the check at the start of
    // _save.
    bool _saving = false;
    // The form's own hand-over runs: one accepted save reaches onSave once.
    bool _submitting = false;
    // Extra text that hint puts after the standard hint, separated by a space.
    std::optional<QString> _note{};
    // From here to the discount, the texts exactly as typed. Trimming and parsing happen only in
    // currentDraft, so the cursor and unfinished input are left alone.
    QString _platform{};
    QString _type{};
    QString _ref{};
    QString _name{};
    QString _phone{};
    QString _address{};
    QString _postcode{};
    QString _notes{};
    QString _due{};
    QString _total{};
    QString _deliveryFee{};
    QString _serviceFee{};
    QString _discount{};
    // Owned by value. The constructor connects its change signals to changed, so an edit made
    // directly on the model also refreshes the sum.
    ReceiptLinesModel _lines{};
    // Already worded when stored, in the wording that was set at the time of the save attempt.
    std::optional<QString> _problem{};
};

} // namespace brenvik
