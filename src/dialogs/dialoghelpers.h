#pragma once

#include "controls/xhtmlstatickvn.h"

#include <QLabel>
#include <QString>
#include <QToolButton>

#include <functional>

class QBoxLayout;
class QDialog;
class QPushButton;

// Small pieces the secondary dialogs share: the OK/Cancel row, the help button, the gradient
// caption at the top and the HTML caption line at the bottom. UI thread.

/// Opens a help topic ("::/name.htm" or "name.htm") of the program's help pages in the desktop's
/// browser (app/ui/helppages.h); a missing page or a failed start is reported in the program's
/// message box. False then.
bool OpenHelpTopic(const QString& topic);

/// The help button (id "1316", no text, the help icon) that opens `topic` when clicked.
QToolButton* MakeHelpButton(QWidget* parent, const QString& topic);

/// F1 anywhere in `parent` opens `topic`.
void AddHelpKey(QWidget* parent, const QString& topic);

/// The OK and Cancel buttons of a dialog, owned by the dialog.
struct OkCancelButtons
{
    QPushButton* ok;
    QPushButton* cancel;
};

/// An OK button "确定" (id "1", the default button) and a Cancel button "取消" (id "2") that
/// rejects the dialog. OK runs `onOk` (the dialog's own check before it closes) or, without one,
/// accepts the dialog. The dialog places them.
OkCancelButtons MakeOkCancel(QDialog* dialog, std::function<void()> onOk = {});

/// MakeOkCancel's buttons appended to `row` after a stretch; Enter presses OK even while Cancel
/// has the focus.
void AddOkCancel(QDialog* dialog, QBoxLayout* row, QPushButton** ok = nullptr, QPushButton** cancel = nullptr);

/// The caption at the top of an option dialog (id "1267"): the theme's coloured caption band.
QLabel* MakeCaption(QWidget* parent, const QString& text);

/// The HTML line at the bottom of an option dialog (id "1272").
CXHTMLStaticKVNBottom* MakeBottomLabel(QWidget* parent, const QString& html);

/// A plain text label with an id.
QLabel* MakeLabel(QWidget* parent, const QString& id, const QString& text);

/// Icon size for small dialog icons at the screen's scale: 16, 24 or 32 pixels.
int SmallIconSize();
