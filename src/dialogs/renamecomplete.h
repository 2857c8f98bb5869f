#pragma once

#include "theme/dialogdarkmode.h"

class QCheckBox;
class QLabel;
class QPushButton;

/// The message at the end of a rename run: the run's summary and the check box "下次显示此消息"
/// (2023). Its title and icon follow `outcome`: "重命名操作完成！" with the information icon, or,
/// when items failed, a title and icon that say so. OK "确定" (1) reads the box back and ends with Accepted; Esc and
/// the close box end without reading it, so the message stays on. F1 shows the help text of the focused control. The
/// opener sets and reads the public members. UI thread.
class CRenameComplete : public CDialogDarkMode
{
    Q_OBJECT

public:
    /// How the run ended: every item done, some failed, or nothing done because items failed.
    enum class Outcome
    {
        Done,
        SomeFailed,
        Failed,
    };

    explicit CRenameComplete(QWidget* parent = nullptr);

    int showNextTime = 1;
    QString messageText;
    Outcome outcome = Outcome::Done;

    void OnOK();

    QCheckBox* ShowNextTimeBox() const { return m_showNext; }
    QLabel* MessageLabel() const { return m_message; }
    QLabel* IconLabel() const { return m_icon; }
    QPushButton* OkButton() const { return m_ok; }
    QString LastHelpText() const { return m_lastHelp; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_message;
    QCheckBox* m_showNext;
    QPushButton* m_ok;
    QString m_lastHelp;
};
