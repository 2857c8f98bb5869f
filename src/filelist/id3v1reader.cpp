#include "filelist/id3v1reader.h"

#include "platform/ansicodec.h"

#include <cstring>

namespace
{

constexpr quint64 kBlockSize = 128;

/// A NUL-padded field: the bytes up to the first NUL, trailing spaces kept.
QString FieldText(const char* field, qsizetype width)
{
    const void* nul = std::memchr(field, 0, static_cast<size_t>(width));
    const qsizetype length = nul ? static_cast<const char*>(nul) - field : width;
    return Platform::DecodeAnsi(QByteArray(field, length));
}

} // namespace

bool Id3v1Reader::ReadId3v1Tag(const QString& path)
{
    m_fileLength = 0;
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_track = 0;
    m_hasTag = false;
    CRegularFile file;
    if (file.Open(path) != CRegularFile::OpenError::None)
        return false;
    CFileBytes source(file);
    return ReadId3v1Tag(source);
}

bool Id3v1Reader::ReadId3v1Tag(CByteSource& source)
{
    m_title.clear();
    m_artist.clear();
    m_album.clear();
    m_track = 0;
    m_hasTag = false;
    m_fileLength = source.Size();
    if (m_fileLength < kBlockSize)
        return false;
    char block[kBlockSize];
    if (!source.Read(m_fileLength - kBlockSize, block, kBlockSize))
        return false;
    m_hasTag = std::memcmp(block, "TAG", 3) == 0;
    if (m_hasTag) {
        m_title = FieldText(block + 3, 30);
        m_artist = FieldText(block + 33, 30);
        m_album = FieldText(block + 63, 30);
        // ID3v1.1 keeps the track in the comment's last byte, whatever the byte before it holds.
        m_track = static_cast<unsigned char>(block[126]);
    }
    return true;
}
