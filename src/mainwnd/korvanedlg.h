#pragma once

#include <QDialog>

/// The program's one main window, run modally by the application object for the whole life of
/// the program; when it closes, the program ends.
class CKorvaneDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CKorvaneDlg(QWidget* parent = nullptr);
};
