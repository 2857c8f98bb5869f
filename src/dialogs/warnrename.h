#pragma once

#include "theme/dialogdarkmode.h"

class QCheckBox;
class QLabel;
class QPushButton;

/// The warning before a rename run touches any file, "警告: 文件将被重新命名": how many items will be
/// processed and which further changes apply, with OK "确定" (1), Cancel "取消" (2) and Preview "预览"
/// (5), and the check boxes "下次显示此警告" (1080) and "逐一确认每个重命名" (1082). OK reads the boxes
/// back and ends with Accepted; Preview reads them back, sets previewRequested and ends with
/// Rejected; Cancel, Esc and the close box end with Rejected without reading them. F1 shows the
/// help text of the focused control. The opener sets and reads the public members. UI thread.
class CWarnRename : public CDialogDarkMode
{
    Q_OBJECT

public:
    explicit CWarnRename(QWidget* parent = nullptr);

    int showNextTime = 1;
    int confirmEach = 0;
    QString messageText;
    int previewRequested = 0;
    /// When 0 the Preview button is hidden and disabled.
    int previewAllowed = 1;

    void OnOK();
    void OnPreview();

    QCheckBox* ShowNextTimeBox() const { return m_showNext; }
    QCheckBox* ConfirmEachBox() const { return m_confirmEach; }
    QLabel* MessageLabel() const { return m_message; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* PreviewButton() const { return m_preview; }
    /// The help text F1 showed last.
    QString LastHelpText() const { return m_lastHelp; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ReadBack();

    QLabel* m_message;
    QCheckBox* m_showNext;
    QCheckBox* m_confirmEach;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_preview;
    QString m_lastHelp;
};
