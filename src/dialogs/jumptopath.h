#pragma once

#include <QDialog>
#include <QString>

class CSelectEditCtrl;

/// Lets the user type or pick a folder to go to. OK refuses a path of two characters or fewer,
/// removes every double quote (showing the cleaned path) and closes only for an existing folder.
/// The edit keeps its recent entries under id 2022. The opener sets the path before exec() and
/// reads it after Accepted. UI thread.
class CJumpToPath : public QDialog
{
    Q_OBJECT

public:
    explicit CJumpToPath(QWidget* parent = nullptr);

    void SetPath(const QString& path);
    QString Path() const { return m_path; }
    CSelectEditCtrl* Edit() const { return m_edit; }

    void accept() override;
    /// The browse button: the folder picker; a chosen folder replaces the path.
    void OnBrowse();

protected:
    /// The folder picker (tests replace it); empty when cancelled.
    virtual QString ChooseFolder(const QString& start);
    /// F1: the help of the focused control.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_path;
    CSelectEditCtrl* m_edit = nullptr;
};

/// Runs the dialog with `path` preset; true, with `path` set to the chosen folder, on OK. The
/// caller then selects the folder in its tree and shows "Jumped to " and the path, or
/// "跳转到路径被取消" after Cancel.
bool RunJumpToPathDialog(QWidget* parent, QString& path);
