/*
 * Small queries and adjustments on widgets, screens, fonts and brushes, mostly independent of each
 * other. KeepWindowOnScreen builds on GetMonitorWorkArea to get its limits, and DDX_RecursionLevel
 * carries a number between a line edit and a variable in either direction. Nothing is stored
 * between calls: results come from the arguments and from Qt's current state.
 */
#include "app/ui/windowfunctions.h"

#include "app/displayhelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>

QRect GetMonitorWorkArea(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

bool KeepWindowOnScreen(QWidget* window)
{
    if (!window)
        return false;
    const QRect frame = window->frameGeometry();
    QRect placed = frame;
    if (!KeepRectInRect(placed, GetMonitorWorkArea(window)))
        return false;
    // move() takes the frame's corner but resize() takes the size without the frame, so the border
    // is subtracted. A frame of 1936 x 1119 around 1920 x 1080 has a border of 16 x 39; placed at
    // 1920 x 1040, the window becomes 1904 x 1001.
    const QSize border = frame.size() - window->size();
    window->move(placed.topLeft());
    if (placed.size() != frame.size())
        window->resize(placed.size() - border);
    return true;
}

bool IsFontInstalled(const QString& face)
{
    if (face.isEmpty() || face.size() > 31)
        return false;
    return QFontDatabase::families().contains(face, Qt::CaseInsensitive);
}

QString GetClipboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text() : QString();
}

bool ApplyKeyboardCues(QWidget* window)
{
    const QStyle* style = window ? window->style() : QApplication::style();
    return style && !style->styleHint(QStyle::SH_UnderlineShortcut, nullptr, window);
}

QString GetWindowTextString(const QWidget* widget)
{
    if (!widget)
        return QString();
    // Tested before the casts, so a label or button shown as a window of its own gives its title,
    // not its text.
    if (widget->isWindow())
        return widget->windowTitle();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return text->toPlainText();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->toPlainText();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    return widget->windowTitle();
}

void DDX_RecursionLevel(QLineEdit* box, bool save, unsigned& value)
{
    if (!box)
        return;
    if (!save) {
        // Shown as signed: 0xFFFFFFFF appears as "-1", which saving turns back into 0xFFFFFFFF.
        const QString text = QString::number(qint32(value));
        // setText would move the cursor and clear the selection and undo history, so equal text is
        // left alone.
        if (box->text() != text)
            box->setText(text);
        return;
    }
    const QString text = box->text();
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    qint64 number = 0;
    // Capping after each digit keeps the 64-bit product from overflowing however long the input:
    // "4294967295" ends as 2147483647, and "12ab" as 12.
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        number = std::min<qint64>(number * 10 + (text.at(i).unicode() - u'0'), 0x7FFFFFFF);
    value = unsigned(qint32(negative ? -number : number));
}

ColorRef GetSolidObjectColour(const QBrush& brush)
{
    if (brush.style() != Qt::SolidPattern)
        return kNoSolidColour;
    // toRgb comes first because a brush colour may be held in another model. Red 255, green 128,
    // blue 0 gives 0x000080FF; the top byte stays 0, so no real colour equals kNoSolidColour.
    const QColor colour = brush.color().toRgb();
    return ColorRef(colour.red()) | (ColorRef(colour.green()) << 8) | (ColorRef(colour.blue()) << 16);
}
