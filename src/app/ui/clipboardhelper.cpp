/*
 * Reads and writes the system clipboard, either through a ClipboardHelper that keeps it open or
 * through free functions that make one access. g_clipboardHolder ties them together: while a
 * helper is open, a second helper cannot open and the free functions that read or write the
 * clipboard give up. A helper collects its content in m_written and m_image, and each successful
 * write sends the whole collection again through Publish(). Reads skip that collection and ask the
 * clipboard itself. A helper must be open before it reads or writes, and closed or destroyed
 * before others get their turn.
 */
#include "app/ui/clipboardhelper.h"

#include "app/clipboardtext.h"
#include "platform/ansicodec.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace
{

// The object that holds the clipboard open, if any: like the desktop's own clipboard lock, one
// holder at a time, so two operations cannot interleave their formats.
const ClipboardHelper* g_clipboardHolder = nullptr;

QClipboard* SystemClipboard()
{
    // QGuiApplication::clipboard() needs a GUI application; a console process gets no clipboard.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    return QGuiApplication::clipboard();
}

QString FormatOrText(const QString& format)
{
    return format.isEmpty() ? QString::fromLatin1(kUnicodeTextClipboardFormat) : format;
}

// Images travel as a QImage, apart from the byte formats; this test keeps their encoded forms out
// of text reads and format copies.
bool IsImageFormat(const QString& format)
{
    return format.startsWith(u"image/") || format == u"application/x-qt-image";
}

QString CutAtNul(QString text)
{
    const qsizetype nul = text.indexOf(QChar());
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// Text of a format as other programs publish it: UTF-16 when the bytes say so (a byte-order mark,
// or zero bytes, which UTF-8 text never holds), else UTF-8, else the legacy code page.
QString DecodeFormatBytes(const QByteArray& bytes)
{
    // The bytes 41 00 42 00 have even length and contain a zero, so they are read as two UTF-16
    // units. FE FF is excluded here because its byte order is handled below. After FF FE, a stray
    // last byte is dropped: 5 bytes give (5 - 2) / 2 = 1 unit.
    if (bytes.startsWith("\xFF\xFE") ||
        (bytes.size() % 2 == 0 && bytes.contains('\0') && !bytes.startsWith("\xFE\xFF"))) {
        const qsizetype skip = bytes.startsWith("\xFF\xFE") ? 2 : 0;
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + skip),
                                  (bytes.size() - skip) / 2);
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QString text;
        // High byte first: 00 41 becomes 0x0041. The bound on i + 1 ignores an unpaired last byte.
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2)
            text += QChar(char16_t((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1))));
        return text;
    }
    return Platform::DecodeAnsi(bytes);
}

QString TextOf(const QMimeData* data, const QString& format)
{
    if (!data)
        return QString();
    const QString mime = FormatOrText(format);
    if (IsImageFormat(mime) || !data->hasFormat(mime))
        return QString();
    if (mime == QLatin1String(kUnicodeTextClipboardFormat))
        return CutAtNul(data->text());
    if (mime == QLatin1String(kHtmlClipboardFormat))
        return CutAtNul(data->html());
    return CutAtNul(DecodeFormatBytes(data->data(mime)));
}

QMimeData* CopyOf(const QMimeData* data)
{
    // The clipboard owns the object it returns and replaces it on setMimeData(), so keeping old
    // content means copying it. The caller owns the copy until it hands it over.
    auto* copy = new QMimeData;
    if (data) {
        for (const QString& format : data->formats()) {
            if (!IsImageFormat(format))
                copy->setData(format, data->data(format));
        }
        if (data->hasImage())
            copy->setImageData(data->imageData());
    }
    return copy;
}

QByteArray EncodeText(const QString& text)
{
    return text.toUtf8();
}

} // namespace

ClipboardHelper::ClipboardHelper()
{
    Open(nullptr, false);
}

ClipboardHelper::ClipboardHelper(QObject* window)
{
    if (window)
        Open(window);
}

ClipboardHelper::~ClipboardHelper()
{
    Close();
}

bool ClipboardHelper::Open(QObject* window)
{
    if (!window)
        return false;
    return Open(window, true);
}

bool ClipboardHelper::Open(QObject* window, bool empty)
{
    // Emptying without an owner would leave a clipboard nobody may write to.
    if (!window && empty)
        return false;
    // A change of owner releases first; the same window, or an object opened without an owner, is
    // taken over in place.
    if (m_isOpen && m_owner && m_owner != window)
        Close();
    QClipboard* clipboard = SystemClipboard();
    // When another object holds the clipboard, this one is closed, so the result is false.
    if (!clipboard || (g_clipboardHolder && g_clipboardHolder != this))
        return m_isOpen;
    g_clipboardHolder = this;
    m_isOpen = true;
    // A QPointer: if the window is destroyed, m_owner turns null and writes are refused, while
    // reading still works.
    m_owner = window;
    m_written.clear();
    m_image = QImage();
    if (empty && window) {
        clipboard->clear();
    } else if (const QMimeData* current = clipboard->mimeData()) {
        // Writes without emptying add to what is on the clipboard.
        for (const QString& format : current->formats()) {
            if (!IsImageFormat(format))
                m_written.insert(format, current->data(format));
        }
        if (current->hasImage())
            m_image = qvariant_cast<QImage>(current->imageData());
    }
    return m_isOpen;
}

bool ClipboardHelper::Close()
{
    if (!m_isOpen)
        return false;
    m_isOpen = false;
    m_owner = nullptr;
    m_written.clear();
    m_image = QImage();
    if (g_clipboardHolder == this)
        g_clipboardHolder = nullptr;
    return true;
}

bool ClipboardHelper::Empty()
{
    QClipboard* clipboard = SystemClipboard();
    if (!CanWrite() || !clipboard)
        return false;
    // Without this the next Publish() would bring the emptied formats back.
    m_written.clear();
    m_image = QImage();
    clipboard->clear();
    return true;
}

bool ClipboardHelper::GetText(QString& text, const QString& format) const
{
    QClipboard* clipboard = SystemClipboard();
    if (!m_isOpen || !clipboard)
        return false;
    // From here on text is overwritten, even when the result is false because nothing was found.
    text = TextOf(clipboard->mimeData(), format);
    return !text.isEmpty();
}

QString ClipboardHelper::GetText(const QString& format) const
{
    QString text;
    GetText(text, format);
    return text;
}

bool ClipboardHelper::SetText(const QString& text, const QString& format)
{
    if (!CanWrite())
        return false;
    const QString mime = FormatOrText(format);
    if (IsImageFormat(mime))
        return false;
    m_written.insert(mime, EncodeText(text));
    Publish();
    return true;
}

bool ClipboardHelper::SetTexts(const QList<ClipboardItem>& items)
{
    if (!CanWrite())
        return false;
    // Going backwards lets the first item win when a format occurs twice: for A then B under one
    // format, B is written and then replaced by A. Items written before a failure stay on the
    // clipboard.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (!SetText(items.at(i).text, items.at(i).format))
            return false;
    }
    return true;
}

bool ClipboardHelper::SetData(const QString& format, const QByteArray& data)
{
    if (!CanWrite() || data.isEmpty() || format.isEmpty())
        return false;
    m_written.insert(format, data);
    Publish();
    return true;
}

bool ClipboardHelper::SetBitmap(const QImage& image)
{
    if (!CanWrite() || image.isNull())
        return false;
    m_image = image;
    Publish();
    return true;
}

QImage ClipboardHelper::GetBitmap() const
{
    QClipboard* clipboard = SystemClipboard();
    if (!m_isOpen || !clipboard)
        return QImage();
    return clipboard->image();
}

int ClipboardHelper::ListFormats(QList<ClipboardItem>& items) const
{
    QClipboard* clipboard = SystemClipboard();
    if (!m_isOpen || !clipboard)
        return 0;
    // A closed helper leaves items as they were; past this point the old entries are gone even if
    // nothing is found.
    items.clear();
    const QMimeData* data = clipboard->mimeData();
    if (!data)
        return 0;
    for (const QString& format : data->formats()) {
        const QString text = TextOf(data, format);
        if (!text.isEmpty())
            items.append(ClipboardItem(format, text));
    }
    return int(items.size());
}

bool ClipboardHelper::GetSourceUrl(QString& url) const
{
    if (!m_isOpen)
        return false;
    url = GetText(QString::fromLatin1(kSourceUrlClipboardFormat));
    if (url.isEmpty()) {
        // The address list: the first line that is not a comment.
        const QStringList lines = GetText(QString::fromLatin1(kUrlClipboardFormat)).split(u'\n');
        for (const QString& line : lines) {
            // Splitting on LF leaves the CR of a CR LF ending, which trimming removes.
            const QString trimmed = line.trimmed();
            if (!trimmed.isEmpty() && !trimmed.startsWith(u'#')) {
                url = trimmed;
                break;
            }
        }
    }
    if (url.isEmpty()) {
        QString html = GetText(QString::fromLatin1(kHtmlClipboardFormat));
        ParseHtmlClipboardText(html, url);
    }
    return !url.isEmpty();
}

bool ClipboardHelper::IsTextAvailable()
{
    QClipboard* clipboard = SystemClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText();
}

QString ClipboardHelper::FormatName(const QString& format)
{
    const QString mime = FormatOrText(format);
    if (mime == QLatin1String(kUnicodeTextClipboardFormat))
        return QString();
    return mime.left(127);
}

// setMimeData() replaces everything on the clipboard and takes ownership of the object, so a new
// one with the complete set is built for each write. After SetText() and then SetBitmap(), the
// second call sends text and image together.
void ClipboardHelper::Publish()
{
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    for (auto it = m_written.cbegin(); it != m_written.cend(); ++it)
        data->setData(it.key(), it.value());
    if (!m_image.isNull())
        data->setImageData(m_image);
    clipboard->setMimeData(data);
}

int ListDataObjectFormats(const QMimeData* data, QStringList& formats)
{
    if (data)
        formats.append(data->formats());
    // Counts the whole list, earlier entries included: two already there plus three appended give
    // 5.
    return int(formats.size());
}

int ListDataObjectFormatNames(const QMimeData* data, QStringList& formats, QStringList& names)
{
    // Both lists grow together, so equal lengths on entry keep index i of names matching index i
    // of formats.
    if (data) {
        for (const QString& format : data->formats()) {
            formats.append(format);
            names.append(ClipboardHelper::FormatName(format));
        }
    }
    return int(formats.size());
}

QString DataObjectText(const QMimeData* data, const QString& format)
{
    return TextOf(data, format);
}

bool PutClipboardText(const QString& text, QObject* owner, const QString& format, bool emptyFirst)
{
    Q_UNUSED(owner);
    QClipboard* clipboard = SystemClipboard();
    const QString mime = FormatOrText(format);
    // An open helper's next Publish() sends only its own collection and would wipe out text put
    // here in between.
    if (!clipboard || g_clipboardHolder || IsImageFormat(mime))
        return false;
    QMimeData* data = emptyFirst ? new QMimeData : CopyOf(clipboard->mimeData());
    data->setData(mime, EncodeText(text));
    clipboard->setMimeData(data);
    return true;
}

QString ReadClipboardText(const QString& format)
{
    QClipboard* clipboard = SystemClipboard();
    if (!clipboard || g_clipboardHolder)
        return QString();
    return TextOf(clipboard->mimeData(), format);
}

bool HasClipboardUnicodeText()
{
    // IsTextAvailable() does not look at the holder, so the check is made here.
    if (g_clipboardHolder)
        return false;
    return ClipboardHelper::IsTextAvailable();
}
