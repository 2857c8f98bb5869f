#pragma once

#include "controls/htmllinkcommand.h"

#include <QDialog>
#include <QString>

class CHLinkBtn;
class CMruComboBox;
class CXHTMLStaticKVN;

/// Shows one text field of another window in a wide editable combo box with a large font and keeps
/// the field's recent entries under "Recent Entries\ID_<id>" (none for id 0). The caller sets the
/// text, the id and optionally an HTML hint, runs the dialog and on Accepted reads Text(). The
/// link "管理最近条目" edits the recent entries in the ordered-list editor; the entries are saved
/// also when the dialog is cancelled. UI thread.
class CZoom : public QDialog
{
    Q_OBJECT

public:
    explicit CZoom(QWidget* parent = nullptr);

    void SetText(const QString& text) { m_text = text; }
    QString Text() const { return m_text; }
    void SetRecentId(unsigned id) { m_recentId = id; }
    unsigned RecentId() const { return m_recentId; }
    void SetHintText(const QString& html) { m_hint = html; }
    /// The commands that the hint's "APP:" links send.
    void SetHintLinks(const HtmlLinkCommandList& links) { m_hintLinks = links; }

    CMruComboBox* Combo() const { return m_combo; }

    /// Fills the controls from the fields; exec() calls it, tests may call it before show().
    void Prepare();
    int exec() override;
    void accept() override;
    /// The link: runs the ordered-list editor on the recent entries.
    void OnManageRecentEntries();

protected:
    /// F1: the help page of this editor.
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_prepared = false;
    QString m_text;
    unsigned m_recentId = 0;
    QString m_hint;
    HtmlLinkCommandList m_hintLinks;
    CMruComboBox* m_combo = nullptr;
    CHLinkBtn* m_link = nullptr;
    CXHTMLStaticKVN* m_hintLabel = nullptr;
};

/// Runs the zoom dialog on `text` for the recent list `recentId`; true, with `text` changed, on OK.
/// The file-edit controls' zoom runner.
bool RunZoomDialog(QWidget* parent, QString& text, unsigned recentId);
