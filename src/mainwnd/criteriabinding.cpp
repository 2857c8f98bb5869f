#include "mainwnd/criteriabinding.h"

#include "engine/engineutil.h"
#include "mainwnd/controlids.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace
{

constexpr int kSpecialBoxes[] = {kIdChangeAttributes, kIdChangeTimestamps, kIdCharacterTranslation,
                                 kIdJavascriptRenaming, kIdChangeCriteriaOrder};

bool IsSpecialBox(int id)
{
    return std::find(std::begin(kSpecialBoxes), std::end(kSpecialBoxes), id) != std::end(kSpecialBoxes);
}

} // namespace

CCriteriaBinding::CCriteriaBinding(KorvaneCriteria& value, QObject* parent)
    : QObject(parent)
    , m_value(value)
{
    BuildTable();
}

void CCriteriaBinding::AddControl(Control control)
{
    m_controls.push_back(std::move(control));
}

void CCriteriaBinding::AddText(int id, int group, QString KorvaneCriteria::*member)
{
    Control control;
    control.id = id;
    control.group = group;
    control.kind = Kind::Text;
    control.getText = [member](const KorvaneCriteria& value) { return value.*member; };
    control.setText = [member](KorvaneCriteria& value, const QString& text) { value.*member = text; };
    AddControl(std::move(control));
}

void CCriteriaBinding::AddCheck(int id, int group, int KorvaneCriteria::*member)
{
    Control control;
    control.id = id;
    control.group = group;
    control.kind = Kind::Check;
    control.getInt = [member](const KorvaneCriteria& value) { return value.*member; };
    control.setInt = [member](KorvaneCriteria& value, int checked) { value.*member = checked; };
    AddControl(std::move(control));
}

template <typename E>
void CCriteriaBinding::AddCombo(int id, int group, E KorvaneCriteria::*member)
{
    Control control;
    control.id = id;
    control.group = group;
    control.kind = Kind::Combo;
    control.getInt = [member](const KorvaneCriteria& value) { return static_cast<int>(value.*member); };
    control.setInt = [member](KorvaneCriteria& value, int index) { value.*member = static_cast<E>(index); };
    AddControl(std::move(control));
}

void CCriteriaBinding::BuildTable()
{
    using K = KorvaneCriteria;
    // RegEx (1)
    AddCheck(kIdRegexEnabled, PanelId::RegEx, &K::regexEnabled);
    AddText(kIdRegexMatch, PanelId::RegEx, &K::regexMatch);
    AddText(kIdRegexReplace, PanelId::RegEx, &K::regexReplace);
    AddCheck(kIdRegexIncludeExtension, PanelId::RegEx, &K::regexIncludeExtension);
    AddCheck(kIdRegexSimple, PanelId::RegEx, &K::regexSimple);
    AddCheck(kIdRegexV2, PanelId::RegEx, &K::regexV2);
    // Name (2)
    AddCheck(kIdNameEnabled, PanelId::Name, &K::nameEnabled);
    AddCombo(kIdNameMode, PanelId::Name, &K::nameMode);
    AddText(kIdNameFixed, PanelId::Name, &K::nameFixed);
    // Replace (3)
    AddCheck(kIdReplaceEnabled, PanelId::Replace, &K::replaceEnabled);
    AddText(kIdReplaceText, PanelId::Replace, &K::replaceText);
    AddText(kIdReplaceWith, PanelId::Replace, &K::replaceWith);
    AddCheck(kIdReplaceMatchCase, PanelId::Replace, &K::replaceMatchCase);
    AddCheck(kIdReplaceFirstOnly, PanelId::Replace, &K::replaceFirstOnly);
    // Case (4)
    AddCheck(kIdCaseEnabled, PanelId::Case, &K::caseEnabled);
    AddCombo(kIdCaseMode, PanelId::Case, &K::caseMode);
    AddText(kIdCaseExceptions, PanelId::Case, &K::caseExceptions);
    // Remove (5)
    AddCheck(kIdRemoveEnabled, PanelId::Remove, &K::removeEnabled);
    AddText(kIdRemoveFirstN, PanelId::Remove, &K::removeFirstN);
    AddText(kIdRemoveLastN, PanelId::Remove, &K::removeLastN);
    AddText(kIdRemoveFrom, PanelId::Remove, &K::removeFrom);
    AddText(kIdRemoveTo, PanelId::Remove, &K::removeTo);
    AddText(kIdRemoveChars, PanelId::Remove, &K::removeChars);
    AddText(kIdRemoveWords, PanelId::Remove, &K::removeWords);
    AddText(kIdRemoveCropText, PanelId::Remove, &K::removeCropText);
    AddCombo(kIdRemoveCropMode, PanelId::Remove, &K::removeCropMode);
    AddCombo(kIdRemoveLeadDots, PanelId::Remove, &K::removeLeadDots);
    AddCheck(kIdRemoveDigits, PanelId::Remove, &K::removeDigits);
    AddCheck(kIdRemoveLetters, PanelId::Remove, &K::removeLetters);
    AddCheck(kIdRemoveSymbols, PanelId::Remove, &K::removeSymbols);
    AddCheck(kIdRemoveHigh, PanelId::Remove, &K::removeHigh);
    AddCheck(kIdRemoveTrim, PanelId::Remove, &K::removeTrim);
    AddCheck(kIdRemoveDoubleSpace, PanelId::Remove, &K::removeDoubleSpace);
    AddCheck(kIdRemoveAccents, PanelId::Remove, &K::removeAccents);
    // Move/Copy Parts (6)
    AddCheck(kIdMoveCopyEnabled, PanelId::MoveCopy, &K::moveCopyEnabled);
    AddCombo(kIdMoveCopySource, PanelId::MoveCopy, &K::moveCopySource);
    AddCombo(kIdMoveCopyTarget, PanelId::MoveCopy, &K::moveCopyTarget);
    AddText(kIdMoveCopyNumber, PanelId::MoveCopy, &K::moveCopyNumber);
    AddText(kIdMoveCopyRange, PanelId::MoveCopy, &K::moveCopyRange);
    AddText(kIdMoveCopyTargetPos, PanelId::MoveCopy, &K::moveCopyTargetPos);
    AddText(kIdMoveCopySeparator, PanelId::MoveCopy, &K::moveCopySeparator);
    // Add (7)
    AddCheck(kIdAddEnabled, PanelId::Add, &K::addEnabled);
    AddText(kIdAddPrefix, PanelId::Add, &K::addPrefix);
    AddText(kIdAddInsert, PanelId::Add, &K::addInsert);
    AddText(kIdAddInsertPos, PanelId::Add, &K::addInsertPos);
    AddText(kIdAddSuffix, PanelId::Add, &K::addSuffix);
    AddCheck(kIdAddWordSpace, PanelId::Add, &K::addWordSpace);
    // Auto Date (8)
    AddCheck(kIdAutoDateEnabled, PanelId::AutoDate, &K::autoDateEnabled);
    AddCombo(kIdAutoDateMode, PanelId::AutoDate, &K::autoDateMode);
    AddCombo(kIdAutoDateType, PanelId::AutoDate, &K::autoDateType);
    AddCombo(kIdAutoDateFormat, PanelId::AutoDate, &K::autoDateFormat);
    AddText(kIdAutoDateSeparator, PanelId::AutoDate, &K::autoDateSeparator);
    AddText(kIdAutoDateSegments, PanelId::AutoDate, &K::autoDateSegments);
    AddText(kIdAutoDateCustom, PanelId::AutoDate, &K::autoDateCustom);
    AddCheck(kIdAutoDateCentury, PanelId::AutoDate, &K::autoDateCentury);
    AddText(kIdAutoDateOffset, PanelId::AutoDate, &K::autoDateOffset);
    // Append Folder Name (9)
    AddCheck(kIdFolderNameEnabled, PanelId::FolderName, &K::folderNameEnabled);
    AddCombo(kIdFolderNameMode, PanelId::FolderName, &K::folderNameMode);
    AddText(kIdFolderNameSeparator, PanelId::FolderName, &K::folderNameSeparator);
    AddText(kIdFolderNameLevels, PanelId::FolderName, &K::folderNameLevels);
    // Numbering (10)
    AddCheck(kIdNumberingEnabled, PanelId::Numbering, &K::numberingEnabled);
    AddCombo(kIdNumberingMode, PanelId::Numbering, &K::numberingMode);
    AddCombo(kIdNumberingType, PanelId::Numbering, &K::numberingType);
    AddCombo(kIdNumberingCase, PanelId::Numbering, &K::numberingCase);
    AddText(kIdNumberingInsert, PanelId::Numbering, &K::numberingInsert);
    AddText(kIdNumberingStart, PanelId::Numbering, &K::numberingStart);
    AddText(kIdNumberingIncrement, PanelId::Numbering, &K::numberingIncrement);
    AddText(kIdNumberingPad, PanelId::Numbering, &K::numberingPad);
    AddText(kIdNumberingBreak, PanelId::Numbering, &K::numberingBreak);
    AddText(kIdNumberingSeparator, PanelId::Numbering, &K::numberingSeparator);
    AddCheck(kIdNumberingBreakFolder, PanelId::Numbering, &K::numberingBreakFolder);
    // Extension (11)
    AddCheck(kIdExtensionEnabled, PanelId::Extension, &K::extensionEnabled);
    AddCombo(kIdExtensionMode, PanelId::Extension, &K::extensionMode);
    AddText(kIdExtensionFixed, PanelId::Extension, &K::extensionFixed);
    // Filters (12)
    AddText(kIdFilterMask, PanelId::Filters, &K::filterMask);
    AddText(kIdFilterCondition, PanelId::Filters, &K::filterCondition);
    AddCheck(kIdFilterMatchCase, PanelId::Filters, &K::filterMatchCase);
    AddCheck(kIdFilterUseRegex, PanelId::Filters, &K::filterUseRegex);
    AddCheck(kIdFilterFiles, PanelId::Filters, &K::filterFiles);
    AddCheck(kIdFilterFolders, PanelId::Filters, &K::filterFolders);
    AddCheck(kIdFilterSubfolders, PanelId::Filters, &K::filterSubfolders);
    AddCheck(kIdFilterHidden, PanelId::Filters, &K::filterHidden);
    AddText(kIdFilterMinNameLength, PanelId::Filters, &K::filterMinNameLength);
    AddText(kIdFilterMinPathLength, PanelId::Filters, &K::filterMinPathLength);
    AddText(kIdFilterMaxNameLength, PanelId::Filters, &K::filterMaxNameLength);
    AddText(kIdFilterMaxPathLength, PanelId::Filters, &K::filterMaxPathLength);
    {
        Control level;
        level.id = kIdFilterSubfolderLevel;
        level.group = PanelId::Filters;
        level.kind = Kind::Text;
        level.getText = [](const KorvaneCriteria& value) { return QString::number(value.filterSubfolderLevel); };
        level.setText = [](KorvaneCriteria& value, const QString& text) {
            value.filterSubfolderLevel = quint32(std::max(0, EngineUtil::ToInt(text)));
        };
        AddControl(std::move(level));
    }
    // New Location (13) and the name segment.
    AddText(kIdNewLocationPath, PanelId::NewLocation, &K::newLocationPath);
    AddCheck(kIdCopyNotMove, PanelId::NewLocation, &K::copyNotMove);
    AddCheck(kIdNameSegmentEnabled, PanelId::NameSegment, &K::nameSegmentEnabled);
    AddText(kIdSegmentFrom, PanelId::NameSegment, &K::segmentFrom);
    AddText(kIdSegmentTo, PanelId::NameSegment, &K::segmentTo);
    // Special (14): the feature boxes.
    AddCheck(kIdChangeAttributes, PanelId::Special, &K::changeAttributes);
    AddCheck(kIdChangeTimestamps, PanelId::Special, &K::changeTimestamps);
    AddCheck(kIdCharacterTranslation, PanelId::Special, &K::characterTranslation);
    AddCheck(kIdJavascriptRenaming, PanelId::Special, &K::javascriptRenaming);
    AddCheck(kIdChangeCriteriaOrder, PanelId::Special, &K::changeCriteriaOrder);
}

void CCriteriaBinding::Bind(QWidget* root)
{
    m_root = root;
    for (Control& control : m_controls) {
        QWidget* widget = root->findChild<QWidget*>(QString::number(control.id));
        if (widget == nullptr)
            continue;
        control.widget = widget;
        Connect(control.id, widget);
    }
    ShowValue();
}

void CCriteriaBinding::BindAlso(QWidget* root)
{
    m_otherRoots.emplace_back(root);
    for (Control& control : m_controls) {
        QWidget* widget = root->findChild<QWidget*>(QString::number(control.id));
        if (widget == nullptr)
            continue;
        control.mirrors.emplace_back(widget);
        Connect(control.id, widget);
        Show(control);
    }
    UpdateEnabledStates();
}

void CCriteriaBinding::Connect(int id, QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        connect(edit, &QLineEdit::textChanged, this, [this, id, edit] {
            if (Control* c = Find(id))
                OnEdited(*c, edit);
        });
        if (id == kIdFilterMask || id == kIdFilterCondition || id == kIdNewLocationPath) {
            connect(edit, &QLineEdit::editingFinished, this, [this, id] {
                NormaliseOnLeave(id);
                if (id == kIdNewLocationPath) {
                    emit CriteriaChanged(PanelId::NewLocation);
                    return;
                }
                bool& edited = id == kIdFilterMask ? m_maskEdited : m_conditionEdited;
                if (!edited)
                    return;
                edited = false;
                emit FiltersChanged();
            });
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        // Clicks only: a box set by the program reports nothing.
        connect(check, &QCheckBox::clicked, this, [this, id, check] {
            if (Control* c = Find(id))
                OnEdited(*c, check);
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo, &QComboBox::activated, this, [this, id, combo] {
            if (Control* c = Find(id))
                OnEdited(*c, combo);
        });
    }
}

void CCriteriaBinding::OnEdited(Control& control, QWidget* source)
{
    if (m_showing || source == nullptr)
        return;
    const quint32 oldLevel = m_value.filterSubfolderLevel;
    switch (control.kind) {
    case Kind::Text:
        control.setText(m_value, static_cast<QLineEdit*>(source)->text());
        break;
    case Kind::Check:
        control.setInt(m_value, static_cast<QCheckBox*>(source)->isChecked() ? 1 : 0);
        break;
    case Kind::Combo:
        control.setInt(m_value, static_cast<QComboBox*>(source)->currentIndex());
        break;
    }
    ShowOthers(control, source);
    ApplyRules(control.id);
    UpdateEnabledStates();

    const int id = control.id;
    if (control.group == PanelId::Filters) {
        if (id == kIdFilterMask)
            m_maskEdited = true;
        else if (id == kIdFilterCondition)
            m_conditionEdited = true;
        else if (id != kIdFilterSubfolderLevel || m_value.filterSubfolderLevel != oldLevel)
            emit FiltersChanged();
        return;
    }
    if (id == kIdNewLocationPath)
        return; // the path counts when its edit is left
    if (id == kIdCopyNotMove) {
        emit CopyNotMoveChanged(m_value.copyNotMove != 0);
        return;
    }
    if (IsSpecialBox(id)) {
        emit SpecialBoxClicked(id, control.getInt(m_value) != 0);
        return;
    }
    emit CriteriaChanged(control.group);
}

void CCriteriaBinding::NormaliseOnLeave(int controlId)
{
    if (controlId == kIdNewLocationPath) {
        // The target folder: no blanks around it and one closing separator.
        QString path = m_value.newLocationPath.trimmed();
        if (!path.isEmpty() && !path.endsWith(u'/'))
            path += u'/';
        if (path != m_value.newLocationPath) {
            m_value.newLocationPath = path;
            ShowControl(kIdNewLocationPath);
        }
    } else if (controlId == kIdFilterCondition) {
        // The condition is kept with single quotes, as favourites files store it.
        QString condition = m_value.filterCondition.trimmed();
        condition.replace(u'"', u'\'');
        if (condition != m_value.filterCondition) {
            m_value.filterCondition = condition;
            ShowControl(kIdFilterCondition);
        }
    }
}

void CCriteriaBinding::UpdateEnabledStates()
{
    // The range end counts only for the two range modes, the position only for "到位置".
    const bool range = static_cast<int>(m_value.moveCopySource) >= static_cast<int>(MoveCopySource::CopyRange);
    const bool position = m_value.moveCopyTarget == MoveCopyTarget::ToPosition;
    for (const auto& [id, enabled] : {std::pair{kIdMoveCopyRange, range},
                                      {kIdMoveCopyRangeSpin, range},
                                      {kIdMoveCopyTargetPos, position},
                                      {kIdMoveCopyTargetPosSpin, position}}) {
        if (Control* control = Find(id); control != nullptr && control->widget)
            control->widget->setEnabled(enabled);
        else if (m_root)
            if (QWidget* widget = m_root->findChild<QWidget*>(QString::number(id)))
                widget->setEnabled(enabled);
        for (const QPointer<QWidget>& root : m_otherRoots)
            if (root)
                if (QWidget* widget = root->findChild<QWidget*>(QString::number(id)))
                    widget->setEnabled(enabled);
    }
}

void CCriteriaBinding::ApplyRules(int controlId)
{
    switch (controlId) {
    case kIdNameFixed: // a fixed name typed: mode "固定", unless the name pads digits or reformats a date
        if (m_value.nameMode != NameMode::PadDigits && m_value.nameMode != NameMode::ReformatDate) {
            m_value.nameMode = NameMode::Fixed;
            ShowControl(kIdNameMode);
        }
        break;
    case kIdMoveCopyTargetPos:
        m_value.moveCopyTarget = MoveCopyTarget::ToPosition;
        ShowControl(kIdMoveCopyTarget);
        break;
    case kIdAutoDateCustom:
        m_value.autoDateFormat = AutoDateFormat::Custom;
        ShowControl(kIdAutoDateFormat);
        break;
    case kIdNumberingInsert:
        m_value.numberingMode = NumberingMode::Insert;
        ShowControl(kIdNumberingMode);
        break;
    case kIdExtensionFixed:
        if (static_cast<int>(m_value.extensionMode) < static_cast<int>(ExtensionMode::Fixed)) {
            m_value.extensionMode = ExtensionMode::Fixed;
            ShowControl(kIdExtensionMode);
        }
        break;
    case kIdFilterSubfolderLevel:
        if (m_value.filterSubfolderLevel > 0) {
            m_value.filterSubfolders = 1;
            ShowControl(kIdFilterSubfolders);
        }
        break;
    default:
        break;
    }
}

void CCriteriaBinding::SetValue(const KorvaneCriteria& value)
{
    m_value = value;
    ShowValue();
}

void CCriteriaBinding::ShowValue()
{
    for (Control& control : m_controls)
        Show(control);
    UpdateEnabledStates();
    m_maskEdited = false;
    m_conditionEdited = false;
}

void CCriteriaBinding::ShowControl(int id)
{
    if (Control* control = Find(id))
        Show(*control);
}

void CCriteriaBinding::Show(Control& control)
{
    ShowIn(control, control.widget);
    for (const QPointer<QWidget>& mirror : control.mirrors)
        ShowIn(control, mirror);
}

void CCriteriaBinding::ShowOthers(Control& control, const QWidget* source)
{
    if (control.widget != source)
        ShowIn(control, control.widget);
    for (const QPointer<QWidget>& mirror : control.mirrors)
        if (mirror != source)
            ShowIn(control, mirror);
}

void CCriteriaBinding::ShowIn(const Control& control, QWidget* widget)
{
    if (widget == nullptr)
        return;
    const bool wasShowing = m_showing;
    m_showing = true;
    switch (control.kind) {
    case Kind::Text: {
        auto* edit = static_cast<QLineEdit*>(widget);
        const QString text = control.getText(m_value);
        if (edit->text() != text)
            edit->setText(text);
        break;
    }
    case Kind::Check:
        static_cast<QCheckBox*>(widget)->setChecked(control.getInt(m_value) != 0);
        break;
    case Kind::Combo: {
        auto* combo = static_cast<QComboBox*>(widget);
        // A number no item has (from a file) selects nothing and is kept in the value.
        const int index = control.getInt(m_value);
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        break;
    }
    }
    m_showing = wasShowing;
}

CCriteriaBinding::Control* CCriteriaBinding::Find(int id)
{
    for (Control& control : m_controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

int CCriteriaBinding::GroupOf(int controlId) const
{
    for (const Control& control : m_controls)
        if (control.id == controlId)
            return control.group;
    return 0;
}

bool CCriteriaBinding::AreFiltersChanged(const KorvaneCriteria& value)
{
    const KorvaneCriteria d;
    return value.filterMask != d.filterMask || value.filterMatchCase != 0 || value.filterUseRegex != 0 ||
           value.filterFiles == 0 || value.filterFolders == 0 || value.filterSubfolders != 0 ||
           value.filterHidden != 0 || value.filterSubfolderLevel != 0 ||
           value.filterMinNameLength != d.filterMinNameLength || value.filterMinPathLength != d.filterMinPathLength ||
           value.filterMaxNameLength != d.filterMaxNameLength || value.filterMaxPathLength != d.filterMaxPathLength ||
           !value.filterCondition.isEmpty();
}

bool CCriteriaBinding::ResetPanel(int groupId)
{
    const KorvaneCriteria d;
    KorvaneCriteria& v = m_value;
    switch (groupId) {
    case PanelId::RegEx:
        v.regexMatch = d.regexMatch;
        v.regexReplace = d.regexReplace;
        v.regexIncludeExtension = d.regexIncludeExtension;
        v.regexSimple = d.regexSimple;
        v.regexV2 = d.regexV2;
        v.regexEnabled = 1;
        break;
    case PanelId::Name:
        v.nameMode = d.nameMode;
        v.nameFixed = d.nameFixed;
        v.nameEnabled = 1;
        break;
    case PanelId::Replace:
        v.replaceText = d.replaceText;
        v.replaceWith = d.replaceWith;
        v.replaceMatchCase = d.replaceMatchCase;
        v.replaceFirstOnly = d.replaceFirstOnly;
        v.replaceEnabled = 1;
        break;
    case PanelId::Case:
        v.caseMode = d.caseMode;
        v.caseExceptions = d.caseExceptions;
        v.caseEnabled = 1;
        break;
    case PanelId::Remove: {
        const CropMode crop = v.removeCropMode; // the crop mode stays
        v.removeFirstN = d.removeFirstN;
        v.removeLastN = d.removeLastN;
        v.removeFrom = d.removeFrom;
        v.removeTo = d.removeTo;
        v.removeChars = d.removeChars;
        v.removeWords = d.removeWords;
        v.removeCropText = d.removeCropText;
        v.removeDigits = v.removeLetters = v.removeSymbols = v.removeHigh = 0;
        v.removeTrim = v.removeDoubleSpace = v.removeAccents = 0;
        v.removeLeadDots = d.removeLeadDots;
        v.removeCropMode = crop;
        v.removeEnabled = 1;
        break;
    }
    case PanelId::MoveCopy:
        v.moveCopySource = d.moveCopySource;
        v.moveCopyNumber = d.moveCopyNumber;
        v.moveCopyRange = d.moveCopyRange;
        v.moveCopyTarget = d.moveCopyTarget;
        v.moveCopyTargetPos = d.moveCopyTargetPos;
        v.moveCopySeparator = d.moveCopySeparator;
        v.moveCopyEnabled = 1;
        break;
    case PanelId::Add:
        v.addPrefix = d.addPrefix;
        v.addInsert = d.addInsert;
        v.addInsertPos = d.addInsertPos;
        v.addSuffix = d.addSuffix;
        v.addWordSpace = d.addWordSpace;
        v.addEnabled = 1;
        break;
    case PanelId::AutoDate:
        v.autoDateMode = d.autoDateMode;
        v.autoDateType = d.autoDateType;
        v.autoDateFormat = d.autoDateFormat;
        v.autoDateSeparator = d.autoDateSeparator;
        v.autoDateSegments = d.autoDateSegments;
        v.autoDateCustom = d.autoDateCustom;
        v.autoDateCentury = d.autoDateCentury;
        v.autoDateOffset = d.autoDateOffset;
        v.autoDateEnabled = 1;
        break;
    case PanelId::FolderName:
        v.folderNameMode = d.folderNameMode;
        v.folderNameLevels = d.folderNameLevels;
        v.folderNameSeparator = d.folderNameSeparator;
        v.folderNameEnabled = 1;
        break;
    case PanelId::Numbering:
        v.numberingMode = d.numberingMode;
        v.numberingStart = d.numberingStart;
        v.numberingInsert = d.numberingInsert;
        v.numberingIncrement = d.numberingIncrement;
        v.numberingPad = d.numberingPad;
        v.numberingBreak = d.numberingBreak;
        v.numberingSeparator = d.numberingSeparator;
        v.numberingType = d.numberingType;
        v.numberingCase = d.numberingCase;
        v.numberingBreakFolder = d.numberingBreakFolder;
        v.numberingEnabled = 1;
        break;
    case PanelId::Extension: // the enable box stays as it is
        v.extensionMode = d.extensionMode;
        v.extensionFixed = d.extensionFixed;
        break;
    case PanelId::Filters:
        v.filterMask = d.filterMask;
        v.filterMatchCase = d.filterMatchCase;
        v.filterUseRegex = d.filterUseRegex;
        v.filterFiles = d.filterFiles;
        v.filterFolders = d.filterFolders;
        v.filterSubfolders = d.filterSubfolders;
        v.filterHidden = d.filterHidden;
        v.filterSubfolderLevel = d.filterSubfolderLevel;
        v.filterMinNameLength = d.filterMinNameLength;
        v.filterMinPathLength = d.filterMinPathLength;
        v.filterMaxNameLength = d.filterMaxNameLength;
        v.filterMaxPathLength = d.filterMaxPathLength;
        v.filterCondition = d.filterCondition;
        break;
    case PanelId::NewLocation:
        v.newLocationPath.clear();
        v.copyNotMove = 1;
        break;
    case PanelId::Special: // the settings behind the boxes are kept
        v.changeAttributes = v.changeTimestamps = v.characterTranslation = 0;
        v.changeCriteriaOrder = v.javascriptRenaming = 0;
        break;
    case PanelId::NameSegment:
        v.segmentFrom = d.segmentFrom;
        v.segmentTo = d.segmentTo;
        v.nameSegmentEnabled = 1;
        break;
    default:
        return false;
    }
    ShowValue();
    emit CriteriaChanged(groupId);
    return true;
}
