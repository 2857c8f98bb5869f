#pragma once

#include "app/processglobals.h"
#include "controls/htmldocument.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

class CHTMLFonts;
class CHTMLProgress;

/// One attribute of a tag: its name and its value ("" when it has none).
struct HtmlAttribute
{
    QString name;
    QString value;
};

/// The attributes of one tag, read as the parser reads them.
class HtmlAttributes
{
public:
    /// Reads the tag text that starts at "<"; only the text before the first ">" counts.
    explicit HtmlAttributes(QStringView tag);
    /// The value of the first attribute called `name` (ignoring case); "" when missing.
    QString Value(QStringView name) const;
    bool Has(QStringView name) const;
    const std::vector<HtmlAttribute>& Rows() const { return m_rows; }

private:
    std::vector<HtmlAttribute> m_rows;
};

/// Decodes the character entities of `text` in place (the text never grows). Numeric references
/// "&#n" give the character n; a value of 0, a surrogate or a value past U+10FFFF gives U+FFFD.
void DecodeEntities(QString& text);

/// A link address as the document's links hold it: an address with "://" before any other "/" is
/// kept; any other becomes "/" and the address without its leading "../" parts. At most 1023
/// characters.
QString ResolveUrl(const QString& address);

/// The file a picture's "src" names, or empty when it names none that a text may show: ":/name",
/// "qrc:/name" and "qrc:///name" are the program's resources; a relative path ("name.png",
/// "pictures/name.png") is a file in the program's folder. Absolute paths, "..", and any other
/// scheme are not read.
QString HtmlPicturePath(const QString& source);

/// Reads an HTML text into a document: cleans it (scripts, comments, styles and unknown tags go;
/// white space outside preformatted text collapses), then walks its tags into the display list,
/// each run measured in its font. The positions are left to the layout. UI thread (fonts).
class CHTMLParser
{
public:
    /// The parser fills `doc`; `host` receives the title and the progress; `fonts` measures the
    /// runs; links are drawn in `linkColor`. None is owned; all outlive the parser.
    CHTMLParser(HtmlDocument& doc, CHTMLProgress& host, CHTMLFonts& fonts, ColorRef linkColor);

    /// Replaces the document with the text parsed with the base face, base height (the
    /// negative-is-character-height convention) and default text colour. The background becomes
    /// white unless the body names its own.
    void Load(const QString& text, const QString& baseFace, int baseHeight, ColorRef textColor);

private:
    struct ParseState;
    friend struct ParseState;

    void Parse(QStringView text, HtmlElementList& list, const QString& face, int height, ColorRef color, int depth,
               int align, bool noWrap);
    std::unique_ptr<HtmlElement> MakeRun(const QString& text, int frameMask, int lines, qint64 frameColor,
                                         const QString& face, int height, bool bold, bool italic, ColorRef color,
                                         qint64 back, int align, int link, bool noWrap);
    int AddLink(const QString& url);
    /// The index of the picture of `source` in the picture list, read on first use; -1 when it
    /// cannot be read.
    int FindPicture(const QString& source);

    HtmlDocument& m_doc;
    CHTMLProgress& m_host;
    CHTMLFonts& m_fonts;
    const ColorRef m_linkColor;
    int m_listDepth = 0;
    int m_deepest = 0;
};
