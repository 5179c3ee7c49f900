#pragma once

#include <QString>
#include <QStringList>

// What each copy asks of the window while the clipboard is watched: a copy is told of once
// (the system may tell of one copy more than once), and only when it holds links alone.
class ClipboardWatch final {
public:
    // What the clipboard holds when the watch begins is no new copy.
    explicit ClipboardWatch(QString current = {})
        : last_(std::move(current)) {}

    // The links of a copy of `text` while the URL field holds `field`: none when the text is
    // the one last told of, anything but links (see copied_links), or the one link the field
    // holds already.
    QStringList copied(const QString& text, const QString& field);

private:
    QString last_;
};
