#pragma once

#include "engine/engineinterfaces.h"
#include "session/sessionscreen.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// A window as the session's command handlers see it: it records what it was told, answers the
/// message boxes and holds a clipboard.
class RecordingScreen : public ISessionScreen
{
public:
    QStringList messages;
    /// The flags of each message box, in order.
    QList<unsigned> messageFlags;
    /// Answers the message boxes; OK by default.
    std::function<int(const QString&)> answer = [](const QString&) { return MessageBoxFlags::kIdOk; };
    /// The file the next file dialog returns ("" = Cancel), and where each dialog started.
    QString fileAnswer;
    QStringList fileDialogs;
    QStringList statusTexts;
    int shownRow = -1;
    int countChanges = 0;
    int waitDepth = 0;
    int recomputes = 0;
    /// What a recompute does (the test's criteria).
    std::function<void()> onRecompute;
    std::optional<QString> clipboard;
    /// Whether the clipboard takes what is put on it.
    bool writable = true;

    int ShowMessage(const QString& text, unsigned flags) override
    {
        messages << text;
        messageFlags << flags;
        return answer(text);
    }
    QString AskExistingFile(const QString& initialPath, const QString& filters) override
    {
        Q_UNUSED(filters);
        fileDialogs << initialPath;
        return fileAnswer;
    }
    void SetStatusText(const QString& text, bool flash) override
    {
        Q_UNUSED(flash);
        statusTexts << text;
    }
    void SetWaitCursor(bool on) override { waitDepth += on ? 1 : -1; }
    void ShowRow(int row) override { shownRow = row; }
    void RowCountChanged() override { ++countChanges; }
    void RecomputeNow() override
    {
        ++recomputes;
        if (onRecompute)
            onRecompute();
    }
    QString ClipboardText() const override { return clipboard.value_or(QString()); }
    bool SetClipboardText(const QString& text) override
    {
        if (writable)
            clipboard = text;
        return writable;
    }
};
