#pragma once

#include "filelist/listingservices.h"
#include "filelist/listitemdata.h"

#include <QString>

#include <functional>
#include <memory>

/// The texts of the file list's cells: each column's text of a row's record under the list options
/// that shape it (the size mode, the Custom column's content), and the values a cell looks up once
/// and then keeps in the record (the item date, the Custom text).
///
/// Belongs to a CFileListModel and reads its listing options and metadata source; UI thread only.
class CFileListCellTexts
{
public:
    /// Custom column text of a row: (row, read item-date property, read EXIF) -> text.
    using CustomColumnProvider = std::function<QString(int row, bool readWindowsProperties, bool readExif)>;

    /// Keeps references to its model's listing options and metadata source, which outlive it.
    CFileListCellTexts(const FillParams& fillParams, const std::shared_ptr<const CListingMetadataSource>& metadata);

    /// The text of `column` (a kColumn value) for the record of `row`; "" for an unknown column.
    QString CellText(const ListItemData& item, int row, int column) const;
    /// The Size column text of a size under the current size mode.
    QString FormatSizeText(quint64 size) const;
    /// The Custom cell of a row: the hint while no content is set, else the provider's text, asked
    /// once and kept in the record.
    QString CustomCellText(const ListItemData& item, int row) const;
    /// Loads the item date of a record once (when the item-date property is to be read); true when
    /// a date was read.
    bool LoadItemDateProperty(ListItemData& item) const;

    void SetSizeMode(int mode) { m_sizeMode = mode; }
    int SizeMode() const { return m_sizeMode; }
    /// Sets what the Custom column shows; the records' kept Custom texts are the caller's to drop.
    void SetCustomColumnContent(const QString& content);
    const QString& CustomColumnContent() const { return m_customColumnContent; }
    void SetCustomColumnProvider(CustomColumnProvider provider);

private:
    QString ItemDateCellText(const ListItemData& item) const;

    const FillParams& m_fillParams;
    const std::shared_ptr<const CListingMetadataSource>& m_metadata;
    int m_sizeMode = 5;
    QString m_customColumnContent;
    CustomColumnProvider m_customColumnProvider;
};
