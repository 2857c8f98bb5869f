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

class CEscapeWatch;

/// Lets Escape end a script of the calling (UI) thread at once, through the watch that the
/// window's long loops use too: while the script runs, the engine asks the watch about every 50 ms.
/// The input that arrived meanwhile is read then; Escape stops the script (and the loop that runs
/// it), every other key, click or close request is kept by the watch and handed on in its order
/// once the loop has ended. Null removes the probe; a watch that is destroyed answers no more.
/// Call on the UI thread.
void InstallScriptEscapeProbe(CEscapeWatch* watch);
/// The watch of the last InstallScriptEscapeProbe, or null: a script run outside the window's
/// loops (a test run of the editor) watches Escape through it.
CEscapeWatch* ScriptEscapeSource();

/// Gives the script host the user interface above (the other services stay as they are). Call once
/// on the UI thread at start-up; RemoveScriptUserInterface() at exit, before the application ends.
void InstallScriptUserInterface();
void RemoveScriptUserInterface();
