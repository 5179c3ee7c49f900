#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Every http(s) link in `text`, in its order, repeats kept: a link ends at white space, a
// quote or an angle bracket, and punctuation that closes a sentence after it is not its own,
// nor a closing bracket that it does not open.
QStringList links_in_text(const QString& text);

// The links of `links` once each, in the order they first come.
QStringList distinct_links(QStringList links);

// The addresses of a shortcut file (`.url`): its "URL=" lines that hold an http(s) link.
QStringList links_in_url_file(const QByteArray& bytes);

// The links a file holds: a `.url` file's shortcut, any other file's text; nothing for a file
// that cannot be read or is larger than MAX_LINK_FILE_BYTES.
inline constexpr qint64 MAX_LINK_FILE_BYTES = qint64{16} * 1024 * 1024;
QStringList links_in_file(const QString& path);

// What was copied, when it is nothing but links apart from white space; else nothing, so
// that a copied sentence that names a link is left alone.
QStringList copied_links(const QString& text);
