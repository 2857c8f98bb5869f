#pragma once

#include "theme/bitmapdialog.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QsciScintilla;

/// The dialog in which the user writes the renaming script and tries it on a sample file name. The
/// launcher sets the script, the sample, the New Location folder and the two library options before
/// exec(), and after Accepted reads the script (and the sample, which it keeps between uses). Test
/// runs the script on the sample through a script batch of the UI thread. A skinned dialog with the
/// coloured caption band. UI thread only.
class CJavaScriptDialog : public CBitmapDialog
{
    Q_OBJECT

public:
    explicit CJavaScriptDialog(QWidget* parent = nullptr);
    ~CJavaScriptDialog() override;

    void SetScriptText(const QString& text);
    /// The editor's text (not trimmed).
    QString ScriptText() const;
    void SetSampleText(const QString& text);
    QString SampleText() const;
    void SetNewLocation(const QString& folder) { m_newLocation = folder; }
    void SetIncludeSugar(bool on) { m_includeSugar = on; }
    void SetIncludeDate(bool on) { m_includeDate = on; }
    /// The result of the last successful test.
    QString ResultText() const;

    /// The script editor (for tests and the launcher's focus).
    QsciScintilla* Editor() const { return m_editor; }

    /// Runs the script on the sample (the Test button). Shows a box for an empty script or sample
    /// and for a script error.
    void OnTest();

    /// The text of the message box a test shows; tests replace it to read the text.
    void SetMessageSink(std::function<void(const QString&)> sink) { m_messageSink = std::move(sink); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void SetUpEditor();
    /// The label colours and the separator of the theme in use.
    void FollowTheme();
    void ShowMessage(const QString& text);
    void SavePlacement() const;
    void RestorePlacement();
    void OnHelp();

    QString m_newLocation;
    bool m_includeSugar = false;
    bool m_includeDate = false;
    QsciScintilla* m_editor = nullptr;
    QLineEdit* m_sample = nullptr;
    QLineEdit* m_result = nullptr;
    std::function<void(const QString&)> m_messageSink;
};
