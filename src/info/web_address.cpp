#include "info/web_address.h"

std::optional<QUrl> web_address(const QString& text) {
    const QUrl url(text);
    // QUrl keeps schemes in lower case, so "HTTPS:" passes as well.
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}
