#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the place of the web browser and of every other handler of the schemes an unsafe
// address could use, and records what the application asked to open. List this header among
// a test's sources so that it is run through moc.
class BrowserSpy final : public QObject {
    Q_OBJECT

public:
    BrowserSpy() {
        for (const QString& scheme : SCHEMES)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~BrowserSpy() override {
        for (const QString& scheme : SCHEMES)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    BrowserSpy(const BrowserSpy&) = delete;
    BrowserSpy& operator=(const BrowserSpy&) = delete;

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }

private:
    inline static const QStringList SCHEMES{QStringLiteral("http"), QStringLiteral("https"),
                                            QStringLiteral("file"), QStringLiteral("javascript"),
                                            QStringLiteral("ftp"),  QStringLiteral("mailto")};
};
