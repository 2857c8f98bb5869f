#pragma once

#include <QDialog>
#include <QString>

class CSelectEditCtrl;
struct EngineOptions;

/// Edits the expression whose expansion fills the file list's custom column. The edit keeps its
/// recent entries under id 1379 and its button opens the zoom dialog on them. OK validates
/// nothing. UI thread.
class CCustomColumnContentDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CCustomColumnContentDlg(QWidget* parent = nullptr);

    void SetExpression(const QString& expression);
    QString Expression() const;
    CSelectEditCtrl* Edit() const { return m_edit; }

private:
    CSelectEditCtrl* m_edit = nullptr;
};

/// The command "设置自定义列的内容...". While a listing runs (`listing`) it only says "请等待扫描完成。".
/// After OK with a text that differs (exact comparison), stores it trimmed; a non-empty expression
/// turns on reading EXIF data and file properties. True when the expression was stored: the caller
/// then shows column 14 for a non-empty one, hides it for an empty one, and lists the folder again.
bool RunCustomColumnCommand(QWidget* parent, QString& expression, EngineOptions& options, bool listing);
