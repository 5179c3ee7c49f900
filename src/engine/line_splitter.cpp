#include "engine/line_splitter.h"

QStringList LineSplitter::feed(QByteArrayView bytes) {
    QStringList lines;
    for (const char byte : bytes) {
        if (byte == '\n' && after_carriage_return_) {
            after_carriage_return_ = false;
            continue;
        }
        after_carriage_return_ = byte == '\r';
        if (byte == '\n' || byte == '\r') {
            lines << QString::fromUtf8(partial_);
            partial_.clear();
        } else {
            partial_ += byte;
        }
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
