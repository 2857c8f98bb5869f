#pragma once

#include <QLineEdit>

/// An edit that lets only the characters of a set through (or, in refuse mode, keeps them out):
/// typed characters, text set by the program, pasted and dropped text. The main window uses it
/// for its numeric fields with the set "0123456789-". UI thread.
class CMaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    /// Refuse the characters of the set instead of accepting only them.
    static constexpr unsigned kRefuseSet = 0x1;
    /// The "." key enters the user's decimal separator.
    static constexpr unsigned kDecimalKey = 0x2;

    explicit CMaskEdit(QWidget* parent = nullptr);

    /// Sets the character set (empty: no filtering) and clears the mode flags.
    void SetMask(const QString& set);
    void SetMode(unsigned flags) { m_flags = flags; }
    unsigned Mode() const { return m_flags; }
    QString Mask() const { return m_set; }

    bool IsCharAllowed(QChar c) const;
    /// True for an empty set or text, else when every character is allowed.
    bool IsTextAllowed(const QString& text) const;
    /// Replaces every character that is not allowed by `replacement`, or removes it when that is 0.
    QString FilterText(const QString& text, QChar replacement) const;

    /// Sets the text when every character is allowed; otherwise the text stays and false returns.
    bool SetWindowText(const QString& text);
    /// Pastes the clipboard's text when its characters are allowed. Blanks around the text are not
    /// held against it; they are left out when the set does not allow them.
    void Paste();

protected:
    /// The separator the "." key enters in kDecimalKey mode.
    virtual QString DecimalSeparator() const;

    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QString m_set;
    unsigned m_flags = 0;
};
