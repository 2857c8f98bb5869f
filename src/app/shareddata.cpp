/*
 * Passes a main window number and a command line between running copies of the program through one
 * CSharedMemory store. InitSharedInstanceData has to run first: it builds the store and sets the
 * valid flag, which the getters and setters check through Store(). Both values are stored
 * little-endian.
 */
#include "app/shareddata.h"

#include <QtEndian>

CSharedData g_SharedData;

namespace
{

CSharedMemory* Store()
{
    return g_SharedData.valid ? g_SharedData.memory.get() : nullptr;
}

} // namespace

void InitSharedInstanceData(const QString& name)
{
    // The flag turns true again only at the very end, so each early return below leaves the
    // accessors answering as if there were no store.
    g_SharedData.valid = false;
    g_SharedData.memory = std::make_unique<CSharedMemory>(name);
    CSharedMemory& store = *g_SharedData.memory;
    if (!store.IsOpen())
        return;
    const QString mainWindow = QLatin1String(kMainWindowValue);
    // False also stands for a timeout or a damaged area, so LastError has to be read before the
    // next store call overwrites it.
    const bool exists = store.ValueExists(mainWindow);
    // A semaphore that stays taken would make every later use wait in vain: go without the store.
    if (store.LastError() == SharedMemoryError::kTimeout)
        return;
    // A damaged area cannot be repaired entry by entry: start it afresh, as a new first copy
    // would find it.
    if (store.LastError() == SharedMemoryError::kFileCorrupt)
        (void)store.Clear();
    // After a damaged area was cleared, exists is still false, so both values are added again
    // here.
    if (!exists) {
        (void)store.AddValue(mainWindow, 8);
        (void)store.AddValue(QLatin1String(kCommandLineValue), kCommandLineBytes);
    }
    g_SharedData.valid = true;
}

void ReleaseSharedInstanceData()
{
    g_SharedData.valid = false;
    g_SharedData.memory.reset();
}

bool SetSharedMainHwnd(quint64 handle)
{
    CSharedMemory* store = Store();
    if (!store)
        return false;
    QByteArray bytes(8, '\0');
    qToLittleEndian<quint64>(handle, bytes.data());
    const QString name = QLatin1String(kMainWindowValue);
    const QByteArray current = store->GetValue(name);
    if (store->LastError() != SharedMemoryError::kNone)
        return false;
    if (current.size() < 8)
        return false;
    return store->SetValue(name, bytes);
}

quint64 GetSharedMainHwnd()
{
    CSharedMemory* store = Store();
    if (!store)
        return 0;
    const QByteArray value = store->GetValue(QLatin1String(kMainWindowValue));
    if (store->LastError() != SharedMemoryError::kNone || value.size() > 8)
        return 0;
    QByteArray padded = value;
    // A shorter value gains zero high bytes: the four bytes 2A 00 00 00 read as 42.
    padded.append(8 - value.size(), '\0');
    return qFromLittleEndian<quint64>(padded.constData());
}

bool SetSharedCommandLine(const QString& text)
{
    CSharedMemory* store = Store();
    if (!store)
        return false;
    const QString cut = text.left(kMaxCommandLineChars);
    // The extra unit is the terminator: "ab" takes 6 bytes and 32767 characters take exactly
    // 65536. An empty text still gives two zero bytes, which matters because SetValue refuses
    // empty data.
    QByteArray bytes((cut.size() + 1) * 2, '\0');
    for (qsizetype i = 0; i < cut.size(); ++i)
        qToLittleEndian<quint16>(cut.at(i).unicode(), bytes.data() + 2 * i);
    return store->SetValue(QLatin1String(kCommandLineValue), bytes);
}

QString GetSharedCommandLine()
{
    CSharedMemory* store = Store();
    if (!store)
        return QString();
    const QByteArray value = store->GetValue(QLatin1String(kCommandLineValue));
    if (store->LastError() != SharedMemoryError::kNone || value.size() > qsizetype(kCommandLineBytes))
        return QString();
    QString text;
    // An odd last byte is ignored, and the length limit ends the loop when the slot holds no zero.
    for (qsizetype i = 0; i + 1 < value.size() && text.size() < kMaxCommandLineChars; i += 2) {
        const quint16 unit = qFromLittleEndian<quint16>(value.constData() + i);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}
