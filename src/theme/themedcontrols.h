#pragma once

#include <QCheckBox>
#include <QLineEdit>

/// The program's check box (main window, message box). The style draws it: in the dark theme a
/// flat box in the dark colours with its own check mark, else the desktop's. An indeterminate state
/// set by the owner shows as checked and reads back as 1. UI thread only.
class CCheckboxCustom : public QCheckBox
{
    Q_OBJECT

public:
    explicit CCheckboxCustom(QWidget* parent = nullptr);
    explicit CCheckboxCustom(const QString& text, QWidget* parent = nullptr);

    /// 1 or 2 (indeterminate) check the box, any other value clears it; repaints.
    void SetCheck(int state);
    /// 1 when checked, else 0.
    int GetCheck() const { return isChecked() ? 1 : 0; }
};

/// The in-place edit of the file list's rename. Escape puts back the text the edit had when
/// editing began and cancels; Tab cancels without restoring. UI thread only.
class CEditDark : public QLineEdit
{
    Q_OBJECT

public:
    explicit CEditDark(QWidget* parent = nullptr);

    /// Remembers the current text as the one Escape restores.
    void BeginEdit();
    const QString& StartingText() const { return m_startingText; }

signals:
    /// The owner ends the edit without taking the text (posted, so the key is handled first).
    void CancelEdit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString m_startingText;
};
