#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brenvik {

// One text field of the website text editor: what the view binds (its identifier, label, lines, limit and
// counter) and the text it edits.
class WebsiteTextField : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    // The field's control identifier ("site/tagline", "page/home/0/title", ...); empty for the fields of
    // new sections and pages, which the view keys by their place.
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString label READ label NOTIFY labelChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // 1 or 3.
    Q_PROPERTY(int lines READ lines CONSTANT)
    // At most this many characters; 0 for no limit (and no counter).
    Q_PROPERTY(int limit READ limit CONSTANT)
    Q_PROPERTY(QString counter READ counter NOTIFY textChanged)
    // A field of a new section or page: it stays editable while the screen is busy.
    Q_PROPERTY(bool added READ added CONSTANT)

public:
    struct Shape {
        int lines = 1;
        int limit = 0;
        bool added = false;
    };

    WebsiteTextField(QString key, Shape shape, QString text, QObject* parent);

    const QString& key() const { return _key; }
    const QString& label() const { return _label; }
    void setLabel(const QString& label);
    const QString& text() const { return _text; }
    void setText(const QString& text);
    int lines() const { return _shape.lines; }
    int limit() const { return _shape.limit; }
    bool added() const { return _shape.added; }
    QString counter() const;
    // The counter's wording ("en", "fa", "faDigits").
    void setWording(const QString& wording);

signals:
    void labelChanged();
    void textChanged();

private:
    QString _key;
    Shape _shape{};
    QString _text{};
    QString _label{};
    QString _wording = QStringLiteral("en");
};

} // namespace brenvik
