#pragma once

#include <QTreeView>

/// A tree whose items get their children only when they are expanded, and again every time they
/// are expanded later: collapsing an item throws its children away when WantsRefresh says so. The
/// model supplies the children (lazily, through its fetch) and shows the wait text as a placeholder
/// child while they are being read. UI thread only.
class CWaitingTreeCtrl : public QTreeView
{
    Q_OBJECT
public:
    explicit CWaitingTreeCtrl(QWidget* parent = nullptr);

    void SetWaitText(const QString& text);
    QString WaitText() const { return m_waitText; }

protected:
    /// Whether collapsing `index` throws its children away, so the next expansion reads them anew.
    virtual bool WantsRefresh(const QModelIndex& index) const;
    /// Throws the children of `index` away (the model's part).
    virtual void DropChildren(const QModelIndex& index) = 0;
    /// The wait text changed.
    virtual void WaitTextChanged(const QString& text) = 0;

private:
    void OnCollapsed(const QModelIndex& index);

    QString m_waitText = QStringLiteral("Loading...");
};
