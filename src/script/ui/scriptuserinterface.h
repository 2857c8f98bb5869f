#pragma once

#include "script/scriptservices.h"

#include <QObject>

/// The script functions alert and clipboard carried out on the UI thread, whichever thread runs
/// the script: a script of the listing thread posts the work to the UI thread and waits for it
/// (it stops waiting when its run is ended meanwhile; an open box then stays until it is closed).
/// Construct on the UI thread.
class CScriptUserInterface final : public QObject, public IScriptUserInterface
{
    Q_OBJECT

public:
    explicit CScriptUserInterface(QObject* parent = nullptr);

    void Alert(const QString& text, const std::function<bool()>& stopRequested) override;
    QString ClipboardText() override;
};

/// Lets Escape end a script of the calling (UI) thread at once: while the script runs, the engine
/// asks about every 50 ms; the input that arrived meanwhile is read then, Escape stops the script
/// and every other key, click or close request is dropped (the window cannot act on it while its
/// thread runs a script). Call once on the UI thread, after the application object exists.
void InstallScriptEscapeProbe();

/// Gives the script host the user interface above (the other services stay as they are). Call once
/// on the UI thread at start-up; RemoveScriptUserInterface() at exit, before the application ends.
void InstallScriptUserInterface();
void RemoveScriptUserInterface();
