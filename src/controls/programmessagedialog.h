#pragma once

#include "controls/xdialogtemplate.h"

#include <QDialog>
#include <QPointer>

#include <map>

class QCheckBox;
class QPushButton;
class QTimer;
class CHTMLWnd;

/// The running program message box: places the template's controls, shows the message as plain
/// text, through the HTML label or through the HTML view, applies the colours, the JSON style
/// options ("background-color", "auto-height"), the countdown and the disabled seconds, and ends
/// with the pressed button's id (plus the check box's bit when it is ticked, plus kMbTimeout when
/// the countdown pressed the default button). Controls carry their ids as object names. UI thread.
class CProgramMessageDialog : public QDialog
{
    Q_OBJECT

public:
    CProgramMessageDialog(const CXDialogTemplate& layout, QWidget* owner);
    ~CProgramMessageDialog() override;

    /// The HTML view when the box shows one.
    CHTMLWnd* HtmlView() const { return m_view; }
    QPushButton* Button(int id) const;
    /// Replaces the HTML text of the view and fits the box to it in both directions.
    void ReplaceHtml(const QString& html);

public slots:
    void reject() override;

protected:
    /// A plain letter (no Ctrl, Alt or Meta) presses the enabled button whose mnemonic it is, as
    /// in any dialog of the desktop the box stands for; an edit with the focus keeps its letters.
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ButtonPressed(int id);
    /// The bit of the check box's kind when it is ticked, else 0.
    unsigned CheckBoxBit() const;
    void StopCountdown();
    void CountdownTick();
    void EnableButtons();
    void FitToHtml(bool bothDirections);

    const CXDialogTemplate& m_layout;
    std::map<int, QPushButton*> m_buttons;
    QCheckBox* m_checkBox = nullptr;
    QWidget* m_message = nullptr;
    CHTMLWnd* m_view = nullptr;
    QTimer* m_countdown = nullptr;
    int m_secondsLeft = 0;
    QString m_defaultCaption;
    bool m_buttonsDisabled = false;
};
