/*
 * Checks how links are taken out of pasted text, shortcut files and clipboard copies, with no
 * window or real clipboard. Plain text is searched for links anywhere in it, while a copy gives
 * links only when nothing else stands beside them. The watch adds memory to that stricter rule: it
 * compares a copy with the text it saw before and with the link in the field. The order of its
 * calls therefore matters, as one watch carries its state through the whole test.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "links/clipboard_watch.h"
#include "links/link_text.h"
#include "support/files.h"
#include "support/qt_printers.h"

using namespace Qt::StringLiterals;

TEST(LinkText, FindsEveryHttpLinkInItsOrder) {
    struct Case {
        QString text;
        QStringList links;
    };
    const Case cases[] = {
        {u"https://a.test/1\nhttps://b.test/2\r\nhttp://c.test/3"_s,
         {u"https://a.test/1"_s, u"https://b.test/2"_s, u"http://c.test/3"_s}},
        {u"https://a.test/1 https://a.test/1"_s, {u"https://a.test/1"_s, u"https://a.test/1"_s}},
        {u"See https://a.test/x, then (https://b.test/y). Done!"_s,
         {u"https://a.test/x"_s, u"https://b.test/y"_s}},
        {u"https://en.wiki.test/Film_(1999) and <https://c.test/q?a=1&b=2>"_s,
         {u"https://en.wiki.test/Film_(1999)"_s, u"https://c.test/q?a=1&b=2"_s}},
        {u"\"https://a.test/é\"\t'https://b.test/日本'"_s,
         {u"https://a.test/é"_s, u"https://b.test/日本"_s}},
        {u"https://a.test/?next=https://b.test/"_s, {u"https://a.test/?next=https://b.test/"_s}},
        {u"ftp://a.test/f file:///etc/passwd https:// http://."_s, {}},
        {u"no links here"_s, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(links_in_text(c.text), c.links) << c.text.toStdString();
}

TEST(LinkText, DistinctLinksKeepTheFirstOfEach) {
    EXPECT_EQ(distinct_links({u"https://b.test"_s, u"https://a.test"_s, u"https://b.test"_s}),
              QStringList({u"https://b.test"_s, u"https://a.test"_s}));
}

TEST(LinkText, AShortcutFileGivesItsUrlLines) {
    // The key is matched whatever its case, so both URL= and url= count. The file: address is
    // dropped though its key is right, and the HotKey line though its value is a web link.
    const QByteArray shortcut = "[InternetShortcut]\r\nURL=https://a.test/watch?v=1\r\n"
                                "IconIndex=0\r\nurl=http://b.test/2\r\nURL=file:///c:/x\r\n"
                                "HotKey=https://not-this.test/\r\n";
    EXPECT_EQ(links_in_url_file(shortcut),
              QStringList({u"https://a.test/watch?v=1"_s, u"http://b.test/2"_s}));
}

TEST(LinkText, AFileGivesItsLinksAfterItsKind) {
    const QTemporaryDir folder;
    const QString text = folder.filePath(u"links.txt"_s);
    write_file(text, "https://a.test/1\nnot a link\nhttps://b.test/2\n");
    // The upper-case ending must still be taken as a shortcut; read as plain text, the file would
    // also give the IconFile link.
    const QString shortcut = folder.filePath(u"Clip.URL"_s);
    write_file(shortcut, "[InternetShortcut]\nURL=https://c.test/3\nIconFile=https://d.test/i\n");
    EXPECT_EQ(links_in_file(text), QStringList({u"https://a.test/1"_s, u"https://b.test/2"_s}));
    EXPECT_EQ(links_in_file(shortcut), QStringList({u"https://c.test/3"_s}));
    EXPECT_TRUE(links_in_file(folder.filePath(u"missing.txt"_s)).isEmpty());
}

TEST(LinkText, ACopyCountsOnlyWhenItIsLinksAlone) {
    struct Case {
        QString text;
        QStringList links;
    };
    const Case cases[] = {
        {u"  https://a.test/1\n"_s, {u"https://a.test/1"_s}},
        {u"https://a.test/1\nhttps://b.test/2"_s, {u"https://a.test/1"_s, u"https://b.test/2"_s}},
        {u"Look at https://a.test/1"_s, {}},
        {u"https://a.test/1."_s, {}},
        {u"hello"_s, {}},
        {QString(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copied_links(c.text), c.links) << c.text.toStdString();
}

// Each copy is told of once; the text the clipboard held when the watch began, a copy of the
// field's own link and text that is not links ask for nothing.
TEST(ClipboardWatch, EachNewCopyOfLinksAsksOnce) {
    ClipboardWatch watch(u"https://before.test/"_s);
    // The space at the end makes the field's text differ from the copied link, so the comparison
    // must not depend on surrounding spaces.
    const QString field = u"https://field.test/ "_s;
    EXPECT_TRUE(watch.copied(u"https://before.test/"_s, field).isEmpty());
    EXPECT_EQ(watch.copied(u"https://a.test/1"_s, field), QStringList({u"https://a.test/1"_s}));
    EXPECT_TRUE(watch.copied(u"https://a.test/1"_s, field).isEmpty());
    EXPECT_TRUE(watch.copied(u"https://field.test/"_s, field).isEmpty());
    EXPECT_TRUE(watch.copied(u"a sentence with https://b.test/ in it"_s, field).isEmpty());
    // The field's link is passed over only when it is copied alone; among several it stays in the
    // list.
    EXPECT_EQ(watch.copied(u"https://field.test/\nhttps://b.test/"_s, field),
              QStringList({u"https://field.test/"_s, u"https://b.test/"_s}));
    // The same link copied again after another copy is a new copy.
    EXPECT_EQ(watch.copied(u"https://a.test/1"_s, field), QStringList({u"https://a.test/1"_s}));
}
