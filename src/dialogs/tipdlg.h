#pragma once

#include <QDialog>
#include <QFile>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

/// Tip of the day: shows one tip at a time from the tips file "Tips.txt" beside the program (a
/// line is a tip unless it is empty or starts with ";", a blank or a tab) and remembers in the
/// settings INI file (section "Tip") where the next tip starts, starting again from the first tip
/// when the file's modification time changed. "关闭(&C)" stores the check box "启动时显示提示(&S)";
/// Escape does not. The read position is stored when the dialog goes. UI thread.
class CTipDlg : public QDialog
{
    Q_OBJECT

public:
    /// `tipsPath` and `iniPath` default to the program's tips file and settings INI file.
    explicit CTipDlg(QWidget* parent = nullptr, const QString& tipsPath = QString(),
                     const QString& iniPath = QString());
    ~CTipDlg() override;

    QString TipText() const { return m_tip; }
    /// The next tip (the button "下一个(&N)"); after the last tip the first one comes again.
    void OnNextTip();

    void accept() override;

protected:
    /// F1: the help of the focused control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool ReadNextTip();
    void ShowTip();

    QString m_iniPath;
    QFile m_file;
    QString m_tip;
    QLabel* m_text = nullptr;
    QCheckBox* m_startup = nullptr;
    QPushButton* m_next = nullptr;
};
