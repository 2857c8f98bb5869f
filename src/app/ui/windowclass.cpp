#include "app/ui/windowclass.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QString GetWindowClassName(const QObject* widget)
{
    if (!widget)
        return QString();
    return QString::fromLatin1(widget->metaObject()->className()).toLower();
}

bool IsEditControl(const QObject* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget);
}

bool IsEditControl(const QString& className)
{
    static const QStringList kNames = {QStringLiteral("edit"),          QStringLiteral("richedit"),
                                       QStringLiteral("richedit20w"),   QStringLiteral("richedit50w"),
                                       QStringLiteral("qlineedit"),     QStringLiteral("qtextedit"),
                                       QStringLiteral("qplaintextedit")};
    return kNames.contains(className.toLower());
}

bool IsRichEditControl(const QObject* widget)
{
    return qobject_cast<const QTextEdit*>(widget) != nullptr;
}

bool IsComboBox(const QObject* widget)
{
    return qobject_cast<const QComboBox*>(widget) != nullptr;
}
