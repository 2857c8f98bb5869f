#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

class CFileListModel;
struct ListItemData;

/// Colours and options of the file list's row drawing. Colours are the defaults of the light theme
/// until the main window sets its own.
struct FileListDrawOptions
{
    bool highlightBold = false;
    bool highlightBackground = true;
    bool highlightStrikeThrough = false;
    bool darkMode = false;
    bool showIcons = true;
    /// Off: a selected row shows its highlight in the Name column only (it is still selected whole).
    bool fullRowHighlight = true;
    QColor colourChanged{0x00, 0xFF, 0x00};
    QColor colourInvalid{0xFF, 0x00, 0x00};
    QColor colourDeletedText{0xDB, 0x29, 0x29};
    QColor colourInsertedText{0x25, 0xAF, 0xCF};
    QColor colourDeletedBackground{0xFE, 0xCA, 0xCB};
    QColor colourInsertedBackground{0xD7, 0xE3, 0xBC};
    /// Background of folder rows; invalid: the normal background.
    QColor folderBackground{};

    /// The highlight colours of the dark theme.
    static FileListDrawOptions Dark();
};

/// The text colour of one cell: changed values, invalid new names, new names that ask for
/// sub-folders and the Status column get their own colours; every other cell keeps `base`.
QColor FileListCellColour(const ListItemData& item, int column, const QColor& base, const FileListDrawOptions& options);

/// The contrast ratio of two colours as the accessibility guidelines define it: from 1 (the same
/// luminance) to 21 (black on white).
double ColourContrast(const QColor& a, const QColor& b);

/// The contrast every text of the list keeps against what it is drawn on.
inline constexpr double kMinimumTextContrast = 4.5;

/// The contrast ReadableOn aims at. Antialiased glyphs reach their colour only in their strongest
/// pixels, and thin strokes not quite: aimed at the minimum itself, a name measured as drawn falls a
/// little short of it (about 4.45). The margin keeps the drawn pixels above kMinimumTextContrast.
inline constexpr double kReadableTextContrast = 4.8;

/// `text` when it keeps kReadableTextContrast on `background`; otherwise the same hue made darker
/// or lighter (whichever can reach the contrast) just far enough.
QColor ReadableOn(const QColor& text, const QColor& background);

/// The background and normal text colour of a row. A selected row is drawn on the selection colour
/// blended towards the list's background, with the list's normal text colour: the changed, invalid
/// and diff colours then stay readable on it as well as on unselected rows.
struct FileListRowColours
{
    QColor background;
    QColor text;
};
FileListRowColours FileListRowColoursFor(const QPalette& palette, bool selected, bool focused, bool folder,
                                         const FileListDrawOptions& options);

/// What the inserted and deleted runs of a name diff are drawn in on a row of `row` colours whose
/// cell text colour is `cellText`: their text colours and, when the options ask for it, the fill
/// behind them (invalid otherwise).
struct FileListDiffColours
{
    QColor insertedText;
    QColor deletedText;
    QColor insertedFill;
    QColor deletedFill;
};
FileListDiffColours FileListDiffColoursFor(const FileListDrawOptions& options, const FileListRowColours& row,
                                           const QColor& cellText);

/// The tool tip of a cell text that does not fit: at most 75 characters, then "..." when longer.
QString FileListToolTipText(const QString& cellText);

/// Draws the rows of the file list: background by selection and folder, the item's icon in the Name
/// column (looked up when a row is first drawn, so only rows that are shown cost a look-up), and each
/// cell's text with a space on either side and an ellipsis when it does not fit. The Name and New Name
/// cells show the character diff of the two names: removed and inserted runs in their own colours,
/// bold, on a coloured background or struck through, as the options say. UI thread only.
class CFileListDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    CFileListDelegate(CFileListModel& model, QObject* parent = nullptr);

    void SetOptions(const FileListDrawOptions& options) { m_options = options; }
    const FileListDrawOptions& Options() const { return m_options; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    /// How many rows' icons have been looked up (rows drawn since rows were last removed).
    int CachedIconCount() const { return static_cast<int>(m_iconIndexes.size()); }

    /// The width the text of a cell needs, its spaces (and, in the Name column, its icon) included.
    int CellTextWidth(const QStyleOptionViewItem& option, const QModelIndex& index) const;

private:
    void DrawDiff(QPainter* painter, const QStyleOptionViewItem& option, QRect rect, int column,
                  const ListItemData& item, const QColor& cellColour, const FileListRowColours& row) const;
    int IconIndex(const ListItemData& item) const;
    void ForgetIcons() { m_iconIndexes.clear(); }
    /// `text` cut with an ellipsis to `width` pixels in `font`, as QFontMetrics::elidedText gives
    /// it; kept by text and width while the font stays, since the same cells are drawn again and
    /// again while rows arrive and the list scrolls.
    const QString& ElidedText(const QFont& font, const QString& text, int width) const;

    CFileListModel& m_model;
    FileListDrawOptions m_options;
    mutable QHash<const ListItemData*, int> m_iconIndexes;
    struct ElidedKey
    {
        QString text;
        int width = 0;
        bool operator==(const ElidedKey&) const = default;
        friend size_t qHash(const ElidedKey& key, size_t seed = 0) { return qHashMulti(seed, key.text, key.width); }
    };
    mutable QHash<ElidedKey, QString> m_elided;
    mutable QFont m_elidedFont;
};
