#pragma once

#include "engine/criteria.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

class CRenameSession;
class QWidget;

/// The one binding between the criteria panels' controls and the session's criteria. A change in
/// any bound control writes the criteria through the session at once and reports which panel
/// changed; SetValue() puts a whole
/// value into the panels without any change being reported. The engine reads the value and never
/// a widget. The small rules that tie one control to another (typing a fixed name switches the
/// Name mode to "固定", ...) act on the value here, so that every window that binds it behaves the
/// same. UI thread only.
class CCriteriaBinding : public QObject
{
    Q_OBJECT
public:
    /// The panels edit the criteria of `session`, which must outlive the binding.
    explicit CCriteriaBinding(CRenameSession& session, QObject* parent = nullptr);

    /// Binds the controls found under `root` by their ids and shows the value in them. A control that
    /// is missing is skipped (a window may hold only some panels).
    void Bind(QWidget* root);
    /// Binds a second set of the same controls (another window showing some panels again) to the
    /// same value: a change in either set writes the value and shows in the other at once.
    void BindAlso(QWidget* root);

    const KorvaneCriteria& Value() const { return m_value; }
    /// Replaces the whole value (a favourite loaded, File New) and shows it; reports no change.
    void SetValue(const KorvaneCriteria& value);
    /// Shows the value in every bound control; reports no change.
    void ShowValue();
    /// Resets one panel (its group-box id) to the defaults of File New, shows it and reports the
    /// change. Extension keeps its enable box, Remove its crop mode, Special the settings behind
    /// its boxes. Returns false for an unknown id.
    bool ResetPanel(int groupId);

    /// Whether the Filters differ from their defaults (the listing then filters); see the engine's
    /// AreFiltersChanged.
    static bool AreFiltersChanged(const KorvaneCriteria& value);

    /// The panel (group-box id) the 'R' button `buttonId` resets; 0 for any other button. The
    /// Filters' reset is not among them: it lists the folder again as well.
    static int PanelOfResetButton(int buttonId);

    /// The id of the group box a control belongs to; 0 for a control that is not bound.
    int GroupOf(int controlId) const;

signals:
    /// A criteria panel changed (the group-box id): the new names must be computed again.
    void CriteriaChanged(int groupId);
    /// A Filters control changed in a way that asks for a new listing (the check boxes and lengths
    /// at once, the mask and condition when their edit is left after typing).
    void FiltersChanged();
    /// The copy-not-move box was toggled (recorded in the value; nothing to recompute).
    void CopyNotMoveChanged(bool on);
    /// A Special feature box was clicked (1294 ... 1300) and is now `checked`.
    void SpecialBoxClicked(int boxId, bool checked);
    /// The user chose an item of the list `controlId`, the one it showed included (after
    /// CriteriaChanged for its panel).
    void ItemChosen(int controlId);

private:
    enum class Kind
    {
        Text,
        Check,
        Combo,
    };
    struct Control
    {
        int id = 0;
        int group = 0;
        Kind kind = Kind::Text;
        std::function<QString(const KorvaneCriteria&)> getText;
        std::function<void(KorvaneCriteria&, const QString&)> setText;
        std::function<int(const KorvaneCriteria&)> getInt;
        std::function<void(KorvaneCriteria&, int)> setInt;
        QPointer<QWidget> widget;
        /// The same control in the windows bound with BindAlso().
        std::vector<QPointer<QWidget>> mirrors;
    };

    void BuildTable();
    // A control bound to a member of a panel value belongs to that panel's group box.
    template <typename Panel>
    void AddText(int id, QString Panel::*member);
    template <typename Panel>
    void AddCheck(int id, int Panel::*member);
    template <typename E, typename Panel>
    void AddCombo(int id, E Panel::*member);
    void AddControl(Control control);

    void Connect(int id, QWidget* widget);
    void OnEdited(Control& control, QWidget* source);
    /// Shows the value in the widgets of `control` other than `source`.
    void ShowOthers(Control& control, const QWidget* source);
    void ApplyRules(int controlId);
    /// Tidies a text when its edit is left: the target folder and the filter condition.
    void NormaliseOnLeave(int controlId);
    /// Enables the Move/Copy range end and target position only where their modes use them.
    void UpdateEnabledStates();
    void Show(Control& control);
    void ShowIn(const Control& control, QWidget* widget);
    void ShowControl(int id);
    Control* Find(int id);

    CRenameSession& m_session;
    /// The session's criteria, read; written only through the session.
    const KorvaneCriteria& m_value;
    QPointer<QWidget> m_root;
    std::vector<QPointer<QWidget>> m_otherRoots;
    std::vector<Control> m_controls;
    bool m_showing = false;
    bool m_maskEdited = false;
    bool m_conditionEdited = false;
};
