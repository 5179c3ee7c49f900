#include "links/clipboard_watch.h"

#include "links/link_text.h"

QStringList ClipboardWatch::copied(const QString& text, const QString& field) {
    if (text == last_)
        return {};
    last_ = text;
    QStringList links = copied_links(text);
    if (distinct_links(links).size() == 1 && links.front() == field.trimmed())
        return {};
    return links;
}
