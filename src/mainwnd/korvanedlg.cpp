#include "mainwnd/korvanedlg.h"

CKorvaneDlg::CKorvaneDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("Korvane"));
    setSizeGripEnabled(true);
    resize(960, 640);
}
