#pragma once

#include "engine/criteria.h"

#include <QDialog>
#include <QList>
#include <QString>

class QPlainTextEdit;

/// The dialog text of a translation list: "from=to" and CR LF for every pair, in order.
QString TranslationsToText(const QList<TRANSLATIONPAIR>& pairs);

/// The pairs of a dialog text: each line (split at LF, one trailing CR removed) of two or more
/// characters that holds "=" gives a pair split at its first "=", both sides as typed; other lines
/// are dropped. The derived texts are left empty and the pairs unusable.
QList<TRANSLATIONPAIR> TranslationsFromText(const QString& text);

/// The lines (from 1) whose from-text would be empty because they begin with "=": the user most
/// likely meant "=" itself, which a from-text cannot hold (the favourites file splits its pairs at
/// the first "="); its character code (3D or 061) says it.
QList<int> LinesWithEmptyFromText(const QString& text);

/// Edits the character translation table as text, one "from=to" a line. OK asks before taking lines
/// that begin with "=" (an empty from-text, which translates nothing). UI thread.
class CCharacterTranslations : public QDialog
{
    Q_OBJECT

public:
    explicit CCharacterTranslations(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return m_text; }
    QPlainTextEdit* Edit() const { return m_edit; }

    void accept() override;

private:
    QString m_text;
    QPlainTextEdit* m_edit = nullptr;
};

/// The character translations command: runs the dialog on the criteria's pairs; after OK replaces
/// them by all of the dialog's pairs and derives their matched texts. True on OK: the caller then recomputes, shows
/// "Character Translations settings stored" and refreshes the Special panel's status.
bool RunCharacterTranslationsDialog(QWidget* parent, KorvaneCriteria& criteria);
