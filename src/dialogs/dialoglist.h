#pragma once

#include "controls/listboxex.h"
#include "theme/bitmapdialog.h"

#include <QStringList>

class CHLinkBtn;
class CXHTMLStaticKVN;
class QLabel;
class QToolButton;

/// The list box of the ordered-list editor: it tells the dialog when an in-place edit ends, and
/// its "..." button picks a favourites file.
class CMyListBoxEx : public CListBoxEx
{
    Q_OBJECT

public:
    using CListBoxEx::CListBoxEx;

signals:
    void EditEnded(int row);

protected:
    void OnEditEnded(int row) override;
    void OnBrowseButton(int row) override;
};

/// Edits an ordered list of texts: rows move up and down and, when the caller allows editing, are
/// added, edited and deleted; a reset link restores the caller's default rows (or removes all
/// rows when there are none). The caller fills the public fields, runs the dialog and on Accepted
/// reads `rows`, `selectedRow` and `selectedText`. `rows` changes only on OK. A skinned dialog of
/// the "aboutdlg" section: its texts sit on the skin's static colour. UI thread.
class CDialogList : public CBitmapDialog
{
    Q_OBJECT

public:
    explicit CDialogList(QWidget* parent = nullptr);

    QString title;
    QString label;
    QString description;
    /// Caption of the reset link; empty hides it.
    QString resetText;
    /// Help topic; empty hides the help button.
    QString helpTopic;
    QStringList rows;
    QStringList resetRows;
    /// The most rows the user may add (-1: no limit).
    int maximumRows = -1;
    bool editingAllowed = true;
    bool browseButton = false;
    /// After OK: the selected row (-1 when none) and its text.
    int selectedRow = -1;
    QString selectedText;

    CMyListBoxEx* List() const { return m_list; }

    /// Applies the fields to the controls; exec() calls it, tests may call it before show().
    void Prepare();
    int exec() override;
    void accept() override;

    void OnAdd();
    void OnMoveUp();
    void OnMoveDown();
    void OnDelete();
    void OnEdit();
    void OnReset();

private:
    QToolButton* MakeIconButton(const QString& id, const QIcon& icon, const QString& tip);
    void OnEditEnded();

    bool m_prepared = false;
    bool m_adding = false;
    CMyListBoxEx* m_list = nullptr;
    QLabel* m_caption = nullptr;
    CXHTMLStaticKVN* m_label = nullptr;
    CHLinkBtn* m_reset = nullptr;
    CXHTMLStaticKVN* m_bottom = nullptr;
    QToolButton* m_help = nullptr;
    QToolButton* m_add = nullptr;
    QToolButton* m_editButton = nullptr;
    QToolButton* m_delete = nullptr;
};
