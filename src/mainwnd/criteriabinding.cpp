#include "mainwnd/criteriabinding.h"

#include "engine/engineutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace
{

constexpr int kSpecialBoxes[] = {1294, 1295, 1296, 1297, 1300};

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
    AddCheck(1147, PanelId::RegEx, &K::regexEnabled);
    AddText(1010, PanelId::RegEx, &K::regexMatch);
    AddText(1011, PanelId::RegEx, &K::regexReplace);
    AddCheck(1162, PanelId::RegEx, &K::regexIncludeExtension);
    AddCheck(1186, PanelId::RegEx, &K::regexSimple);
    AddCheck(1185, PanelId::RegEx, &K::regexV2);
    // Name (2)
    AddCheck(1145, PanelId::Name, &K::nameEnabled);
    AddCombo(1015, PanelId::Name, &K::nameMode);
    AddText(1019, PanelId::Name, &K::nameFixed);
    // Replace (3)
    AddCheck(1144, PanelId::Replace, &K::replaceEnabled);
    AddText(1029, PanelId::Replace, &K::replaceText);
    AddText(1030, PanelId::Replace, &K::replaceWith);
    AddCheck(1031, PanelId::Replace, &K::replaceMatchCase);
    AddCheck(1187, PanelId::Replace, &K::replaceFirstOnly);
    // Case (4)
    AddCheck(1146, PanelId::Case, &K::caseEnabled);
    AddCombo(1023, PanelId::Case, &K::caseMode);
    AddText(1163, PanelId::Case, &K::caseExceptions);
    // Remove (5)
    AddCheck(1143, PanelId::Remove, &K::removeEnabled);
    AddText(1035, PanelId::Remove, &K::removeFirstN);
    AddText(1036, PanelId::Remove, &K::removeLastN);
    AddText(1073, PanelId::Remove, &K::removeFrom);
    AddText(1072, PanelId::Remove, &K::removeTo);
    AddText(1064, PanelId::Remove, &K::removeChars);
    AddText(1097, PanelId::Remove, &K::removeWords);
    AddText(1157, PanelId::Remove, &K::removeCropText);
    AddCombo(1156, PanelId::Remove, &K::removeCropMode);
    AddCombo(1191, PanelId::Remove, &K::removeLeadDots);
    AddCheck(1034, PanelId::Remove, &K::removeDigits);
    AddCheck(1082, PanelId::Remove, &K::removeLetters);
    AddCheck(1083, PanelId::Remove, &K::removeSymbols);
    AddCheck(1086, PanelId::Remove, &K::removeHigh);
    AddCheck(1148, PanelId::Remove, &K::removeTrim);
    AddCheck(1158, PanelId::Remove, &K::removeDoubleSpace);
    AddCheck(1174, PanelId::Remove, &K::removeAccents);
    // Move/Copy Parts (6)
    AddCheck(1167, PanelId::MoveCopy, &K::moveCopyEnabled);
    AddCombo(1177, PanelId::MoveCopy, &K::moveCopySource);
    AddCombo(1178, PanelId::MoveCopy, &K::moveCopyTarget);
    AddText(1061, PanelId::MoveCopy, &K::moveCopyNumber);
    AddText(1197, PanelId::MoveCopy, &K::moveCopyRange);
    AddText(1165, PanelId::MoveCopy, &K::moveCopyTargetPos);
    AddText(1170, PanelId::MoveCopy, &K::moveCopySeparator);
    // Add (7)
    AddCheck(1142, PanelId::Add, &K::addEnabled);
    AddText(1039, PanelId::Add, &K::addPrefix);
    AddText(1077, PanelId::Add, &K::addInsert);
    AddText(1079, PanelId::Add, &K::addInsertPos);
    AddText(1040, PanelId::Add, &K::addSuffix);
    AddCheck(1175, PanelId::Add, &K::addWordSpace);
    // Auto Date (8)
    AddCheck(1141, PanelId::AutoDate, &K::autoDateEnabled);
    AddCombo(1066, PanelId::AutoDate, &K::autoDateMode);
    AddCombo(1093, PanelId::AutoDate, &K::autoDateType);
    AddCombo(1068, PanelId::AutoDate, &K::autoDateFormat);
    AddText(1071, PanelId::AutoDate, &K::autoDateSeparator);
    AddText(1085, PanelId::AutoDate, &K::autoDateSegments);
    AddText(1105, PanelId::AutoDate, &K::autoDateCustom);
    AddCheck(1098, PanelId::AutoDate, &K::autoDateCentury);
    AddText(1057, PanelId::AutoDate, &K::autoDateOffset);
    // Append Folder Name (9)
    AddCheck(1140, PanelId::FolderName, &K::folderNameEnabled);
    AddCombo(1220, PanelId::FolderName, &K::folderNameMode);
    AddText(1221, PanelId::FolderName, &K::folderNameSeparator);
    AddText(1171, PanelId::FolderName, &K::folderNameLevels);
    // Numbering (10)
    AddCheck(1138, PanelId::Numbering, &K::numberingEnabled);
    AddCombo(1041, PanelId::Numbering, &K::numberingMode);
    AddCombo(1222, PanelId::Numbering, &K::numberingType);
    AddCombo(1189, PanelId::Numbering, &K::numberingCase);
    AddText(1102, PanelId::Numbering, &K::numberingInsert);
    AddText(1047, PanelId::Numbering, &K::numberingStart);
    AddText(1048, PanelId::Numbering, &K::numberingIncrement);
    AddText(1049, PanelId::Numbering, &K::numberingPad);
    AddText(1136, PanelId::Numbering, &K::numberingBreak);
    AddText(1050, PanelId::Numbering, &K::numberingSeparator);
    AddCheck(1087, PanelId::Numbering, &K::numberingBreakFolder);
    // Extension (11)
    AddCheck(1139, PanelId::Extension, &K::extensionEnabled);
    AddCombo(1081, PanelId::Extension, &K::extensionMode);
    AddText(1020, PanelId::Extension, &K::extensionFixed);
    // Filters (12)
    AddText(1052, PanelId::Filters, &K::filterMask);
    AddText(1207, PanelId::Filters, &K::filterCondition);
    AddCheck(1125, PanelId::Filters, &K::filterMatchCase);
    AddCheck(1179, PanelId::Filters, &K::filterUseRegex);
    AddCheck(1055, PanelId::Filters, &K::filterFiles);
    AddCheck(1054, PanelId::Filters, &K::filterFolders);
    AddCheck(1159, PanelId::Filters, &K::filterSubfolders);
    AddCheck(1062, PanelId::Filters, &K::filterHidden);
    AddText(1127, PanelId::Filters, &K::filterMinNameLength);
    AddText(1134, PanelId::Filters, &K::filterMinPathLength);
    AddText(1149, PanelId::Filters, &K::filterMaxNameLength);
    AddText(1151, PanelId::Filters, &K::filterMaxPathLength);
    {
        Control level;
        level.id = 1353;
        level.group = PanelId::Filters;
        level.kind = Kind::Text;
        level.getText = [](const KorvaneCriteria& value) { return QString::number(value.filterSubfolderLevel); };
        level.setText = [](KorvaneCriteria& value, const QString& text) {
            value.filterSubfolderLevel = quint32(std::max(0, EngineUtil::ToInt(text)));
        };
        AddControl(std::move(level));
    }
    // New Location (13) and the name segment.
    AddText(1058, PanelId::NewLocation, &K::newLocationPath);
    AddCheck(1161, PanelId::NewLocation, &K::copyNotMove);
    AddCheck(1196, PanelId::NameSegment, &K::nameSegmentEnabled);
    AddText(1184, PanelId::NameSegment, &K::segmentFrom);
    AddText(1194, PanelId::NameSegment, &K::segmentTo);
    // Special (14): the feature boxes.
    AddCheck(1294, PanelId::Special, &K::changeAttributes);
    AddCheck(1295, PanelId::Special, &K::changeTimestamps);
    AddCheck(1296, PanelId::Special, &K::characterTranslation);
    AddCheck(1297, PanelId::Special, &K::javascriptRenaming);
    AddCheck(1300, PanelId::Special, &K::changeCriteriaOrder);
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
        if (id == 1052 || id == 1207 || id == 1058) {
            connect(edit, &QLineEdit::editingFinished, this, [this, id] {
                NormaliseOnLeave(id);
                if (id == 1058) {
                    emit CriteriaChanged(PanelId::NewLocation);
                    return;
                }
                bool& edited = id == 1052 ? m_maskEdited : m_conditionEdited;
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
        if (id == 1052)
            m_maskEdited = true;
        else if (id == 1207)
            m_conditionEdited = true;
        else if (id != 1353 || m_value.filterSubfolderLevel != oldLevel)
            emit FiltersChanged();
        return;
    }
    if (id == 1058)
        return; // the path counts when its edit is left
    if (id == 1161) {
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
    if (controlId == 1058) {
        // The target folder: no blanks around it and one closing separator.
        QString path = m_value.newLocationPath.trimmed();
        if (!path.isEmpty() && !path.endsWith(u'/'))
            path += u'/';
        if (path != m_value.newLocationPath) {
            m_value.newLocationPath = path;
            ShowControl(1058);
        }
    } else if (controlId == 1207) {
        // The condition is kept with single quotes, as favourites files store it.
        QString condition = m_value.filterCondition.trimmed();
        condition.replace(u'"', u'\'');
        if (condition != m_value.filterCondition) {
            m_value.filterCondition = condition;
            ShowControl(1207);
        }
    }
}

void CCriteriaBinding::UpdateEnabledStates()
{
    // The range end counts only for the two range modes, the position only for "到位置".
    const bool range = static_cast<int>(m_value.moveCopySource) >= static_cast<int>(MoveCopySource::CopyRange);
    const bool position = m_value.moveCopyTarget == MoveCopyTarget::ToPosition;
    for (const auto& [id, enabled] : {std::pair{1197, range}, {1198, range}, {1165, position}, {1166, position}}) {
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
    case 1019: // a fixed name typed: mode "固定", unless the name pads digits or reformats a date
        if (m_value.nameMode != NameMode::PadDigits && m_value.nameMode != NameMode::ReformatDate) {
            m_value.nameMode = NameMode::Fixed;
            ShowControl(1015);
        }
        break;
    case 1165:
        m_value.moveCopyTarget = MoveCopyTarget::ToPosition;
        ShowControl(1178);
        break;
    case 1105:
        m_value.autoDateFormat = AutoDateFormat::Custom;
        ShowControl(1068);
        break;
    case 1102:
        m_value.numberingMode = NumberingMode::Insert;
        ShowControl(1041);
        break;
    case 1020:
        if (static_cast<int>(m_value.extensionMode) < static_cast<int>(ExtensionMode::Fixed)) {
            m_value.extensionMode = ExtensionMode::Fixed;
            ShowControl(1081);
        }
        break;
    case 1353:
        if (m_value.filterSubfolderLevel > 0) {
            m_value.filterSubfolders = 1;
            ShowControl(1159);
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
