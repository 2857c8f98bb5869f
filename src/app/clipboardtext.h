#pragma once

// The text side of the clipboard: the MIME types that stand for the program's registered
// clipboard formats, and the header of the HTML clipboard text ("Version:0.9", StartHTML, ...).
// Pure text functions; the clipboard itself is in app/ui/clipboardhelper.h.

#include <QString>

/// Unicode text, the default format (an empty format means this one too).
inline constexpr char kUnicodeTextClipboardFormat[] = "text/plain";
/// HTML content.
inline constexpr char kHtmlClipboardFormat[] = "text/html";
/// The address of the page that copied web content came from, as desktop browsers publish it.
inline constexpr char kSourceUrlClipboardFormat[] = "text/x-moz-url-priv";
/// A list of addresses, one a line ("#" lines are comments).
inline constexpr char kUrlClipboardFormat[] = "text/uri-list";

/// Wraps the HTML `fragment` (replaced in place) in the HTML clipboard text: a header of
/// "Version:0.9", StartHTML, EndHTML, StartFragment, EndFragment (each 10 zero-padded decimal
/// digits, counting bytes of the UTF-8 form as the format defines) and "SourceURL:", then
/// "<html>\n<body>\n<!--StartFragment-->", the fragment without trailing white space and with
/// CR LF made LF, and "<!--EndFragment-->\n</body>\n</html>". Line breaks in `sourceUrl` are
/// dropped: the address is one header line.
void BuildHtmlClipboardText(QString& fragment, const QString& sourceUrl);
/// Takes an HTML clipboard text apart: `sourceUrl` receives the SourceURL value (when an LF ends
/// it), and `text` becomes the part between the StartHTML and EndHTML offsets (UTF-8 bytes,
/// clamped to the text). A text without "StartHTML:" is left as it is.
void ParseHtmlClipboardText(QString& text, QString& sourceUrl);
