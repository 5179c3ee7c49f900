#include "links/link_text.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QRegularExpression& link_pattern() {
    static const QRegularExpression pattern(QStringLiteral(R"(https?://[^\s<>"'`]+)"));
    return pattern;
}

// Punctuation after a link that belongs to the sentence around it; a bracket that closes it
// only when the link does not open one.
QString without_trailing_punctuation(QString link) {
    static const QString SENTENCE = QStringLiteral(".,;:!?");
    static const QString CLOSING = QStringLiteral(")]}");
    static const QString OPENING = QStringLiteral("([{");
    while (!link.isEmpty()) {
        const QChar last = link.back();
        const qsizetype closing = CLOSING.indexOf(last);
        if (SENTENCE.contains(last) ||
            (closing >= 0 && link.count(last) > link.count(OPENING.at(closing))))
            link.chop(1);
        else
            break;
    }
    return link;
}

// More than the scheme and its slashes.
bool names_a_host(const QString& link) {
    return link.size() > link.indexOf(u"//") + 2;
}

} // namespace

QStringList links_in_text(const QString& text) {
    QStringList links;
    QRegularExpressionMatchIterator matches = link_pattern().globalMatch(text);
    while (matches.hasNext()) {
        const QString link = without_trailing_punctuation(matches.next().captured());
        if (names_a_host(link))
            links << link;
    }
    return links;
}

QStringList distinct_links(QStringList links) {
    links.removeDuplicates();
    return links;
}

QStringList links_in_url_file(const QByteArray& bytes) {
    QStringList links;
    for (const QByteArray& line : bytes.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.size() > 4 && trimmed.first(4).toUpper() == "URL=")
            links << links_in_text(QString::fromUtf8(trimmed.sliced(4)));
    }
    return links;
}

QStringList links_in_file(const QString& path) {
    QFile file(path);
    if (file.size() > MAX_LINK_FILE_BYTES || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(MAX_LINK_FILE_BYTES);
    if (QFileInfo(path).suffix().compare(u"url", Qt::CaseInsensitive) == 0)
        return links_in_url_file(bytes);
    return links_in_text(QString::fromUtf8(bytes));
}

QStringList copied_links(const QString& text) {
    const QStringList words =
        text.split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts);
    QStringList links;
    for (const QString& word : words) {
        const QStringList found = links_in_text(word);
        if (found.size() != 1 || found.front() != word)
            return {};
        links << word;
    }
    return links;
}
