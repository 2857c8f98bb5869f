#pragma once

#include "app/ui/processingstatus.h"

/// The status popup of a long rename run: a borderless window with a thin frame, the program's
/// icon, a bold first line with the caller's text and a second line with the progress. Black on
/// white in the light theme; in the dark theme the dark colours with a light-blue first line.
/// Neither Escape nor the close command closes it: its owner destroys it. UI thread.
class CDialogStatus : public CStatusPopup
{
    Q_OBJECT

public:
    explicit CDialogStatus(QWidget* parent = nullptr);

    /// Makes the processing status use this popup from now on.
    static void Install();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
