#pragma once

#include "harlune_model/apps/menu/menu_reading.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <vector>

namespace harlune::ui {

/** @brief What a PDF menu gives: its picture pages and the text of its text pages. */
struct PdfMenu {
    std::vector<MenuPage> pictures{};
    QString text{};
};

/**
 * @brief Looks at the first 12 pages of a PDF: a page with at least 60 characters of text gives its text,
 * any other page a picture 1400 pixels wide on white (PNG, base64) named "<name>, page <number>". Runs off
 * the event loop. Fails with a platform::UserError for bytes that are no PDF or a locked PDF.
 */
QCoro::Task<PdfMenu> pdfMenuPages(QByteArray bytes, QString name);
/** @brief The same work on the calling thread. */
PdfMenu pdfMenuPagesNow(const QByteArray& bytes, const QString& name);

} // namespace harlune::ui
