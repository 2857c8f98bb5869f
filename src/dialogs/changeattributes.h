#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QButtonGroup;
struct KorvaneCriteria;

/// Bits of the attribute-change word: which attribute the rename run sets or clears.
namespace AttributeChange
{
constexpr quint32 SetReadOnly = 0x1;
constexpr quint32 ClearReadOnly = 0x2;
constexpr quint32 SetArchive = 0x10;
constexpr quint32 ClearArchive = 0x20;
constexpr quint32 SetHidden = 0x100;
constexpr quint32 ClearHidden = 0x200;
constexpr quint32 SetSystem = 0x1000;
constexpr quint32 ClearSystem = 0x2000;
} // namespace AttributeChange

/// Edits the attribute-change word of the Special panel: for read-only, archive, system and hidden
/// one of no change, clear, set. Here only read-only can be set (it is the owner's write
/// permission): hidden would need a rename and system and archive do not exist, so their groups
/// say so and offer only "no change" (a request already in the word, say from a favourites file
/// made elsewhere, is shown and kept until the user picks "no change"; the run then reports per
/// item that it could not apply it). The opener sets Flags() before exec() and reads it after
/// Accepted. UI thread.
class CChangeAttributes : public QDialog
{
    Q_OBJECT

public:
    /// The attributes in the order of their radio groups.
    enum Attribute
    {
        ReadOnly,
        Archive,
        System,
        Hidden,
        AttributeCount
    };

    explicit CChangeAttributes(QWidget* parent = nullptr);

    /// Sets the word and shows it (for an attribute with both bits, "clear" wins).
    void SetFlags(quint32 flags);
    quint32 Flags() const { return m_flags; }
    /// The path of the folder selected in the tree (shown nowhere; kept for the opener).
    void SetFolderPath(const QString& path) { m_folderPath = path; }

    /// Whether an attribute can be changed on this system.
    static bool IsSettable(Attribute attribute);

    void accept() override;

private:
    quint32 m_flags = 0;
    QString m_folderPath;
    std::array<QButtonGroup*, AttributeCount> m_groups{};
};

/// The attributes command: runs the dialog on the criteria's word; after OK stores the word (even
/// when unchanged). True on OK: the caller then recomputes, shows "Attributes Stored" and
/// refreshes the Special panel's status.
bool RunChangeAttributesDialog(QWidget* parent, KorvaneCriteria& criteria, const QString& folderPath = QString());
