#pragma once

#include "filelist/bytesource.h"

#include <QString>

/// Reads the ID3v1 tag block, the last 128 bytes of an MP3 file: title, artist, album and the
/// ID3v1.1 track number. Texts are decoded as the system's 8-bit texts are (UTF-8, else GB18030).
/// No file stays open between two reads. One reader serves one thread at a time.
class Id3v1Reader
{
public:
    /// Reads the tag of the file at `path`. False when the file is not a regular file that can be
    /// opened and read, or is shorter than 128 bytes; true otherwise, with empty values when the
    /// file holds no tag block.
    bool ReadId3v1Tag(const QString& path);
    /// The same over bytes already at hand.
    bool ReadId3v1Tag(CByteSource& source);

    quint64 FileLength() const { return m_fileLength; }
    const QString& Title() const { return m_title; }
    const QString& Artist() const { return m_artist; }
    const QString& Album() const { return m_album; }
    /// 0 to 255; 0 without a tag.
    int Track() const { return m_track; }
    /// The last file read ends with a tag block.
    bool HasTag() const { return m_hasTag; }

private:
    quint64 m_fileLength = 0;
    QString m_title;
    QString m_artist;
    QString m_album;
    int m_track = 0;
    bool m_hasTag = false;
};
