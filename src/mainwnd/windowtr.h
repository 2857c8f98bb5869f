#pragma once

#include <QCoreApplication>
#include <QString>

// The main window's texts, wherever its parts live, are translated in the window's context.
namespace MainWindow
{
/// `text` (the UTF-8 source text) in the interface's language. UI thread.
inline QString Tr(const char* text)
{
    return QCoreApplication::translate("CKorvaneDlg", text);
}
} // namespace MainWindow
