#pragma once

#include <QComboBox>

/// A combo box that keeps a most-recently-used list of texts in a section of the settings
/// ("Recent Entries\ID_1010" for the text box 1010): a new text goes to the top, equal texts
/// (ignoring case) are removed and the list is cut to its maximum. The list is loaded by
/// LoadList (the owner calls it once the section and maximum are set) and saved when the
/// control is destroyed. UI thread.
class CMruComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CMruComboBox(QWidget* parent = nullptr);
    ~CMruComboBox() override;

    /// The settings section under the program's key; empty: nothing is loaded or saved.
    void SetProfileSection(const QString& section) { m_section = section; }
    QString ProfileSection() const { return m_section; }
    /// The most entries kept (a value below 1 keeps one).
    void SetMaxEntries(int count) { m_maxEntries = count; }

    /// Reloads the list from the section; false when no section is set (a missing section gives
    /// an empty list and true).
    bool LoadList();
    /// Replaces the section by the list ("0" is the top entry); false when no section is set.
    bool SaveList();
    /// Puts `text` at the top and selects it; false for an empty text.
    bool AddToList(const QString& text);
    QStringList GetList() const;
    void SetList(const QStringList& list);

private:
    QString SectionPath() const;

    QString m_section;
    int m_maxEntries = 0;
};
