#include "engine/line_splitter.h"

// Runs of bytes between line breaks are taken whole: a fast engine prints
// thousands of lines a second, and a byte at a time would keep it waiting.
QStringList LineSplitter::feed(QByteArrayView bytes) {
    QStringList lines;
    const char* from = bytes.begin();
    const char* const end = bytes.end();
    while (from != end) {
        if (after_carriage_return_) {
            after_carriage_return_ = false;
            if (*from == '\n') {
                ++from;
                continue;
            }
        }
        const char* stop = from;
        while (stop != end && *stop != '\n' && *stop != '\r')
            ++stop;
        if (stop == end) {
            partial_.append(from, stop - from);
            break;
        }
        if (partial_.isEmpty()) {
            lines << QString::fromUtf8(from, stop - from);
        } else {
            partial_.append(from, stop - from);
            lines << QString::fromUtf8(partial_);
            partial_.clear();
        }
        after_carriage_return_ = *stop == '\r';
        from = stop + 1;
    }
    return lines;
}

std::optional<QString> LineSplitter::finish() {
    if (partial_.isEmpty())
        return std::nullopt;
    const QString last = QString::fromUtf8(partial_);
    partial_.clear();
    return last;
}

QString decode_output(QByteArrayView bytes) {
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
