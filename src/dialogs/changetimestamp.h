#pragma once

#include "engine/criteria.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

/// Edits the time-stamp settings of the Special panel: for the created, modified and accessed
/// times a mode (no change, current, copy of the other time, date taken, fixed, relative offset)
/// with its fixed local date and time, an offset in days, hours, minutes and seconds and its sign,
/// and what the picture's date taken is set from. The creation time cannot be set here (the
/// system keeps it), so its group offers only "no change"; a mode already stored for it is shown
/// and kept until the user picks "no change", and the run reports that it could not apply it.
/// Changing a fixed date or time selects that time's "fixed" mode. The opener sets the settings
/// before exec() and reads them after Accepted. UI thread.
class CChangeTimestamp : public QDialog
{
    Q_OBJECT

public:
    enum Which
    {
        Created,
        Modified,
        Accessed,
        TimeCount
    };

    explicit CChangeTimestamp(QWidget* parent = nullptr);

    void SetSettings(const TimestampChangeSettings& settings);
    TimestampChangeSettings Settings() const { return m_settings; }

    /// Whether the time can be set on this system.
    static bool IsSettable(Which which);

    void accept() override;

private:
    struct TimeControls
    {
        QButtonGroup* modes = nullptr;
        QDateEdit* date = nullptr;
        QTimeEdit* time = nullptr;
        std::array<QLineEdit*, 4> offset{};
        QCheckBox* negative = nullptr;
    };
    QWidget* MakeTimeGroup(Which which);

    TimestampChangeSettings m_settings;
    std::array<TimeControls, TimeCount> m_controls;
    QComboBox* m_dateTaken = nullptr;
};

/// The time-stamps command: runs the dialog on the criteria's settings; after OK stores all of
/// them. True on OK: the caller then recomputes, shows "Timestamp settings stored" and refreshes the
/// Special panel's status.
bool RunChangeTimestampDialog(QWidget* parent, KorvaneCriteria& criteria);
