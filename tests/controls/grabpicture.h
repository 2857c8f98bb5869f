#pragma once

#include <QDir>
#include <QWidget>

// Saves a picture of `widget` as NAME.png into the folder named by KORVANE_GRAB_DIR, when that is
// set, so that a developer can look at every control as the tests leave it.
inline void GrabPicture(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("KORVANE_GRAB_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(folder + u'/' + name + QStringLiteral(".png"));
}
