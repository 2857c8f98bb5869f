#pragma once

#include "filelist/ui/desktoplauncher.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

/// Records what would be opened on the desktop and opens nothing; `open` says whether opening an
/// address works, `startSucceeds` whether starting a program does.
class CRecordingLauncher final : public IDesktopLauncher
{
public:
    bool OpenUrl(const QUrl& url) override
    {
        urls << url;
        return open;
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        commands << (QStringList{program} + arguments);
        return startSucceeds;
    }

    QList<QUrl> urls;
    QList<QStringList> commands;
    bool open = true;
    bool startSucceeds = true;
};
