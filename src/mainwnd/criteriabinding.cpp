/*
 * Moves criteria between widgets and the session through a table with one row per control id, each
 * row holding closures that read and write one field. The constructor fills the table; Bind() and
 * BindAlso() then attach widgets to its rows by object name. A user's edit enters at OnEdited(),
 * is written through the session, copied to the same control in other windows, may switch a
 * related field in ApplyRules() and ends in the signal that suits its panel. In the other
 * direction ShowIn() puts a field into a widget, with m_showing raised so that the widget's own
 * change signal is not taken for an edit. The session's criteria are read by reference, so each
 * step sees what the step before it wrote.
 */
#include "mainwnd/criteriabinding.h"

#include "engine/engineutil.h"
#include "mainwnd/controlids.h"
#include "session/renamesession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace
{

// A click on one of these is reported by SpecialBoxClicked instead of CriteriaChanged. A feature
// box added to the Special rows of BuildTable() needs its id here too, or it is reported like an
// ordinary criteria control.
constexpr int kSpecialBoxes[] = {kIdChangeAttributes, kIdChangeTimestamps, kIdCharacterTranslation,
                                 kIdJavascriptRenaming, kIdChangeCriteriaOrder};

bool IsSpecialBox(int id)
{
    return std::find(std::begin(kSpecialBoxes), std::end(kSpecialBoxes), id) != std::end(kSpecialBoxes);
}

/// Adds the widgets under `parent` to `found` by object name, a name already there kept, in the
/// order root->findChild<QWidget*>(name) searches (the direct children of a level before anything
/// deeper, then each child's subtree in turn), so that from the root each name gives the widget
/// findChild() gives: one walk of the window for all controls instead of one per control.
void CollectWidgetsByName(const QObject* parent, QHash<QString, QWidget*>& found)
{
    const QObjectList& children = parent->children();
    // The whole level is recorded before any child is entered. In a single loop, a widget named
    // "1294" deep inside the first child would win over a direct second child of that name.
    for (QObject* child : children)
        if (child->isWidgetType() && !found.contains(child->objectName()))
            found.insert(child->objectName(), static_cast<QWidget*>(child));
    // Children that are not widgets are entered as well, since a widget may hang below a plain
    // QObject.
    for (QObject* child : children)
        CollectWidgetsByName(child, found);
}

// `root` must not be null and is not itself in the result. The hash is a snapshot: widgets created
// after the call are not in it.
QHash<QString, QWidget*> WidgetsByName(const QWidget* root)
{
    QHash<QString, QWidget*> found;
    CollectWidgetsByName(root, found);
    return found;
}

} // namespace

// m_value refers to the session's own criteria and is not a copy, so it follows every later edit
// without being refreshed.
CCriteriaBinding::CCriteriaBinding(CRenameSession& session, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_value(session.Criteria())
{
    BuildTable();
}

// Find() hands out pointers into this vector, and growing it would invalidate them. Rows are
// therefore added only while the constructor runs.
void CCriteriaBinding::AddControl(Control control)
{
    m_controls.push_back(std::move(control));
}

// Panel is deduced as the class that declares the member, even where BuildTable() writes
// &K::member for an inherited one. That is how the row gets its group id without naming the panel.
template <typename Panel>
void CCriteriaBinding::AddText(int id, QString Panel::*member)
{
    Control control;
    control.id = id;
    control.group = Panel::kPanelId;
    control.kind = Kind::Text;
    control.getText = [member](const KorvaneCriteria& value) { return value.*member; };
    control.setText = [member](KorvaneCriteria& value, const QString& text) { value.*member = text; };
    AddControl(std::move(control));
}

// A click stores 0 or 1, but any number other than 0 shows as checked. A loaded 2 stays 2 until
// the box is clicked, because showing a value never writes it back.
template <typename Panel>
void CCriteriaBinding::AddCheck(int id, int Panel::*member)
{
    Control control;
    control.id = id;
    control.group = Panel::kPanelId;
    control.kind = Kind::Check;
    control.getInt = [member](const KorvaneCriteria& value) { return value.*member; };
    control.setInt = [member](KorvaneCriteria& value, int checked) { value.*member = checked; };
    AddControl(std::move(control));
}

// The stored number is the item's index: choosing the third item writes E(2). The items of a list
// must therefore stand in the order of its enum, counted from 0.
template <typename E, typename Panel>
void CCriteriaBinding::AddCombo(int id, E Panel::*member)
{
    Control control;
    control.id = id;
    control.group = Panel::kPanelId;
    control.kind = Kind::Combo;
    control.getInt = [member](const KorvaneCriteria& value) { return static_cast<int>(value.*member); };
    control.setInt = [member](KorvaneCriteria& value, int index) { value.*member = static_cast<E>(index); };
    AddControl(std::move(control));
}

// The kind of a row must match the class of the widget with that id, because OnEdited() and
// ShowIn() cast by kind without checking. Ids must be unique, as Find() stops at the first match
// and a second row would never receive edits.
void CCriteriaBinding::BuildTable()
{
    using K = KorvaneCriteria;
    // RegEx (1)
    AddCheck(kIdRegexEnabled, &K::regexEnabled);
    AddText(kIdRegexMatch, &K::regexMatch);
    AddText(kIdRegexReplace, &K::regexReplace);
    AddCheck(kIdRegexIncludeExtension, &K::regexIncludeExtension);
    AddCheck(kIdRegexSimple, &K::regexSimple);
    AddCheck(kIdRegexV2, &K::regexV2);
    // Name (2)
    AddCheck(kIdNameEnabled, &K::nameEnabled);
    AddCombo(kIdNameMode, &K::nameMode);
    AddText(kIdNameFixed, &K::nameFixed);
    // Replace (3)
    AddCheck(kIdReplaceEnabled, &K::replaceEnabled);
    AddText(kIdReplaceText, &K::replaceText);
    AddText(kIdReplaceWith, &K::replaceWith);
    AddCheck(kIdReplaceMatchCase, &K::replaceMatchCase);
    AddCheck(kIdReplaceFirstOnly, &K::replaceFirstOnly);
    // Case (4)
    AddCheck(kIdCaseEnabled, &K::caseEnabled);
    AddCombo(kIdCaseMode, &K::caseMode);
    AddText(kIdCaseExceptions, &K::caseExceptions);
    // Remove (5)
    AddCheck(kIdRemoveEnabled, &K::removeEnabled);
    // Counts and positions like this one are kept as the text typed, so an empty or non-numeric
    // entry reaches the value as it is.
    AddText(kIdRemoveFirstN, &K::removeFirstN);
    AddText(kIdRemoveLastN, &K::removeLastN);
    AddText(kIdRemoveFrom, &K::removeFrom);
    AddText(kIdRemoveTo, &K::removeTo);
    AddText(kIdRemoveChars, &K::removeChars);
    AddText(kIdRemoveWords, &K::removeWords);
    AddText(kIdRemoveCropText, &K::removeCropText);
    AddCombo(kIdRemoveCropMode, &K::removeCropMode);
    AddCombo(kIdRemoveLeadDots, &K::removeLeadDots);
    AddCheck(kIdRemoveDigits, &K::removeDigits);
    AddCheck(kIdRemoveLetters, &K::removeLetters);
    AddCheck(kIdRemoveSymbols, &K::removeSymbols);
    AddCheck(kIdRemoveHigh, &K::removeHigh);
    AddCheck(kIdRemoveTrim, &K::removeTrim);
    AddCheck(kIdRemoveDoubleSpace, &K::removeDoubleSpace);
    AddCheck(kIdRemoveAccents, &K::removeAccents);
    // Move/Copy Parts (6)
    AddCheck(kIdMoveCopyEnabled, &K::moveCopyEnabled);
    AddCombo(kIdMoveCopySource, &K::moveCopySource);
    AddCombo(kIdMoveCopyTarget, &K::moveCopyTarget);
    AddText(kIdMoveCopyNumber, &K::moveCopyNumber);
    AddText(kIdMoveCopyRange, &K::moveCopyRange);
    AddText(kIdMoveCopyTargetPos, &K::moveCopyTargetPos);
    AddText(kIdMoveCopySeparator, &K::moveCopySeparator);
    // Add (7)
    AddCheck(kIdAddEnabled, &K::addEnabled);
    AddText(kIdAddPrefix, &K::addPrefix);
    AddText(kIdAddInsert, &K::addInsert);
    AddText(kIdAddInsertPos, &K::addInsertPos);
    AddText(kIdAddSuffix, &K::addSuffix);
    AddCheck(kIdAddWordSpace, &K::addWordSpace);
    // Auto Date (8)
    AddCheck(kIdAutoDateEnabled, &K::autoDateEnabled);
    AddCombo(kIdAutoDateMode, &K::autoDateMode);
    AddCombo(kIdAutoDateType, &K::autoDateType);
    AddCombo(kIdAutoDateFormat, &K::autoDateFormat);
    AddText(kIdAutoDateSeparator, &K::autoDateSeparator);
    AddText(kIdAutoDateSegments, &K::autoDateSegments);
    AddText(kIdAutoDateCustom, &K::autoDateCustom);
    AddCheck(kIdAutoDateCentury, &K::autoDateCentury);
    AddText(kIdAutoDateOffset, &K::autoDateOffset);
    // Append Folder Name (9)
    AddCheck(kIdFolderNameEnabled, &K::folderNameEnabled);
    AddCombo(kIdFolderNameMode, &K::folderNameMode);
    AddText(kIdFolderNameSeparator, &K::folderNameSeparator);
    AddText(kIdFolderNameLevels, &K::folderNameLevels);
    // Numbering (10)
    AddCheck(kIdNumberingEnabled, &K::numberingEnabled);
    AddCombo(kIdNumberingMode, &K::numberingMode);
    AddCombo(kIdNumberingType, &K::numberingType);
    AddCombo(kIdNumberingCase, &K::numberingCase);
    AddText(kIdNumberingInsert, &K::numberingInsert);
    AddText(kIdNumberingStart, &K::numberingStart);
    AddText(kIdNumberingIncrement, &K::numberingIncrement);
    AddText(kIdNumberingPad, &K::numberingPad);
    AddText(kIdNumberingBreak, &K::numberingBreak);
    AddText(kIdNumberingSeparator, &K::numberingSeparator);
    AddCheck(kIdNumberingBreakFolder, &K::numberingBreakFolder);
    // Extension (11)
    AddCheck(kIdExtensionEnabled, &K::extensionEnabled);
    AddCombo(kIdExtensionMode, &K::extensionMode);
    AddText(kIdExtensionFixed, &K::extensionFixed);
    // Filters (12)
    AddText(kIdFilterMask, &K::filterMask);
    AddText(kIdFilterCondition, &K::filterCondition);
    AddCheck(kIdFilterMatchCase, &K::filterMatchCase);
    AddCheck(kIdFilterUseRegex, &K::filterUseRegex);
    AddCheck(kIdFilterFiles, &K::filterFiles);
    AddCheck(kIdFilterFolders, &K::filterFolders);
    AddCheck(kIdFilterSubfolders, &K::filterSubfolders);
    AddCheck(kIdFilterHidden, &K::filterHidden);
    AddText(kIdFilterMinNameLength, &K::filterMinNameLength);
    AddText(kIdFilterMinPathLength, &K::filterMinPathLength);
    AddText(kIdFilterMaxNameLength, &K::filterMaxNameLength);
    AddText(kIdFilterMaxPathLength, &K::filterMaxPathLength);
    {
        // This row is written out by hand because the field is a number behind a text edit, which
        // AddText() cannot bind. The group has to be given too, as there is no member pointer to
        // deduce it from.
        Control level;
        level.id = kIdFilterSubfolderLevel;
        level.group = PanelId::Filters;
        level.kind = Kind::Text;
        level.getText = [](const KorvaneCriteria& value) { return QString::number(value.filterSubfolderLevel); };
        level.setText = [](KorvaneCriteria& value, const QString& text) {
            // Negative numbers are raised to 0 before the cast; without that, -3 would wrap to
            // 4294967293.
            value.filterSubfolderLevel = quint32(std::max(0, EngineUtil::ToInt(text)));
        };
        AddControl(std::move(level));
    }
    // New Location (13) and the name segment.
    AddText(kIdNewLocationPath, &K::newLocationPath);
    AddCheck(kIdCopyNotMove, &K::copyNotMove);
    AddCheck(kIdNameSegmentEnabled, &K::nameSegmentEnabled);
    AddText(kIdSegmentFrom, &K::segmentFrom);
    AddText(kIdSegmentTo, &K::segmentTo);
    // Special (14): the feature boxes.
    AddCheck(kIdChangeAttributes, &K::changeAttributes);
    AddCheck(kIdChangeTimestamps, &K::changeTimestamps);
    AddCheck(kIdCharacterTranslation, &K::characterTranslation);
    AddCheck(kIdJavascriptRenaming, &K::javascriptRenaming);
    AddCheck(kIdChangeCriteriaOrder, &K::changeCriteriaOrder);
}

// Call this once for a root. The connections are lambdas, which Qt does not recognise as
// duplicates, so binding the same widgets again would handle each edit twice.
void CCriteriaBinding::Bind(QWidget* root)
{
    m_root = root;
    const QHash<QString, QWidget*> widgets = WidgetsByName(root);
    for (Control& control : m_controls) {
        // The object name of a widget is its id in decimal, so id 1294 is looked up as "1294".
        QWidget* widget = widgets.value(QString::number(control.id));
        if (widget == nullptr)
            continue;
        control.widget = widget;
        Connect(control.id, widget);
    }
    ShowValue();
}

// Unlike Bind(), this leaves the edited flags alone, so a mask typed in the first window and not
// yet left is still reported when its edit is left.
void CCriteriaBinding::BindAlso(QWidget* root)
{
    // Kept for UpdateEnabledStates(), which has to search each window for widgets that have no row
    // in the table.
    m_otherRoots.emplace_back(root);
    const QHash<QString, QWidget*> widgets = WidgetsByName(root);
    for (Control& control : m_controls) {
        QWidget* widget = widgets.value(QString::number(control.id));
        if (widget == nullptr)
            continue;
        // The pointer turns null when its window is destroyed; the entry stays in the list and
        // ShowIn() skips it.
        control.mirrors.emplace_back(widget);
        Connect(control.id, widget);
        Show(control);
    }
    UpdateEnabledStates();
}

// The slots capture the id and look the row up when the signal arrives, so they hold no pointer
// into the table. The widget's real class decides which signal is used; a widget of any other
// class is shown nothing by its own edits and gets no connection.
void CCriteriaBinding::Connect(int id, QWidget* widget)
{
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // textChanged also fires when code sets the text, so such a change counts as an edit
        // unless ShowIn() made it.
        connect(edit, &QLineEdit::textChanged, this, [this, id, edit] {
            if (Control* c = Find(id))
                OnEdited(*c, edit);
        });
        // These three texts are reported only when Return is pressed or the focus leaves, so that
        // half-typed input starts no work.
        if (id == kIdFilterMask || id == kIdFilterCondition || id == kIdNewLocationPath) {
            connect(edit, &QLineEdit::editingFinished, this, [this, id] {
                // Tidying comes before the signals, so their receivers read the final text.
                NormaliseOnLeave(id);
                // The path has no edited flag: leaving its edit reports it each time, changed or
                // not.
                if (id == kIdNewLocationPath) {
                    emit CriteriaChanged(PanelId::NewLocation);
                    return;
                }
                // The flags belong to the binding and not to a widget, so windows showing the same
                // edit share them. Tidying does not raise them, since its text is set under
                // m_showing.
                bool& edited = id == kIdFilterMask ? m_maskEdited : m_conditionEdited;
                if (!edited)
                    return;
                // Cleared before the signal, so that a receiver which moves the focus and ends the
                // edit again causes no second report.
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
        // activated fires only for a choice by the user, also when the current item is chosen
        // again, and not for setCurrentIndex().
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
    // Copied before the write, because m_value already holds the new level afterwards.
    const quint32 oldLevel = m_value.filterSubfolderLevel;
    switch (control.kind) {
    case Kind::Text: {
        const QString text = static_cast<QLineEdit*>(source)->text();
        m_session.EditCriteria([&](KorvaneCriteria& value) { control.setText(value, text); });
        break;
    }
    case Kind::Check: {
        const int checked = static_cast<QCheckBox*>(source)->isChecked() ? 1 : 0;
        m_session.EditCriteria([&](KorvaneCriteria& value) { control.setInt(value, checked); });
        break;
    }
    case Kind::Combo: {
        const int index = static_cast<QComboBox*>(source)->currentIndex();
        m_session.EditCriteria([&](KorvaneCriteria& value) { control.setInt(value, index); });
        break;
    }
    }
    // The source is left out so that the text being typed and its cursor stay as they are.
    ShowOthers(control, source);
    // The rules run before the enabled states are worked out: typing a target position switches
    // the target to ToPosition, and the states must be taken from that new mode.
    ApplyRules(control.id);
    UpdateEnabledStates();

    const int id = control.id;
    if (control.group == PanelId::Filters) {
        // The mask and condition only raise their flag here. The level counts only when its number
        // changes: going from 0 to a negative entry is stored as 0 again and asks for no listing.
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
    // The state passed on is read back from the value, which the write above has already updated.
    if (IsSpecialBox(id)) {
        emit SpecialBoxClicked(id, control.getInt(m_value) != 0);
        return;
    }
    emit CriteriaChanged(control.group);
    if (control.kind == Kind::Combo)
        emit ItemChosen(id);
}

// Works on the stored value and not on an edit's text, so it does not matter which window was
// left. The session is written only if tidying changes something. The mask passes through
// untouched.
void CCriteriaBinding::NormaliseOnLeave(int controlId)
{
    if (controlId == kIdNewLocationPath) {
        // The target folder: no blanks around it and one closing separator.
        QString path = m_value.newLocationPath.trimmed();
        // An empty path stays empty; with a separator added it would become "/", the root folder.
        if (!path.isEmpty() && !path.endsWith(u'/'))
            path += u'/';
        // " /home/a " becomes "/home/a/", while "/home/a/" is already tidy and causes no edit.
        if (path != m_value.newLocationPath) {
            m_session.EditCriteria([&](KorvaneCriteria& value) { value.newLocationPath = path; });
            ShowControl(kIdNewLocationPath);
        }
    } else if (controlId == kIdFilterCondition) {
        // The condition is kept with single quotes, as favourites files store it.
        QString condition = m_value.filterCondition.trimmed();
        condition.replace(u'"', u'\'');
        if (condition != m_value.filterCondition) {
            m_session.EditCriteria([&](KorvaneCriteria& value) { value.filterCondition = condition; });
            ShowControl(kIdFilterCondition);
        }
    }
}

// The range test compares enum numbers, so each MoveCopySource from CopyRange upwards counts as a
// range mode. The enum's order matters, and a mode added behind CopyRange is treated as a range.
void CCriteriaBinding::UpdateEnabledStates()
{
    // The range end counts only for the two range modes, the position only for "到位置".
    const bool range = static_cast<int>(m_value.moveCopySource) >= static_cast<int>(MoveCopySource::CopyRange);
    const bool position = m_value.moveCopyTarget == MoveCopyTarget::ToPosition;
    for (const auto& [id, enabled] : {std::pair{kIdMoveCopyRange, range},
                                      {kIdMoveCopyRangeSpin, range},
                                      {kIdMoveCopyTargetPos, position},
                                      {kIdMoveCopyTargetPosSpin, position}}) {
        // The two spin ids have no row in the table, so Find() gives null for them and they are
        // searched by name under the main root.
        if (Control* control = Find(id); control != nullptr && control->widget)
            control->widget->setEnabled(enabled);
        else if (m_root)
            if (QWidget* widget = m_root->findChild<QWidget*>(QString::number(id)))
                widget->setEnabled(enabled);
        // The other windows are searched for all four ids, because the branch above reaches only
        // the main widget of a row and not its mirrors. Windows already destroyed are skipped.
        for (const QPointer<QWidget>& root : m_otherRoots)
            if (root)
                if (QWidget* widget = root->findChild<QWidget*>(QString::number(id)))
                    widget->setEnabled(enabled);
    }
}

// Runs only after a user's edit, so a loaded value keeps its combination of fields even where
// typing would have changed it. The rules write the session directly and show the result under
// m_showing, so one rule cannot set off another. They emit nothing; the signal for the edited
// control follows in OnEdited().
void CCriteriaBinding::ApplyRules(int controlId)
{
    switch (controlId) {
    case kIdNameFixed: // a fixed name typed: mode "固定", unless the name pads digits or reformats a date
        if (m_value.nameMode != NameMode::PadDigits && m_value.nameMode != NameMode::ReformatDate) {
            m_session.EditCriteria([&](KorvaneCriteria& value) { value.nameMode = NameMode::Fixed; });
            ShowControl(kIdNameMode);
        }
        break;
    case kIdMoveCopyTargetPos:
        // Any change of the position text selects this target, clearing it included.
        m_session.EditCriteria([&](KorvaneCriteria& value) { value.moveCopyTarget = MoveCopyTarget::ToPosition; });
        ShowControl(kIdMoveCopyTarget);
        break;
    case kIdAutoDateCustom:
        m_session.EditCriteria([&](KorvaneCriteria& value) { value.autoDateFormat = AutoDateFormat::Custom; });
        ShowControl(kIdAutoDateFormat);
        break;
    case kIdNumberingInsert:
        m_session.EditCriteria([&](KorvaneCriteria& value) { value.numberingMode = NumberingMode::Insert; });
        ShowControl(kIdNumberingMode);
        break;
    case kIdExtensionFixed:
        // Modes numbered below Fixed switch to it; Fixed and those after it are kept, so the order
        // of ExtensionMode matters here.
        if (static_cast<int>(m_value.extensionMode) < static_cast<int>(ExtensionMode::Fixed)) {
            m_session.EditCriteria([&](KorvaneCriteria& value) { value.extensionMode = ExtensionMode::Fixed; });
            ShowControl(kIdExtensionMode);
        }
        break;
    case kIdFilterSubfolderLevel:
        // A level above 0 ticks the subfolders box, but going back to 0 does not clear it. Both
        // fields are set before OnEdited() emits its one FiltersChanged.
        if (m_value.filterSubfolderLevel > 0) {
            m_session.EditCriteria([&](KorvaneCriteria& value) { value.filterSubfolders = 1; });
            ShowControl(kIdFilterSubfolders);
        }
        break;
    default:
        break;
    }
}

// ApplyRules() is not run, so the value is taken over exactly as given.
void CCriteriaBinding::SetValue(const KorvaneCriteria& value)
{
    m_session.SetCriteria(value);
    ShowValue();
}

void CCriteriaBinding::ShowValue()
{
    for (Control& control : m_controls)
        Show(control);
    UpdateEnabledStates();
    // Any typing still waiting to be reported is forgotten, as the edits now show the stored
    // value; leaving them unchanged later asks for no listing.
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

// Setting the text of the edit in use would move its cursor to the end and could replace what was
// typed with the stored form.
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
    // The earlier state is restored at the end instead of plain false, so a nested call made while
    // a widget is being set does not lift the guard of the outer one.
    const bool wasShowing = m_showing;
    m_showing = true;
    switch (control.kind) {
    case Kind::Text: {
        auto* edit = static_cast<QLineEdit*>(widget);
        const QString text = control.getText(m_value);
        // Equal text is not set again, which keeps the cursor, the selection and the undo history.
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
        // With 5 items, 4 selects the last one, while 7 or -2 clears the selection.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
        break;
    }
    }
    m_showing = wasShowing;
}

// The pointer stays valid as long as the binding lives, since the table does not grow after
// construction. Null means the id has no row, as with the spin ids.
CCriteriaBinding::Control* CCriteriaBinding::Find(int id)
{
    for (Control& control : m_controls)
        if (control.id == id)
            return &control;
    return nullptr;
}

int CCriteriaBinding::PanelOfResetButton(int buttonId)
{
    // Built on the first call and shared by all bindings. A panel added here must also be known to
    // ResetPanelToDefaults(), or ResetPanel() returns false for it.
    static const QHash<int, int> panels = {
        {kIdRegexReset, PanelId::RegEx},
        {kIdNameReset, PanelId::Name},
        {kIdReplaceReset, PanelId::Replace},
        {kIdCaseReset, PanelId::Case},
        {kIdRemoveReset, PanelId::Remove},
        {kIdMoveCopyReset, PanelId::MoveCopy},
        {kIdAddReset, PanelId::Add},
        {kIdAutoDateReset, PanelId::AutoDate},
        {kIdFolderNameReset, PanelId::FolderName},
        {kIdNumberingReset, PanelId::Numbering},
        {kIdExtensionReset, PanelId::Extension},
        {kIdNewLocationReset, PanelId::NewLocation},
        {kIdNameSegmentReset, PanelId::NameSegment},
    };
    return panels.value(buttonId, 0);
}

// Looks at the table and not at the widgets, so an id whose widget was not found in any window
// still gives its panel.
int CCriteriaBinding::GroupOf(int controlId) const
{
    for (const Control& control : m_controls)
        if (control.id == controlId)
            return control.group;
    return 0;
}

bool CCriteriaBinding::AreFiltersChanged(const KorvaneCriteria& value)
{
    // The leading :: is needed: without it the name would find this member first and the call
    // would recurse without end.
    return ::AreFiltersChanged(value);
}

bool CCriteriaBinding::ResetPanel(int groupId)
{
    bool known = false;
    // `known` is set inside the edit, so EditCriteria() has to run the function before it returns.
    m_session.EditCriteria([&](KorvaneCriteria& value) { known = ResetPanelToDefaults(value, groupId); });
    if (!known)
        return false;
    // The defaults are shown before the signal, so receivers find the widgets and the value in
    // agreement.
    ShowValue();
    emit CriteriaChanged(groupId);
    return true;
}
