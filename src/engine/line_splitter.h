#pragma once

#include <optional>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// Turns a child's output, arriving in chunks, into lines: UTF-8 with every
// undecodable byte replaced by U+FFFD, and CR LF or a lone CR each ending a
// line, also when the pair is split between two chunks.
class LineSplitter final {
public:
    QStringList feed(QByteArrayView bytes);
    // The unfinished last line, when the output did not end with a line break.
    std::optional<QString> finish();

private:
    // Bytes, not text: CR and LF never occur inside a UTF-8 sequence, so a line's
    // bytes decode alone even when a character was split between two chunks.
    QByteArray partial_;
    bool after_carriage_return_ = false;
};

// A whole output decoded the same way, line breaks made LF.
QString decode_output(QByteArrayView bytes);
