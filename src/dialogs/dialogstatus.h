#pragma once

#include "app/ui/processingstatus.h"

/// The status popup of a long rename run: a borderless window with a thin frame, the program's
/// icon, a bold first line with the caller's text and a second line with the progress. Black on
/// the skin's white with its texts on the static colour in the light theme; in the dark theme the
/// dark colours with a light-blue first line. It follows a switch of the theme while it is up.
/// Neither Escape nor the close command closes it: its owner destroys it. UI thread.
class CDialogStatus : public CStatusPopup
{
    Q_OBJECT

public:
    explicit CDialogStatus(QWidget* parent = nullptr);

    /// Makes the processing status use this popup from now on.
    static void Install();

    void reject() override;
    /// Colours of the theme in use: the skin's background and static colour ("aboutdlg") in the
    /// light theme, the dark colour set's in the dark one. Runs again at every switch of the theme.
    void ApplyColours();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
