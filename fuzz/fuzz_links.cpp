// Text with links as a paste, a drop, a shortcut file or a copy gives it, and the links file as
// the app reads it at start.

#include <QUrl>

#include "fuzz_check.h"
#include "links/link_text.h"
#include "links/pending_links.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz_bytes(data, size);
    const QString text = QString::fromUtf8(bytes);

    const QStringList links = links_in_text(text);
    for (const QString& link : links) {
        fuzz_check(link.startsWith(u"http://") || link.startsWith(u"https://"),
                   "every link found is http(s)");
        fuzz_check(links_in_text(link) == QStringList{link}, "a link found is found alone");
    }
    fuzz_check(distinct_links(links).size() <= links.size(), "distinct links are no more");
    const QStringList copied = copied_links(text);
    fuzz_check(copied.isEmpty() || copied == links, "a copy of links alone gives them all");
    for (const QString& link : links_in_url_file(bytes))
        fuzz_check(link.startsWith(u"http"), "a shortcut's links are http(s)");

    if (const std::optional<std::vector<PendingLink>> read = pending_links_from_document(bytes))
        fuzz_check(pending_links_from_document(pending_links_document(*read)) == *read,
                   "the links read write back as the same links");
    return 0;
}
