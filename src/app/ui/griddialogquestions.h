#pragma once

#include "app/preferences.h"

#include <QDialog>
#include <QMessageBox>

#include <vector>

class QLabel;
class CSYRegKey;
class QPushButton;
class QTableWidgetItem;
class QTableWidget;
class QToolButton;

/// The preferences dialog: one grid row per preference question, a drop-down list of the value
/// texts per question, OK to store the choices, a button that resets every preference at once.
/// Reads and writes the settings key's "Preferences" sub-key; a choice of a question's first
/// value (its default) deletes the stored value instead of storing the number. A value that
/// differs from the default is drawn blue. Controls keep their ids as objectName: grid "1381",
/// label "1383", reset button "1382", OK "1", help button "1316". UI thread, run modally.
class CGridDialogQuestions : public QDialog
{
    Q_OBJECT

public:
    explicit CGridDialogQuestions(QWidget* parent = nullptr);

    /// Puts the text of each question's stored value into its value cell: the first value text
    /// when nothing is stored, the matching text, or the cell left as it is for a number no
    /// value text has.
    void LoadValues();
    /// Stores each question's chosen value; the first failed write is reported and ends the
    /// saving. False when a write failed.
    bool SaveValues();
    /// Deletes every stored preference at once (no question asked), reloads the cells and says
    /// whether that worked.
    void OnResetAll();
    /// Saves, then closes with Accepted whether or not saving worked.
    void OnOk();

    QTableWidget* Grid() const { return m_grid; }
    /// The text colour of a value cell with `text` in `row` (0-based question index): blue when
    /// it differs from the question's first value text.
    QColor ValueTextColour(int row, const QString& text) const;

protected:
    /// Shows a message with an OK button; tests replace it.
    virtual void ShowMessage(const QString& text, QMessageBox::Icon icon);
    /// Opens the help page of this dialog.
    virtual void OnHelpButton();
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// Calls `visit(key, question, value cell)` for every question with a value of its own, in
    /// order, with the "Preferences" sub-key open; false as soon as `visit` answers false.
    template <typename Visit>
    bool VisitStoredQuestions(Visit&& visit);
    void FillGrid();
    /// The colours of the light or the dark theme (label, header, rows, help button).
    void ApplyThemeColours();
    void FitColumns();

    QLabel* m_label;
    QTableWidget* m_grid;
    QPushButton* m_reset;
    QPushButton* m_ok;
    QToolButton* m_help;
    std::vector<CSYQuestion> m_questions;
    bool m_appliedDark = false;
};
