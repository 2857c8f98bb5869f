/*
 * Lists the EXIF properties of a picture in a two-column grid. LoadExifRows reads the file and
 * passes the result to SetExifRows, which rebuilds the table and reloads the model; InitViewer
 * later puts the stored file name into the title.
 */
#include "dialogs/showexifdlg.h"

#include "filelist/exifproperties.h"

CShowExifDlg::CShowExifDlg(QWidget* parent)
    : CGridViewerDlg({QStringLiteral("1342"), QStringLiteral("1343"), QStringLiteral("exifdlg_cols"), 2,
                      QStringLiteral("显示 EXIF 窗口"), false},
                     parent)
{
    setObjectName(QStringLiteral("215"));
    // Leaves a table with just its heading row, so DataRowCount is 0 before anything is loaded.
    SetExifRows(QString(), {}, {});
}

bool CShowExifDlg::LoadExifRows(const QString& path)
{
    ExifProperties record;
    if (ReadExifProperties(path, record) != kExifPropertiesOk)
        record = ExifProperties();
    // After a failed read the record is empty again, so the grid opens without rows but still
    // names the file.
    SetExifRows(path, record.keys, record.values);
    return true;
}

void CShowExifDlg::SetExifRows(const QString& path, const QStringList& keys, const std::map<QString, QString>& values)
{
    // Without a slash lastIndexOf gives -1, and the whole path is taken as the name.
    m_fileName = path.mid(path.lastIndexOf(u'/') + 1);
    const int count = static_cast<int>(values.size());
    m_table.Resize(count + 1, 2);
    m_table.SetCell(0, 0, tr("EXIF 属性"));
    m_table.SetCell(0, 1, tr("值"));
    int row = 1;
    for (const QString& key : keys) {
        if (row > count)
            break;
        if (const auto found = values.find(key); found != values.end()) {
            m_table.SetCell(row, 0, found->first);
            m_table.SetCell(row, 1, found->second);
        }
        ++row;
    }
    Model()->Reload();
}

void CShowExifDlg::InitViewer()
{
    setWindowTitle(QStringLiteral("EXIF properties for ") + m_fileName);
}
