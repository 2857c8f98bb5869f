#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

/// The options of duplicate prevention (settings INI section "首选项").
struct DuplicatePreventionOptions
{
    int prevent = 0;       // "Prevent Duplicates" (toggled by its own command, not here)
    QString format;        // "Prevent Duplicates Format"; empty: the engine's default form
    int startFromOne = 1;  // "Prevent Duplicates Start From One"
    int acrossFolders = 0; // "Prevent Duplicates Across Folders"; implies startFromOne

    bool operator==(const DuplicatePreventionOptions&) const = default;
};

/// Edits the numbering format of duplicate prevention and its two switches. Ticking "Across
/// folders" ticks "Start from one"; clearing "Start from one" clears "Across folders". OK trims the
/// format and refuses a non-empty format without the name tag or a count tag ("格式无效。" and the
/// missing tag) with the dialog left open. UI thread.
class CPrevDuplFormatDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CPrevDuplFormatDlg(QWidget* parent = nullptr);

    void SetValues(const QString& format, int startFromOne, int acrossFolders);
    QString Format() const { return m_format; }
    int StartFromOne() const { return m_startFromOne; }
    int AcrossFolders() const { return m_acrossFolders; }

    void accept() override;

private:
    QString m_format;
    int m_startFromOne = 0;
    int m_acrossFolders = 0;
    QLineEdit* m_edit = nullptr;
    QCheckBox* m_startBox = nullptr;
    QCheckBox* m_acrossBox = nullptr;
};

/// Runs the dialog on the options; after OK stores all three values when the format (exact
/// comparison) or a switch differs. True when something was stored.
bool RunPrevDuplFormatDialog(QWidget* parent, DuplicatePreventionOptions& options);
