#pragma once

#include "filelist/bytesource.h"

#include <QByteArray>

#include <optional>

/// Every EXIF and XMP value of a picture that the "exif:" properties name, read by ParseExifMetadata.
/// Numbers are 0 and texts empty when absent; the position values are optional because 0 is a valid
/// latitude, altitude or angle. Texts are the file's bytes (UTF-8 by the standards).
struct ExifMetadata
{
    bool found = false; ///< an EXIF block or an XMP packet was read

    quint32 imageWidth = 0;
    quint32 imageHeight = 0;
    quint32 relatedImageWidth = 0;
    quint32 relatedImageHeight = 0;
    QByteArray imageDescription;
    QByteArray make;
    QByteArray model;
    QByteArray serialNumber;
    qint32 orientation = 0;
    double xResolution = 0;
    double yResolution = 0;
    qint32 resolutionUnit = 0;
    qint32 bitsPerSample = 0;
    QByteArray software;
    QByteArray dateTime; ///< as stored: "YYYY:MM:DD HH:MM:SS"
    QByteArray dateTimeOriginal;
    QByteArray dateTimeDigitized;
    QByteArray subSecTimeOriginal;
    QByteArray copyright;
    double exposureTime = 0; ///< seconds
    double fNumber = 0;
    qint32 exposureProgram = 0;
    qint32 isoSpeedRatings = 0;
    double shutterSpeedValue = 0; ///< APEX
    double apertureValue = 0;     ///< APEX
    double brightnessValue = 0;
    double exposureBiasValue = 0;
    double subjectDistance = 0;
    double focalLength = 0;
    qint32 flash = 0;
    qint32 meteringMode = 0;
    qint32 lightSource = 0;
    qint32 projectionType = 0; ///< XMP panorama projection: 1 perspective, 2 equirectangular, 3 cylindrical

    struct Calibration
    {
        double focalLength = 0;
        double opticalCenterX = 0;
        double opticalCenterY = 0;
    } calibration;

    struct LensInfo
    {
        double fStopMin = 0;
        double fStopMax = 0;
        double focalLengthMin = 0;
        double focalLengthMax = 0;
        double digitalZoomRatio = 0;
        double focalLengthIn35mm = 0;
        double focalPlaneXResolution = 0;
        double focalPlaneYResolution = 0;
        qint32 focalPlaneResolutionUnit = 0;
        QByteArray make;
        QByteArray model;
    } lensInfo;

    struct GeoLocation
    {
        std::optional<double> latitude;  ///< degrees, south negative
        std::optional<double> longitude; ///< degrees, west negative
        std::optional<double> altitude;  ///< metres
        qint8 altitudeRef = 0;           ///< 1: below sea level
        std::optional<double> relativeAltitude;
        std::optional<double> rollDegree;
        std::optional<double> pitchDegree;
        std::optional<double> yawDegree;
        std::optional<double> speedX;
        std::optional<double> speedY;
        std::optional<double> speedZ;
        double accuracyXY = 0;
        double accuracyZ = 0;
        double gpsDOP = 0;
        qint32 gpsDifferential = 0;
        QByteArray gpsMapDatum;
        QByteArray gpsTimeStamp; ///< "HH:MM:SS"
        QByteArray gpsDateStamp;

        bool HasLatLon() const { return latitude && longitude; }
        bool HasAltitude() const { return altitude.has_value(); }
        bool HasRelativeAltitude() const { return relativeAltitude.has_value(); }
        bool HasOrientation() const { return rollDegree && pitchDegree && yawDegree; }
        bool HasSpeed() const { return speedX && speedY && speedZ; }
    } geo;
};

/// Reads the EXIF block and the XMP packet of a JPEG file (walking its sections up to the image
/// data) or of a TIFF-structured file (its first directory and the Exif, GPS and interoperability
/// directories it links to). Damaged or hostile bytes end the read with what was read so far; every
/// offset is checked against the end of its block, each directory is read once. Returns the values;
/// `found` is false when the source holds neither EXIF nor XMP data.
ExifMetadata ParseExifMetadata(CByteSource& source);

/// Where the DateTimeOriginal text of a JPEG's EXIF block or of a TIFF-structured file lies: the
/// offset of its value from the start of the source, when the tag is there as a text of at least 20
/// bytes (19 characters and a NUL) that lies inside the source; nullopt otherwise.
std::optional<quint64> FindDateTimeOriginalValue(CByteSource& source);
