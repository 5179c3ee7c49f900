#include <gtest/gtest.h>

#include "engine/line_splitter.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

namespace {

QStringList split_in_chunks(const QByteArray& bytes, qsizetype chunk) {
    LineSplitter splitter;
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size(); at += chunk)
        lines << splitter.feed(
            QByteArrayView(bytes).sliced(at, std::min(chunk, bytes.size() - at)));
    if (auto last = splitter.finish())
        lines << *last;
    return lines;
}

} // namespace

// Every chunking of the same output gives the same lines.
TEST(LineSplitter, LineBreaksOfEveryKindInChunksOfEverySize) {
    const QByteArray output = "a\r\nb\rc\n\n[download]  50.0%\r[download] 100%\r\n日本語\xff end";
    const QStringList expected{u"a"_s,
                               u"b"_s,
                               u"c"_s,
                               u""_s,
                               u"[download]  50.0%"_s,
                               u"[download] 100%"_s,
                               QStringLiteral("日本語\uFFFD end")};
    for (qsizetype chunk = 1; chunk <= output.size(); ++chunk)
        EXPECT_EQ(split_in_chunks(output, chunk), expected) << chunk;
}

TEST(LineSplitter, CarriageReturnsInARowAndLongLinesInChunksOfEverySize) {
    const QByteArray long_line(300, 'x');
    const QByteArray output = "a\r\r\n\nb\r\r" + long_line + "\n\r\n" + long_line;
    const QStringList expected{u"a"_s, u""_s,
                               u""_s,  u"b"_s,
                               u""_s,  QString::fromLatin1(long_line),
                               u""_s,  QString::fromLatin1(long_line)};
    for (qsizetype chunk = 1; chunk <= output.size(); ++chunk)
        EXPECT_EQ(split_in_chunks(output, chunk), expected) << chunk;
}

TEST(LineSplitter, NothingAfterTheLastLineBreakGivesNoExtraLine) {
    LineSplitter splitter;
    EXPECT_EQ(splitter.feed("one\r"), QStringList{u"one"_s});
    EXPECT_EQ(splitter.feed("\n"), QStringList());
    EXPECT_EQ(splitter.finish(), std::nullopt);
}

TEST(LineSplitter, WholeOutputDecoding) {
    EXPECT_EQ(decode_output("x\r\ny\rz\xc3"), QStringLiteral("x\ny\nz\uFFFD"));
}
