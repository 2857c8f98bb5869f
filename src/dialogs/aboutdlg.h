#pragma once

#include "theme/bitmapdialog.h"

#include <QString>

class CXHTMLStaticKVN;

/// The version block the About dialog shows: the program's name, version and copyright.
struct ProgramVersionInfo
{
    QString productName;
    QString productVersion;
    QString legalCopyright;

    /// The values compiled into the program.
    static ProgramVersionInfo OfProgram();
};

/// The About box: the product name with its build, the copyright, the version with a link that
/// asks the main window to check for updates (command 32823), how often the program has been
/// started, a link to the licence text (command 32889 to the main window) and one to the
/// product's website. A skinned dialog of the "aboutdlg" section: its texts sit on the skin's
/// static colour. Nothing is passed in or read back. UI thread.
class CAboutDlg : public CBitmapDialog
{
    Q_OBJECT

public:
    /// `parent`: the main window, which receives the dialog's commands.
    explicit CAboutDlg(QWidget* parent = nullptr, const ProgramVersionInfo& version = ProgramVersionInfo::OfProgram(),
                       quint32 launchCount = 0xFFFFFFFFu);

    /// The main text as HTML.
    QString MainText() const;
    CXHTMLStaticKVN* Label() const { return m_text; }

    /// The address link 1274 opens.
    static QString WebsiteAddress();

protected:
    bool event(QEvent* event) override;

private:
    void SendToMainWindow(int command);
    void ApplyTextColours();

    CXHTMLStaticKVN* m_text = nullptr;
};

/// Builds the About box's main text (see CAboutDlg); in the dark theme the link colour "0,0,128"
/// becomes #6A9955.
QString BuildAboutText(const ProgramVersionInfo& version, quint32 launchCount, bool dark);
