/*
 * Holds what one page card shows and signals it in two parts: the header only when its title or
 * hidden state differs, the sections at each assignment, without comparing.
 */
#include "brenvik_app/src/cloud/business/website/website_page_card.h"

namespace brenvik {

WebsitePageCard::WebsitePageCard(QString pageId, WebsiteTextField* titleField, QObject* parent)
    : QObject(parent)
    , _pageId(std::move(pageId))
    , _titleField(titleField) {}

void WebsitePageCard::setHeader(const QString& title, bool hidden) {
    if (_title == title && _hidden == hidden)
        return;
    _title = title;
    _hidden = hidden;
    emit changed();
}

void WebsitePageCard::setSections(QVariantList sections) {
    _sections = std::move(sections);
    emit sectionsChanged();
}

} // namespace brenvik

#include "moc_website_page_card.cpp"
