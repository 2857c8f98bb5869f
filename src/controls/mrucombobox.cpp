/*
 * Stores an editable combo box's texts in a settings section of the current user, one value per
 * position. LoadList fills the box, AddToList reorders it in memory only, and SaveList, which the
 * destructor calls, writes it back. Without a section neither loading nor saving does anything.
 */
#include "controls/mrucombobox.h"

#include "app/syregkey.h"

CMruComboBox::CMruComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

CMruComboBox::~CMruComboBox()
{
    SaveList();
}

QString CMruComboBox::SectionPath() const
{
    return GetProfileSectionPath(m_section);
}

bool CMruComboBox::LoadList()
{
    if (m_section.isEmpty())
        return false;
    clear();
    if (!CSYRegKey::KeyExists(RegRoot::CurrentUser, SectionPath()))
        return true;
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, SectionPath()) != kRegSuccess)
        return true;
    // Entries are read by position from "0" until the first one that is missing.
    for (int k = 0;; ++k) {
        QString value;
        if (key.ReadText(QString::number(k), value, 10000) != kRegSuccess)
            break;
        addItem(value);
    }
    // Adding the first item to an empty combo box selects it, so the edit field is emptied again.
    setEditText(QString());
    return true;
}

bool CMruComboBox::SaveList()
{
    if (m_section.isEmpty())
        return false;
    // Removing the section first keeps old entries beyond the new count from being read back.
    CSYRegKey::DeleteKeyTree(RegRoot::CurrentUser, SectionPath());
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, SectionPath()) != kRegSuccess)
        return true; // not reported, as before
    for (int k = 0; k < count(); ++k)
        key.WriteString(QString::number(k), itemText(k));
    return true;
}

bool CMruComboBox::AddToList(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Going backwards keeps the indexes still to be visited valid after a removal.
    for (int k = count() - 1; k >= 0; --k)
        if (itemText(k).compare(text, Qt::CaseInsensitive) == 0)
            removeItem(k);
    const int most = std::max(1, m_maxEntries);
    // One place is left free for the new text: a maximum of 10 cuts the list to 9 before the
    // insertion.
    while (count() > most - 1)
        removeItem(count() - 1);
    insertItem(0, text);
    setCurrentIndex(0);
    return true;
}

QStringList CMruComboBox::GetList() const
{
    QStringList list;
    for (int k = 0; k < count(); ++k)
        list << itemText(k);
    return list;
}

void CMruComboBox::SetList(const QStringList& list)
{
    clear();
    addItems(list);
}
