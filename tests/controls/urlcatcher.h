#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Catches what the controls hand to the desktop: while it lives, every http, https, mailto and
// file URL that QDesktopServices::openUrl gets is recorded here instead of being opened.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher()
    {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "Open");
    }
    ~UrlCatcher() override
    {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList opened;

public slots:
    void Open(const QUrl& url) { opened << url.toString(); }
};

// Records the commands sent to it by link tables.
class CommandCatcher : public QObject
{
public:
    std::vector<quintptr> commands;
    bool event(QEvent* e) override;
};
