/*
 * Drives the preferences dialog against a settings store and checks what the grid shows, what OK,
 * Escape and the reset button leave stored, and where messages go. A key is looked up in
 * PreferenceTable, whose index is also the grid row; column 0 holds the question and column 1 its
 * value. Tests seed the store and the globals before they build the dialog, since they check the
 * cells straight after construction. They then work through the cell editors, buttons and handlers
 * and read the store back by a path of its own.
 */
#include "app/ui/griddialogquestions.h"

#include "app/displayhelpers.h"
#include "app/preferences.h"
#include "app/processglobals.h"
#include "app/syregkey.h"
#include "app/ui/appmessagebox.h"
#include "settingsfixture.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace
{

/// The dialog with its messages noted instead of shown.
class TestDialog : public CGridDialogQuestions
{
public:
    // Texts in the order they came up. The icon is dropped here and is checked only in the test
    // that installs a message box.
    QStringList messages;

protected:
    // A modal box would stop the test inside its own event loop until someone answered it.
    void ShowMessage(const QString& text, QMessageBox::Icon) override { messages.append(text); }
};

class PreferencesDialogTest : public SettingsTest
{
protected:
    // Gives -1 for a key that is not in the table. Callers use the result unchecked as a row or,
    // cast to std::size_t, as a table index, so a test must name a key that exists.
    static int RowOf(const QString& key)
    {
        for (std::size_t i = 0; i < PreferenceTable.size(); ++i)
            if (PreferenceTable[i].key == key)
                return int(i);
        return -1;
    }
    static QString Cell(const CGridDialogQuestions& dialog, const QString& key)
    {
        return dialog.Grid()->item(RowOf(key), 1)->text();
    }
    // Returns void because ASSERT_NE needs that. A failed assertion leaves only this helper, and
    // the calling test runs on.
    static void Choose(CGridDialogQuestions& dialog, const QString& key, const QString& text)
    {
        // As the user does it: open the cell's drop-down list and pick the text.
        QTableWidget* grid = dialog.Grid();
        const QModelIndex index = grid->model()->index(RowOf(key), 1);
        grid->setCurrentIndex(index);
        grid->edit(index);
        // While a cell is being edited, the view hands out its editor as the index's widget. The
        // cast gives null if no combo box is open there.
        auto* combo = qobject_cast<QComboBox*>(grid->indexWidget(index));
        ASSERT_NE(combo, nullptr);
        combo->setCurrentIndex(combo->findText(text));
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit combo->activated(combo->currentIndex());
    }
    static QString Stored(const QString& key)
    {
        CSYRegKey reg;
        reg.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Preferences"));
        int value = -1;
        // Text rather than a number, so that one comparison can tell a stored value from a value
        // that could not be read.
        return reg.ReadDword(key, value) == kRegSuccess ? QString::number(value) : QStringLiteral("none");
    }
    static void Store(const QString& key, int value)
    {
        CSYRegKey reg;
        reg.Create(RegRoot::CurrentUser, GetSettingsKeyPath() + QStringLiteral("\\Preferences"));
        ASSERT_EQ(reg.WriteDword(key, value), kRegSuccess);
    }
};

TEST_F(PreferencesDialogTest, ShowsDefaultsOfAnEmptyStoreAndHeaderRowsInBold)
{
    TestDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("首选项"));
    ASSERT_EQ(dialog.Grid()->rowCount(), int(PreferenceTable.size()));
    // With nothing stored, each question must show the first of its value texts, which is its
    // default, and an invalid colour means that the value needs no marking. Header rows have no
    // value, and neither of their cells can be edited.
    for (std::size_t i = 0; i < PreferenceTable.size(); ++i) {
        const CSYQuestion& question = PreferenceTable[i];
        SCOPED_TRACE(question.text.toStdString());
        QTableWidgetItem* text = dialog.Grid()->item(int(i), 0);
        QTableWidgetItem* value = dialog.Grid()->item(int(i), 1);
        EXPECT_EQ(text->text(), question.text);
        EXPECT_FALSE(text->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(text->font().bold(), question.header);
        if (question.header) {
            EXPECT_EQ(value->text(), QString());
            EXPECT_FALSE(value->flags() & Qt::ItemIsEditable);
            EXPECT_EQ(text->background().color(), QColor(0xF2, 0xF2, 0xE8));
        } else {
            EXPECT_EQ(value->text(), question.valueTexts.first());
            EXPECT_FALSE(dialog.ValueTextColour(int(i), value->text()).isValid());
        }
    }
    // These object names are what the other tests use to find widgets: "1" is the OK button,
    // "1382" the reset button and "1383" a label.
    for (const char* id : {"1381", "1383", "1382", "1", "1316"})
        EXPECT_NE(dialog.findChild<QWidget*>(QLatin1String(id)), nullptr) << id;
}

TEST_F(PreferencesDialogTest, OkStoresChangesAndDeletesValuesSetBackToTheDefault)
{
    Store(QStringLiteral("kvn.themes"), 0);
    {
        TestDialog dialog;
        EXPECT_EQ(Cell(dialog, QStringLiteral("kvn.themes")), QStringLiteral("No"));
        // The stored 0 differs from the default, Yes, so the value is marked with a colour of its
        // own.
        EXPECT_EQ(dialog.ValueTextColour(RowOf(QStringLiteral("kvn.themes")), QStringLiteral("No")),
                  QColor(0x3A, 0x3A, 0xFF));
        const QString dark = PreferenceTable[std::size_t(RowOf(QStringLiteral("kvn.darkmode")))].valueTexts.at(1);
        Choose(dialog, QStringLiteral("kvn.darkmode"), dark);
        Choose(dialog, QStringLiteral("kvn.themes"), QStringLiteral("Yes"));
        EXPECT_EQ(Cell(dialog, QStringLiteral("kvn.darkmode")), dark);
        dialog.findChild<QPushButton*>(QStringLiteral("1"))->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(dialog.messages.isEmpty());
    }
    // valueTexts and values run in parallel: the text picked at index 1 must be stored as the
    // number at index 1.
    EXPECT_EQ(Stored(QStringLiteral("kvn.darkmode")),
              QString::number(PreferenceTable[std::size_t(RowOf(QStringLiteral("kvn.darkmode")))].values.at(1)));
    // Going back to Yes removes the stored 0 instead of writing 1, and ReadPreference then falls
    // back to the default, 1.
    EXPECT_EQ(Stored(QStringLiteral("kvn.themes")), QStringLiteral("none"));
    EXPECT_EQ(ReadPreference(QStringLiteral("kvn.themes")), 1u);

    TestDialog reopened;
    const QString darkText = Cell(reopened, QStringLiteral("kvn.darkmode"));
    EXPECT_NE(darkText, PreferenceTable[std::size_t(RowOf(QStringLiteral("kvn.darkmode")))].valueTexts.first());
    EXPECT_TRUE(reopened.ValueTextColour(RowOf(QStringLiteral("kvn.darkmode")), darkText).isValid());
}

TEST_F(PreferencesDialogTest, AnUnknownStoredValueShowsEmptyAndSurvivesOk)
{
    // 7 belongs to none of the texts, so the cell stays empty. OK must leave such a value alone as
    // long as the user has not chosen another.
    Store(QStringLiteral("kvn.darkmode"), 7);
    {
        TestDialog dialog;
        EXPECT_EQ(Cell(dialog, QStringLiteral("kvn.darkmode")), QString());
        dialog.OnOk();
    }
    EXPECT_EQ(Stored(QStringLiteral("kvn.darkmode")), QStringLiteral("7"));
}

TEST_F(PreferencesDialogTest, EscapeStoresNothingButAResetStays)
{
    Store(QStringLiteral("kvn.themes"), 0);
    {
        TestDialog dialog;
        // A choice stays in the dialog until OK, so leaving by reject keeps the store as it was.
        Choose(dialog, QStringLiteral("kvn.view_logo"), QStringLiteral("Hide"));
        dialog.reject();
    }
    EXPECT_EQ(Stored(QStringLiteral("kvn.view_logo")), QStringLiteral("none"));
    EXPECT_EQ(Stored(QStringLiteral("kvn.themes")), QStringLiteral("0"));
    {
        TestDialog dialog;
        // The reset works on the store at once, unlike a choice in the grid, so the reject that
        // follows does not bring the old value back.
        dialog.findChild<QPushButton*>(QStringLiteral("1382"))->click();
        EXPECT_EQ(dialog.messages, QStringList{QStringLiteral("完成!")});
        EXPECT_EQ(Cell(dialog, QStringLiteral("kvn.themes")), QStringLiteral("Yes"));
        dialog.reject();
    }
    EXPECT_EQ(Stored(QStringLiteral("kvn.themes")), QStringLiteral("none"));

    // A reset with nothing stored is a success too.
    TestDialog again;
    again.OnResetAll();
    EXPECT_EQ(again.messages, QStringList{QStringLiteral("完成!")});
}

TEST_F(PreferencesDialogTest, MessagesGoToTheProgramsBoxElseToTheStandardOne)
{
    // Installed, the program's box gets the text and the icon flag.
    QList<QPair<QString, unsigned>> shown;
    AppMessageBox::Install([&shown](const QString& text, unsigned type) {
        shown.append({text, type});
        return AppMessageBox::kIdOk;
    });
    {
        // The plain dialog is used here because TestDialog would catch the message before it
        // reached any box.
        CGridDialogQuestions dialog;
        dialog.OnResetAll();
    }
    // The handler holds a reference to the local list and must not outlive it. Removing it also
    // leads to the second half, where no handler is installed.
    AppMessageBox::Install(nullptr);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().first, QStringLiteral("完成!"));
    EXPECT_EQ(shown.first().second, AppMessageBox::kIconInformation);

    // Without it the standard box comes up with the same text, and is answered.
    QString boxText;
    QString boxTitle;
    // OnResetAll does not return while the box is open, so the answer has to come from a timer
    // that is already running. It fires every 20 ms, and a tick that finds no message box does
    // nothing.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxText = box->text();
            boxTitle = box->windowTitle();
            box->accept();
        }
    });
    answer.start(20);
    CGridDialogQuestions dialog;
    dialog.OnResetAll();
    EXPECT_EQ(boxText, QStringLiteral("完成!"));
    EXPECT_EQ(boxTitle, QStringLiteral("Korvane"));
}

TEST_F(PreferencesDialogTest, AnUnwritableStoreReportsTheFirstFailedKey)
{
    // A damaged settings file is never written over: every write fails.
    WriteFile(QStringLiteral("user/Ostrel Software/Korvane.conf"), "[Preferences\nkvn.themes=\x01\x02");
    TestDialog dialog;
    Choose(dialog, QStringLiteral("kvn.themes"), QStringLiteral("No"));
    Choose(dialog, QStringLiteral("kvn.view_logo"), QStringLiteral("Hide"));
    dialog.OnOk();
    // Neither value can be written, yet the dialog still closes as accepted and shows one message,
    // not one for each failure.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.messages, QStringList{QStringLiteral("Error writing value to registry : kvn.themes")});
}

TEST_F(PreferencesDialogTest, DarkModeTakesItsColoursFromTheDarkSet)
{
    // Set before the dialog is built, so that the row backgrounds and the label palette are made
    // from the dark set.
    g_DarkMode = true;
    g_DarkTone = kCustomDarkTone;
    Store(QStringLiteral("kvn.themes"), 0);
    TestDialog dialog;
    const ColorRef back = DarkPresetColours(g_DarkTone)[std::size_t(DarkColour::Background)];
    // A ColorRef keeps red in its lowest byte, then green, then blue: 0x94EBF8 is red 0xF8, green
    // 0xEB, blue 0x94. QColor takes them in the order red, green, blue.
    const auto colour = [](ColorRef c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); };
    EXPECT_EQ(dialog.ValueTextColour(RowOf(QStringLiteral("kvn.themes")), QStringLiteral("No")),
              QColor(0x56, 0x9C, 0xD6));
    EXPECT_EQ(dialog.Grid()->item(0, 0)->background().color(), colour(LightenColor(back, 0.1)));
    EXPECT_EQ(dialog.Grid()->item(1, 0)->background().color(), colour(LightenColor(back, 0.05)));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1383"))->palette().color(QPalette::Window),
              colour(DarkenColor(0x94EBF8, 0.35)));
    // The globals belong to the whole process and would otherwise reach the tests that run after
    // this one.
    ResetProcessGlobals();
}

TEST_F(PreferencesDialogTest, Picture)
{
    Store(QStringLiteral("kvn.themes"), 0);
    TestDialog dialog;
    dialog.show();
    // The column widths are compared with the viewport only once the window is really on the
    // screen and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    int widths = 0;
    for (int c = 0; c < 2; ++c)
        widths += dialog.Grid()->columnWidth(c);
    EXPECT_EQ(widths, dialog.Grid()->viewport()->width());
    // Without the variable the test checks the layout only and leaves no file behind.
    if (const QByteArray folder = qgetenv("KORVANE_GRAB_DIR"); !folder.isEmpty())
        dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/preferences_dialog.png"));
}

} // namespace
