#pragma once

#include "filelist/listitemdata.h"

#include <QString>

#include <memory>
#include <optional>

/// The kind of picture file whose EXIF block the listing asks for.
enum class ExifFileKind
{
    Jpeg, ///< ".jpg", ".jpeg"
    Tiff, ///< ".tif", ".tiff" and the TIFF-structured camera raw files ".cr2", ".crw", ".nef"
};

/// EXIF values of one picture as the listing stores them. Dates are seconds since 1970 UTC (0 = absent);
/// the texts are already formatted the way the list shows them.
struct ExifReadout
{
    qint64 dateTimeOriginal = 0;
    qint64 dateTimeDigitized = 0;
    qint64 dateTime = 0;
    QString aperture = {};
    QString shutterSpeed = {};
    QString exposureBias = {};
    QString focalLength = {};
    QString userComment = {};
    QString make = {};  ///< JPEG files only
    QString model = {}; ///< JPEG files only
};

/// The ID3v1 tag of an MP3 file.
struct Id3Readout
{
    QString title = {};
    QString artist = {};
    QString album = {};
    int track = 0;
};

/// The "item date" property of a file: its display text and its value as an OLE automation date.
struct ItemDateReadout
{
    QString text = {};
    double date = 0.0;
    bool invalid = false; ///< the text could not be read as a date
    /// The date is only the file's last-write time (no date taken was found): an Item Date, but no
    /// date taken.
    bool fileTime = false;
};

/// Where the listing and the list get file metadata from. Every read answers std::nullopt ("not read")
/// when the value is absent or cannot be read; a reader never shows a message. The listing calls it on
/// its worker thread while the UI thread may call it too, so an implementation must be thread-safe.
/// This base class reads nothing; the metadata readers replace it.
class CListingMetadataSource
{
public:
    virtual ~CListingMetadataSource() = default;
    virtual std::optional<ExifReadout> ReadExif(const QString& path, ExifFileKind kind) const;
    virtual std::optional<Id3Readout> ReadId3v1(const QString& path) const;
    virtual std::optional<ItemDateReadout> ReadItemDate(const QString& path) const;
};

/// Answer of the listing's script condition for one item.
struct ConditionOutcome
{
    enum class State
    {
        Passed,   ///< the condition is true: the item is listed
        Rejected, ///< the condition is false: the item is not listed
        Failed,   ///< the script failed; `error` says why
    };
    State state = State::Passed;
    QString error;
};

/// A compiled script condition. Used only on the thread that compiled it.
class CListingCondition
{
public:
    virtual ~CListingCondition() = default;
    /// Runs the condition for one record that passed every other filter; `rowIndex` is the index the
    /// row would get.
    virtual ConditionOutcome Evaluate(const ListItemData& item, int rowIndex, const FillParams& params) = 0;
};

/// Compiles the listing's script condition on the thread that will run it (each listing thread has its
/// own script context).
class CListingConditionFactory
{
public:
    virtual ~CListingConditionFactory() = default;
    /// Compiles `params.condition`; on failure returns null and sets `error`.
    virtual std::unique_ptr<CListingCondition> Compile(const FillParams& params, QString& error) const = 0;
};
