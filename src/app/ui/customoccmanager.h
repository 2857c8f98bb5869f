#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QDialog;
class QFont;

/// Gives every dialog of the program one font: the user's chosen face at the configured size
/// plus a zoom, instead of the font each dialog was built with. Installed on the application,
/// it gives a dialog the font when its first child is added (so that the controls are made with
/// it) and checks it when the dialog is polished, that is, before it is laid out and shown; a dialog that would then be
/// taller than the primary screen's work area is tried again with the zoom lowered by one, at most three times. A
/// lowered zoom stays for later dialogs and is the value the main window's zoom commands count from. UI thread.
class CCustomOccManager : public QObject
{
    Q_OBJECT

public:
    explicit CCustomOccManager(QObject* parent = nullptr);

    /// Starts (or stops) rewriting the fonts of the dialogs the application polishes.
    void Install();
    void Uninstall();

    /// Rewrites the font of `dialog` as described above. Called for every dialog when installed.
    void PreCreateDialog(QDialog* dialog);

    /// Stores the face only when a font family of that name is installed (empty: keep the
    /// dialogs' own fonts).
    void SetFace(const QString& face);
    /// Base size in points, 5..20; 0 keeps each dialog's own size.
    void SetSize(int size);
    /// Points added to every dialog font, -3..5.
    void SetZoom(int zoom);
    bool GetUseFont() const { return m_bUseFont; }
    void SetUseFont(bool use) { m_bUseFont = use; }

    QString Face() const { return m_strFace; }
    int Size() const { return m_nSize; }
    int Zoom() const { return m_nZoom; }
    /// Size and face of the last dialog handled (after a rewrite, the new ones).
    int AppliedSize() const { return m_nAppliedSize; }
    QString AppliedFace() const { return m_strAppliedFace; }

    /// Where a dialog must fit (default: the primary screen's available geometry).
    void SetWorkAreaProvider(std::function<QRect()> provider) { m_workArea = std::move(provider); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyEarly(QDialog* dialog);
    bool Applies(const QFont& current, int newSize) const;

    int m_nAppliedSize = 0;
    QString m_strAppliedFace;
    int m_nZoom = 0;
    QString m_strFace;
    int m_nSize = 0;
    bool m_bUseFont = true;
    bool m_installed = false;
    std::function<QRect()> m_workArea;
};
