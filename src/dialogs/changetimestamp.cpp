/*
 * Edits the created, modified and accessed times of a set of criteria in three groups built by one
 * function from a table of ids and texts. The index of a group selects its table row, its controls
 * and its settings member alike. SetSettings loads a working copy into the controls; accept
 * validates the input, reads the controls into a second copy and replaces the first just before
 * closing. RunChangeTimestampDialog writes to the criteria after acceptance, so cancelling changes
 * nothing there.
 */
#include "dialogs/changetimestamp.h"

#include "controls/programmessagebox.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/modalguard.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// What differs between the groups. The rows of kTimes are indexed by Which, so their order must
// follow that enum.
struct TimeSpec
{
    const char* groupId;
    const char* title;
    // Indexed by mode, not in numeric order: entries 4 and 5 are the fixed and the relative
    // choice, which share rows with their fields.
    const char* radioIds[6];
    const char* copyText;
    const char* dateId;
    const char* timeId;
    const char* offsetIds[4];
    const char* spinIds[4];
    const char* negativeId;
};

constexpr TimeSpec kTimes[] = {
    {"1168",
     "创建时间",
     {"1165", "1166", "1181", "1183", "1167", "1169"},
     "修改",
     "1219",
     "1223",
     {"1233", "1239", "1240", "1241"},
     {"1237", "1242", "1243", "1244"},
     "1230"},
    {"1164",
     "修改时间",
     {"1177", "1178", "1180", "1184", "1179", "1182"},
     "已创建",
     "1220",
     "1222",
     {"1234", "1245", "1247", "1249"},
     {"1236", "1246", "1248", "1250"},
     "1231"},
    {"1200",
     "访问时间",
     {"1201", "1202", "1204", "1206", "1203", "1205"},
     "已创建",
     "1221",
     "1224",
     {"1235", "1251", "1253", "1255"},
     {"1238", "1252", "1254", "1256"},
     "1232"},
};

// Limits for the arrow buttons alone. Typed values may be larger: 90 minutes count as 5400 seconds
// and come back as 1 hour 30 minutes when loaded again.
constexpr int kOffsetMaximum[4] = {99, 23, 59, 59};
constexpr qint64 kOffsetUnit[4] = {86400, 3600, 60, 1};
// No file time lies further from another than 1601 from the year 3000; a longer offset can only
// be a typing slip, and an unbounded one overflowed the sum.
constexpr qint64 kMaxOffsetDays = 999999;
constexpr qint64 kMaxOffsetSeconds = kMaxOffsetDays * 86400;

// Maps an index in Which order to its settings member; anything but 0 or 1 gives the accessed
// time. accept writes through the returned reference.
TimestampChangeSettings::Time& TimeOf(TimestampChangeSettings& settings, int which)
{
    return which == 0 ? settings.created : which == 1 ? settings.modified : settings.accessed;
}

/// Two arrow buttons that step the number in `edit` within 0 ... maximum.
QWidget* MakeSpin(QWidget* parent, const QString& id, QLineEdit* edit, int maximum)
{
    auto* spin = new QWidget(parent);
    spin->setObjectName(id);
    auto* column = new QVBoxLayout(spin);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int step : {1, -1}) {
        auto* button = new QToolButton(spin);
        button->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        button->setAutoRepeat(true);
        button->setFixedSize(14, 10);
        // The edit is the context object, so Qt drops the connection when the edit is destroyed
        // and the captured pointer is not used after that.
        QObject::connect(button, &QToolButton::clicked, edit, [edit, step, maximum] {
            // An empty text reads as 0, so the up arrow then gives 1. With a maximum of 99, a
            // typed 150 becomes 99 on either arrow.
            const int value = std::clamp(edit->text().toInt() + step, 0, maximum);
            edit->setText(QString::number(value));
        });
        column->addWidget(button);
    }
    return spin;
}

} // namespace

bool CChangeTimestamp::IsSettable(Which which)
{
    return which != Created;
}

CChangeTimestamp::CChangeTimestamp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("154"));
    setWindowTitle(tr("更改文件/文件夹时间戳"));

    auto* groups = new QHBoxLayout;
    for (int w = 0; w < TimeCount; ++w)
        groups->addWidget(MakeTimeGroup(static_cast<Which>(w)));

    auto* exifBox = new QGroupBox(tr("文件属性"), this);
    exifBox->setObjectName(QStringLiteral("1208"));
    m_dateTaken = new QComboBox(exifBox);
    m_dateTaken->setObjectName(QStringLiteral("1414"));
    // The order matters: accept casts the index to DateTakenChange, and SetSettings does the
    // reverse.
    m_dateTaken->addItems({tr("不更改"), tr("创建日期"), tr("修改日期")});
    auto* exifRow = new QHBoxLayout(exifBox);
    exifRow->addWidget(new QLabel(tr("Exif 拍摄日期（原始）/项目日期设置为："), exifBox));
    exifRow->addWidget(m_dateTaken);
    exifRow->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeHelpButton(this, QStringLiteral("::/changingfiletimestamps.htm")));
    buttons->addWidget(new QLabel(tr("请注意值以天、小时、分钟、秒为单位"), this));
    AddHelpKey(this, QStringLiteral("::/changingtimestamp.htm"));
    AddOkCancel(this, buttons);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 8);
    body->addLayout(groups);
    body->addWidget(exifBox);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakeCaption(this, tr("更改文件时间戳 ")));
    layout->addLayout(body);
    layout->addWidget(MakeBottomLabel(this, tr("重命名时文件时间戳将会改变。<br>点击主屏幕上的<b>重命名</b>"
                                               "即可根据上述条件更改所选文件的时间戳。")));
}

// Builds one column and fills m_controls[which]. SetSettings and accept use those pointers, so the
// constructor calls this for all three times.
QWidget* CChangeTimestamp::MakeTimeGroup(Which which)
{
    const TimeSpec& spec = kTimes[which];
    TimeControls& controls = m_controls[which];
    const bool settable = IsSettable(which);

    auto* box = new QGroupBox(tr(spec.title), this);
    box->setObjectName(QString::fromLatin1(spec.groupId));
    auto* column = new QVBoxLayout(box);
    // The ids in this group are the numbers that accept casts to TimestampMode, so the order of
    // the texts must match that enum.
    controls.modes = new QButtonGroup(this);
    const QString texts[6] = {tr("无更改"), tr("当前"), tr(spec.copyText), tr("拍摄（原始）/项目日期"),
                              tr("固定"),   tr("详情")};
    QWidget* radios[6] = {};
    for (int k = 0; k < 6; ++k) {
        auto* radio = new QRadioButton(texts[k], box);
        radio->setObjectName(QString::fromLatin1(spec.radioIds[k]));
        // "No change" stays enabled so that a stored mode can be taken back. SetSettings can still
        // check a disabled radio to show that mode.
        radio->setEnabled(settable || k == 0);
        controls.modes->addButton(radio, k);
        radios[k] = radio;
    }
    for (int k = 0; k < 4; ++k)
        column->addWidget(radios[k]);

    controls.date = new QDateEdit(box);
    controls.date->setObjectName(QString::fromLatin1(spec.dateId));
    controls.time = new QTimeEdit(box);
    controls.time->setObjectName(QString::fromLatin1(spec.timeId));
    controls.time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    const QDateTime first(QDate(1971, 1, 1), QTime(0, 0, 1));
    const QDateTime last(QDate(2036, 12, 30), QTime(23, 59, 59));
    controls.date->setDateRange(first.date(), last.date());
    controls.date->setCalendarPopup(true);
    for (QDateTimeEdit* picker :
         {static_cast<QDateTimeEdit*>(controls.date), static_cast<QDateTimeEdit*>(controls.time)}) {
        picker->setAlignment(Qt::AlignRight);
        picker->setEnabled(settable);
        // The handler relies on button 4, so the radios are added first. Changes made by code fire
        // it too, hence the signal blockers in SetSettings.
        connect(picker, &QDateTimeEdit::dateTimeChanged, this,
                [this, which] { m_controls[which].modes->button(4)->setChecked(true); });
    }
    auto* fixedRow = new QHBoxLayout;
    fixedRow->addWidget(radios[4]);
    fixedRow->addWidget(controls.date);
    fixedRow->addWidget(controls.time);
    column->addLayout(fixedRow);

    auto* offsetRow = new QHBoxLayout;
    offsetRow->addWidget(radios[5]);
    // Permits an empty text and sets no limit on the number of digits, so accept has to check the
    // size.
    const auto digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    for (int k = 0; k < 4; ++k) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QString::fromLatin1(spec.offsetIds[k]));
        edit->setValidator(digits);
        edit->setMaximumWidth(fontMetrics().averageCharWidth() * 5);
        edit->setEnabled(settable);
        controls.offset[k] = edit;
        offsetRow->addWidget(edit);
        QWidget* spin = MakeSpin(box, QString::fromLatin1(spec.spinIds[k]), edit, kOffsetMaximum[k]);
        spin->setEnabled(settable);
        offsetRow->addWidget(spin);
    }
    controls.negative = new QCheckBox(tr("负片"), box);
    controls.negative->setObjectName(QString::fromLatin1(spec.negativeId));
    controls.negative->setEnabled(settable);
    offsetRow->addWidget(controls.negative);
    column->addLayout(offsetRow);
    if (!settable) {
        auto* note = new QLabel(tr("此系统上不可设置"), box);
        note->setEnabled(false);
        column->addWidget(note);
        box->setToolTip(tr("此系统不能更改文件的创建时间。"));
    }
    column->addStretch(1);
    return box;
}

void CChangeTimestamp::SetSettings(const TimestampChangeSettings& settings)
{
    m_settings = settings;
    for (int w = 0; w < TimeCount; ++w) {
        const TimestampChangeSettings::Time& time = TimeOf(m_settings, w);
        TimeControls& controls = m_controls[w];
        // fixedTime counts UTC seconds since 1970, while the pickers show local time. Two hours
        // ahead of UTC, 1000000000 appears as 2001-09-09 03:46:40.
        const QDateTime local = QDateTime::fromSecsSinceEpoch(time.fixedTime, Qt::UTC).toLocalTime();
        {
            // Without the blockers a changed date or time would check the fixed radio, and that
            // would stay if the stored mode has no button below.
            const QSignalBlocker blockDate(controls.date);
            const QSignalBlocker blockTime(controls.time);
            controls.date->setDate(local.date());
            controls.time->setTime(local.time());
        }
        // The sign is held apart in the negative member, so an offset below zero is shown as 0.
        qint64 rest = std::max<qint64>(time.offset, 0);
        // Splits from the largest unit down, passing on the remainder: 93784 gives 1 day, 2 hours,
        // 3 minutes and 4 seconds.
        for (int k = 0; k < 4; ++k) {
            controls.offset[k]->setText(QString::number(rest / kOffsetUnit[k]));
            rest %= kOffsetUnit[k];
        }
        controls.negative->setChecked(time.negative != 0);
        const int mode = static_cast<int>(time.mode);
        // A mode without a button leaves a fresh dialog with no radio checked.
        if (QAbstractButton* radio = controls.modes->button(mode))
            radio->setChecked(true);
    }
    const int target = static_cast<int>(settings.dateTakenChangeTo);
    m_dateTaken->setCurrentIndex(target >= 0 && target < 3 ? target : 0);
}

// All checks run before m_settings is touched, so an early return leaves the dialog open and its
// settings as loaded.
void CChangeTimestamp::accept()
{
    const int createdMode = m_controls[Created].modes->checkedId();
    const int modifiedMode = m_controls[Modified].modes->checkedId();
    // Above 0 means that the modified time will change too; 0 is "no change" and -1 means no radio
    // is checked.
    if (createdMode == static_cast<int>(TimestampMode::CopyOther) && modifiedMode > 0) {
        const int answer =
            ShowAppMessageBox(tr("警告：您已选择从修改后的时间戳设置创建时间戳，并且还更新修改的时间戳。\n\n"
                                 "在创建时间戳处理的修改时间戳之前，所以创建时间戳将反映旧的信息。 你确定吗?"),
                              kMbYesNo | kMbIconWarning);
        if (answer != kIdYes)
            return;
    }
    // Each field is bounded before the sum, so the sum cannot overflow.
    std::array<qint64, TimeCount> offsets{};
    // Offsets are checked whatever mode is selected, because they are stored along with it. 1 day
    // and 90 minutes give 86400 + 5400 = 91800.
    for (int w = 0; w < TimeCount; ++w) {
        qint64 offset = 0;
        for (int k = 0; k < 4; ++k) {
            const QString text = m_controls[w].offset[k]->text();
            // An empty or non-numeric text counts 0; only digits can be too many.
            if (text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
                continue;
            bool ok = false;
            const qint64 value = text.toLongLong(&ok);
            if (!ok || value > kMaxOffsetSeconds) {
                // One past the limit marks the offset as too long, also when the number did not
                // fit 64 bits, so the check after the loop reports it.
                offset = kMaxOffsetSeconds + 1;
                break;
            }
            // A days field at the bound gives about 7.5e15 here, far below the 64-bit limit of
            // about 9.2e18.
            offset += value * kOffsetUnit[k];
        }
        if (offset > kMaxOffsetSeconds) {
            ShowAppMessageBox(tr("%1的偏移量太大，最多为 %2 天。请修改天、小时、分钟和秒的值。")
                                  .arg(tr(kTimes[w].title))
                                  .arg(kMaxOffsetDays),
                              kMbOk | kMbIconWarning);
            m_controls[w].offset[0]->setFocus();
            return;
        }
        offsets[static_cast<std::size_t>(w)] = offset;
    }

    TimestampChangeSettings settings = m_settings;
    for (int w = 0; w < TimeCount; ++w) {
        TimestampChangeSettings::Time& time = TimeOf(settings, w);
        const TimeControls& controls = m_controls[w];
        // Gives -1 when no radio is checked; the loaded mode then stays.
        const int mode = controls.modes->checkedId();
        if (mode >= 0)
            time.mode = static_cast<TimestampMode>(mode);
        // Whole seconds of the local date and time; the picker's milliseconds are dropped.
        const QTime clock = controls.time->time();
        const QDateTime local(controls.date->date(), QTime(clock.hour(), clock.minute(), clock.second()),
                              Qt::LocalTime);
        // An invalid time, or one before 1970, is stored as 0, so fixedTime does not become
        // negative.
        time.fixedTime = local.isValid() ? std::max<qint64>(local.toSecsSinceEpoch(), 0) : 0;
        time.offset = offsets[static_cast<std::size_t>(w)];
        time.negative = controls.negative->isChecked() ? 1 : 0;
    }
    settings.dateTakenChangeTo = static_cast<DateTakenChange>(m_dateTaken->currentIndex());
    m_settings = settings;
    QDialog::accept();
}

bool RunChangeTimestampDialog(QWidget* parent, KorvaneCriteria& criteria)
{
    CChangeTimestamp dialog(parent);
    dialog.SetSettings(criteria.timestamps);
    if (RunGuardedModal(dialog) != QDialog::Accepted)
        return false;
    criteria.timestamps = dialog.Settings();
    return true;
}
