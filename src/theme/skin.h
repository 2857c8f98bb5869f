#pragma once

#include "app/processglobals.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class QPainter;
class QRect;

/// A table of named skin values (mostly colours in the 0x00BBGGRR form, some small numbers such
/// as a gradient direction or a button shape). Keys are "<skin>.<name>" in lower case, where the
/// name may itself hold a section ("aboutdlg.BackgroundColor1"); the unnamed skin gives keys that
/// begin with a dot. UI thread only.
class CSkin
{
public:
    virtual ~CSkin() = default;

    /// Registers nothing in the base; true.
    virtual bool LoadDefaults() { return true; }
    /// Makes `name` the current skin when it is registered; false (and no change) otherwise.
    virtual bool SelectSkin(const QString& name);
    /// Adds a skin name to the registered ones (once); true.
    bool AddSkin(const QString& name);

    /// Stores `value` under `group` + "." + `name` (lower case), replacing an earlier value; a
    /// non-empty group is registered as a skin name too.
    void RegisterSkinDefault(const QString& group, const QString& name, quint32 value);
    /// The value of `name` in `section`, looked up as "<skin>.<section>.<name>", ".<section>.<name>",
    /// "<skin>.<name>", ".<name>"; 0 when none exists.
    quint32 Lookup(const QString& name, const QString& section) const;

    const QString& CurrentSkin() const { return m_currentSkin; }
    /// The registered skin names in the order of registration.
    const QStringList& SkinNames() const { return m_skinList; }
    /// Forgets every value and skin name.
    void Clear();

private:
    QHash<QString, quint32> m_values;
    QSet<QString> m_skins;
    QStringList m_skinList;
    QString m_currentSkin;
};

/// The program's skin: every default value, the dark-button values derived from the dark colour
/// set that is active when the defaults are registered.
class CSkinSY : public CSkin
{
public:
    bool LoadDefaults() override;
};

/// The process-wide skin object (built empty; the process objects load its defaults).
CSkinSY& GetSkin();
/// LookupSkinValue of the process-wide skin.
quint32 LookupSkinValue(const QString& name, const QString& section);

/// The "no colour" value of the skin.
inline constexpr quint32 kNoSkinColour = 0xFFFFFFFF;

/// Fills `rect` with a two-colour gradient from `colour1` (left or top) to `colour2` (right or
/// bottom); `vertical` chooses the direction. Equal colours give a solid fill. Nothing is painted,
/// and the result is false, when `colour1` is 1 (the skin's "paint nothing").
bool DrawSkinGradient(QPainter& painter, const QRect& rect, ColorRef colour1, ColorRef colour2, bool vertical);
/// Paints `rect` as one gradient, or as two gradients one above the other (split > 0: at that y;
/// split 0 with colour3 set: at half height), then a solid top line of `toplineSize` pixels.
void DrawSplitSkinGradient(QPainter& painter, const QRect& rect, ColorRef colour1, ColorRef colour2, int split,
                           ColorRef colour3, ColorRef colour4, int toplineSize, ColorRef toplineColour, bool vertical);
