/*
 * Lets the user choose, for each of four file attributes, whether to leave, clear or set it, and
 * converts that choice to and from a bit mask. One table, indexed by attribute, drives the
 * building of the groups, the checking of buttons in SetFlags() and the collecting of bits in
 * accept(). Position 0, 1 or 2 means no change, clear or set throughout. The run function copies
 * the mask from the criteria into the dialog and back after OK.
 */
#include "dialogs/changeattributes.h"

#include "dialogs/dialoghelpers.h"
#include "dialogs/modalguard.h"
#include "engine/criteria.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{

// Ties one attribute's widgets to its two mask bits. Neither bit set means the attribute is left
// as it is.
struct GroupSpec
{
    const char* groupId;
    const char* title;
    const char* radioIds[3]; // no change, clear, set
    quint32 setBit;
    quint32 clearBit;
};

// In the order of CChangeAttributes::Attribute.
constexpr GroupSpec kGroups[] = {
    {"1150", "只读", {"1147", "1148", "1149"}, AttributeChange::SetReadOnly, AttributeChange::ClearReadOnly},
    {"1146", "存档", {"1143", "1144", "1145"}, AttributeChange::SetArchive, AttributeChange::ClearArchive},
    {"1151", "系统", {"1152", "1153", "1154"}, AttributeChange::SetSystem, AttributeChange::ClearSystem},
    {"1142", "隐藏", {"1141", "1139", "1140"}, AttributeChange::SetHidden, AttributeChange::ClearHidden},
};

} // namespace

bool CChangeAttributes::IsSettable(Attribute attribute)
{
    return attribute == ReadOnly;
}

CChangeAttributes::CChangeAttributes(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("150"));
    setWindowTitle(tr("更改属性"));

    auto* grid = new QGridLayout;
    const char* radioTexts[3] = {"无更改", "清除", "设置"};
    for (int a = 0; a < AttributeCount; ++a) {
        const GroupSpec& spec = kGroups[a];
        auto* box = new QGroupBox(tr(spec.title), this);
        box->setObjectName(QString::fromLatin1(spec.groupId));
        auto* column = new QVBoxLayout(box);
        m_groups[a] = new QButtonGroup(this);
        const bool settable = IsSettable(static_cast<Attribute>(a));
        for (int k = 0; k < 3; ++k) {
            auto* radio = new QRadioButton(tr(radioTexts[k]), box);
            radio->setObjectName(QString::fromLatin1(spec.radioIds[k]));
            // "No change" stays enabled even where the attribute cannot be set, so the user can
            // still drop a flag that came in with the mask.
            radio->setEnabled(settable || k == 0);
            // The explicit id is what checkedId() and button() use later; without it Qt would
            // assign negative ids.
            m_groups[a]->addButton(radio, k);
            column->addWidget(radio);
        }
        if (!settable) {
            auto* note = new QLabel(tr("此系统上不可设置"), box);
            note->setEnabled(false);
            note->setWordWrap(true);
            column->addWidget(note);
            box->setToolTip(a == Hidden ? tr("隐藏的文件名以 \".\" 开头；更改它需要重命名。")
                                        : tr("此文件系统没有此属性。"));
        }
        // Two groups per row: index 2 lands in row 1, column 0.
        grid->addWidget(box, a / 2, a % 2);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeHelpButton(this, QStringLiteral("::/changingfileattributes.htm")));
    AddHelpKey(this, QStringLiteral("::/changingfileattributes.htm"));
    AddOkCancel(this, buttons);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 8);
    body->addLayout(grid);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    // No outer margin, so the caption and the bottom label reach the dialog's edges; the body
    // brings its own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakeCaption(this, tr("更改文件属性")));
    layout->addLayout(body);
    layout->addWidget(MakeBottomLabel(this, tr("文件属性重新命名期间将改变。在主屏幕上<br>单击 <b>重命名</b> "
                                               "，根据上述条件修改所选文件的属性。")));
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

// If a mask holds both bits of an attribute, clear wins because it is tested last. Disabled
// buttons can be checked from code too, so a set-archive bit selects its disabled button and
// accept() returns it.
void CChangeAttributes::SetFlags(quint32 flags)
{
    m_flags = flags;
    for (int a = 0; a < AttributeCount; ++a) {
        int index = 0;
        if (flags & kGroups[a].setBit)
            index = 2;
        if (flags & kGroups[a].clearBit)
            index = 1;
        m_groups[a]->button(index)->setChecked(true);
    }
}

// Rebuilds the mask from zero, so bits outside the table are dropped. A group with nothing checked
// reports -1 and adds no bit. The mask is stored before the base call ends the dialog.
void CChangeAttributes::accept()
{
    quint32 flags = 0;
    for (int a = 0; a < AttributeCount; ++a) {
        const int index = m_groups[a]->checkedId();
        if (index == 2)
            flags |= kGroups[a].setBit;
        else if (index == 1)
            flags |= kGroups[a].clearBit;
    }
    m_flags = flags;
    QDialog::accept();
}

// SetFlags() must run before the dialog is shown, as the constructor checks no button. On cancel
// the criteria stay untouched; true means OK was chosen, even if the mask is the same.
bool RunChangeAttributesDialog(QWidget* parent, KorvaneCriteria& criteria, const QString& folderPath)
{
    CChangeAttributes dialog(parent);
    dialog.SetFolderPath(folderPath);
    dialog.SetFlags(criteria.attributeChangeFlags);
    if (RunGuardedModal(dialog) != QDialog::Accepted)
        return false;
    criteria.attributeChangeFlags = dialog.Flags();
    return true;
}
