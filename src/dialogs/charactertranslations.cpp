/*
 * Edits the character translation pairs as plain text and turns that text back into pairs. The
 * pairs travel from the criteria through TranslationsToText into the edit, and after acceptance
 * through TranslationsFromText back to the criteria. The stored text uses CR LF while the edit
 * works with LF, so SetText and accept convert between the two. accept also asks about doubtful
 * lines before it takes the text over.
 */
#include "dialogs/charactertranslations.h"

#include "controls/programmessagebox.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/modalguard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <optional>
#include <utility>

QString TranslationsToText(const QList<TRANSLATIONPAIR>& pairs)
{
    QString text;
    for (const TRANSLATIONPAIR& pair : pairs)
        text += TranslationPairText(pair) + QStringLiteral("\r\n");
    return text;
}

QList<TRANSLATIONPAIR> TranslationsFromText(const QString& text)
{
    QList<TRANSLATIONPAIR> pairs;
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        // Measured before the CR is removed, as in LinesWithEmptyFromText, so both judge a line by
        // the same length. This also drops the empty piece after the last line break.
        if (line.size() < 2)
            continue;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (std::optional<TRANSLATIONPAIR> pair = ParseTranslationPair(line))
            pairs.append(std::move(*pair));
    }
    return pairs;
}

QList<int> LinesWithEmptyFromText(const QString& text)
{
    QList<int> lines;
    const QStringList all = text.split(u'\n');
    for (int k = 0; k < all.size(); ++k) {
        // For the two lines a=b and =c this records 2. A line holding nothing but = is recorded
        // when a CR follows it, but not as a last line without a break.
        if (all[k].size() >= 2 && all[k].startsWith(u'='))
            lines.append(k + 1);
    }
    return lines;
}

CCharacterTranslations::CCharacterTranslations(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("155"));
    setWindowTitle(tr("字符转换"));
    setSizeGripEnabled(true);

    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("1224"));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setMinimumSize(fontMetrics().averageCharWidth() * 50, fontMetrics().height() * 14);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(MakeHelpButton(this, QStringLiteral("::/charactertranslations.htm")));
    AddHelpKey(this, QStringLiteral("::/charactertranslations.htm"));
    AddOkCancel(this, buttons);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 8);
    body->addWidget(new QLabel(tr("每行输入一个条目，分隔按 ="), this));
    body->addWidget(m_edit, 1);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MakeCaption(this, tr("字符转换")));
    layout->addLayout(body, 1);
    layout->addWidget(MakeBottomLabel(this, tr("重命名过程中字符转换将应用。在主屏幕上单击 <b>重命名</b> "
                                               "，根据上述条件转换选择的文件字符。")));
}

void CCharacterTranslations::SetText(const QString& text)
{
    // Text() returns this unchanged until accept replaces it, whatever is typed in the edit.
    m_text = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_edit->setPlainText(shown);
}

void CCharacterTranslations::accept()
{
    QString text = m_edit->toPlainText();
    // The edit separates lines with LF alone; the stored text keeps the CR LF form it came in.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF had to be folded to LF first, otherwise a pair already present would become CR CR LF.
    text.replace(u'\n', QStringLiteral("\r\n"));
    const QList<int> bad = LinesWithEmptyFromText(text);
    if (!bad.isEmpty()) {
        QStringList numbers;
        for (int line : bad)
            numbers << QString::number(line);
        const int answer = ShowAppMessageBox(
            tr("第 %1 行以 \"=\" 开头：它的源文本为空，不会转换任何字符。\n"
               "源文本不能包含 \"=\"（收藏夹文件无法保存它）；要转换 \"=\" 请写它的代码 3D 或 061，例如 3D=-。\n\n"
               "仍然保存这些行吗?")
                .arg(numbers.join(QStringLiteral(", "))),
            kMbYesNo | kMbIconWarning | kMbDefButton2);
        // Any answer but yes leaves m_text untouched and the dialog open, so the lines can be
        // corrected.
        if (answer != kIdYes)
            return;
    }
    m_text = text;
    QDialog::accept();
}

bool RunCharacterTranslationsDialog(QWidget* parent, KorvaneCriteria& criteria)
{
    CCharacterTranslations dialog(parent);
    dialog.SetText(TranslationsToText(criteria.translations));
    if (RunGuardedModal(dialog) != QDialog::Accepted)
        return false;
    // Every pair is kept, however many: the favourites file stores them all, so the old warning that
    // pairs beyond 500 are lost at exit would no longer be true.
    criteria.translations = TranslationsFromText(dialog.Text());
    // Has to follow the parsing: the matched texts of the new pairs are not derived yet, and the
    // pairs are unusable until they are.
    PrepareCharacterTranslations(criteria.translations);
    return true;
}
