#pragma once

// The system clipboard for the time of one operation, and free functions on clipboard texts and
// drag-and-drop data. Formats are MIME types (app/clipboardtext.h); an empty format means Unicode
// text ("text/plain"). UI thread only; every function fails (false or empty) rather than crash
// when the process has no GUI application.

#include <QImage>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

class QMimeData;
class QObject;

/// One piece of clipboard content. Built from a text alone, the format is empty (Unicode text).
struct ClipboardItem
{
    ClipboardItem() = default;
    ClipboardItem(const QString& itemText)
        : text(itemText)
    {}
    ClipboardItem(const QString& itemFormat, const QString& itemText)
        : format(itemFormat)
        , text(itemText)
    {}
    QString format;
    QString text;
};

/// Holds the clipboard open for one operation: one object at a time in the process may hold it.
/// Writes need an owner (the window the clipboard was opened for) and go to the clipboard at
/// once, each adding its format to what this object has written since it emptied the clipboard.
class ClipboardHelper
{
public:
    /// Opens the clipboard without an owner (for reading).
    ClipboardHelper();
    /// A null window leaves the object closed; otherwise opens for the window and empties the
    /// clipboard.
    explicit ClipboardHelper(QObject* window);
    ~ClipboardHelper();
    ClipboardHelper(const ClipboardHelper&) = delete;
    ClipboardHelper& operator=(const ClipboardHelper&) = delete;

    /// Opens for `window` and empties the clipboard; a null window gives false.
    bool Open(QObject* window);
    /// Opens for `window` (which may be null) and empties the clipboard when `empty` is set; an
    /// empty request without a window is refused (nothing could write afterwards).
    bool Open(QObject* window, bool empty);
    /// Releases the clipboard; false when it was not open.
    bool Close();
    /// Empties the clipboard; needs the clipboard open with an owner.
    bool Empty();
    bool IsOpen() const { return m_isOpen; }
    QObject* Owner() const { return m_owner; }

    /// The text of `format` (NUL-terminated reading: the text stops at a NUL). Needs the
    /// clipboard open (else false and `text` untouched). True when the text is not empty.
    bool GetText(QString& text, const QString& format = QString()) const;
    QString GetText(const QString& format = QString()) const;
    /// Sets the text as the data of `format`; needs the clipboard open with an owner.
    bool SetText(const QString& text, const QString& format = QString());
    /// Sets the items from the last to the first; stops with false at the first failure.
    bool SetTexts(const QList<ClipboardItem>& items);
    /// Sets raw bytes as the data of `format`; needs an owner and non-empty data.
    bool SetData(const QString& format, const QByteArray& data);
    /// Puts an image on the clipboard; needs an owner and a non-null image.
    bool SetBitmap(const QImage& image);
    /// The clipboard's image while open; a null image otherwise.
    QImage GetBitmap() const;
    /// Lists every format whose data reads as a non-empty text, with that text, in the
    /// clipboard's order (images are not text). Needs the clipboard open (else 0).
    int ListFormats(QList<ClipboardItem>& items) const;
    /// The address copied web content came from: the source-address format, else the first
    /// address of the address list, else the SourceURL of an HTML clipboard text. Needs the
    /// clipboard open. True when an address was found.
    bool GetSourceUrl(QString& url) const;

    /// Whether the clipboard holds Unicode text; needs no open clipboard.
    static bool IsTextAvailable();
    /// The name of a format: the MIME type itself, empty for Unicode text (a predefined format).
    /// At most 127 characters.
    static QString FormatName(const QString& format);

private:
    bool CanWrite() const { return m_isOpen && m_owner; }
    void Publish();

    QPointer<QObject> m_owner;
    bool m_isOpen = false;
    /// What this object has written since it emptied the clipboard, format by format.
    QMap<QString, QByteArray> m_written;
    QImage m_image;
};

/// Appends the formats of a drag-and-drop data object to `formats`; returns their count.
int ListDataObjectFormats(const QMimeData* data, QStringList& formats);
/// As ListDataObjectFormats, and appends each format's name (FormatName) to `names`.
int ListDataObjectFormatNames(const QMimeData* data, QStringList& formats, QStringList& names);
/// The data object's data of `format` read as text; empty when the format is missing.
QString DataObjectText(const QMimeData* data, const QString& format);

/// Puts `text` on the clipboard as `format`, replacing everything when `emptyFirst` is set, else
/// adding to what is there. `owner` is accepted for symmetry with ClipboardHelper; the desktop's
/// clipboard needs none. False when the clipboard is held open by a ClipboardHelper or there
/// is no GUI application.
bool PutClipboardText(const QString& text, QObject* owner = nullptr, const QString& format = QString(),
                      bool emptyFirst = true);
/// The clipboard's text of `format`; empty when there is none or the clipboard is held open.
QString ReadClipboardText(const QString& format = QString());
/// Whether the clipboard holds Unicode text (false while it is held open by a ClipboardHelper).
bool HasClipboardUnicodeText();
