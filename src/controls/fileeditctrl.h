#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

#include <functional>

class QToolButton;

/// A one-line edit with a browse button inside its frame. By its flags the button opens a folder
/// dialog, a file-open or file-save dialog, or nothing of its own (the parent decides); the edit
/// takes dropped files and folders, turns its text (";"-separated entries) into full paths, can
/// hold a companion widget beside the button, and shows tips. The parent hears the browse and
/// drop steps through the notify handler: a non-zero answer to "before browsing" skips the
/// control's own dialog; a non-zero answer to "after browsing" or "drop" leaves the text alone.
/// Paths are never cut short. UI thread.
class CFileEditCtrl : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr unsigned kFileOpen = 0x1;
    static constexpr unsigned kMultiple = 0x2;
    static constexpr unsigned kFolder = 0x4;
    static constexpr unsigned kTrailingSlash = 0x8;
    static constexpr unsigned kButtonLeft = 0x10;
    static constexpr unsigned kButtonTip = 0x20;
    static constexpr unsigned kEditTip = 0x40;
    static constexpr unsigned kWildcards = 0x80;
    static constexpr unsigned kNoDereference = 0x100;
    static constexpr unsigned kHotTrack = 0x400;
    static constexpr unsigned kGreyFlat = 0x800;
    static constexpr unsigned kFileSave = 0x1000;

    // Notification codes.
    static constexpr int kPreBrowse = 1325;
    static constexpr int kPostBrowse = 1326;
    static constexpr int kDrop = 1327;
    /// The parent's handler: code, the control, the text in question (it may change it); returns
    /// the answer.
    using NotifyHandler = std::function<int(int code, CFileEditCtrl* control, QString& text)>;

    explicit CFileEditCtrl(QWidget* parent = nullptr);
    ~CFileEditCtrl() override;

    /// Applies the flags; false, with the old flags kept, for a refused combination (folder mode
    /// with a file mode, or open together with save).
    bool SetFlags(unsigned flags);
    bool ModifyFlags(unsigned remove, unsigned add) { return SetFlags((m_flags & ~remove) | add); }
    unsigned GetFlags() const { return m_flags; }
    /// An icon for the button instead of the three dots (a null icon brings the dots back).
    bool SetButtonImage(const QIcon& icon);
    /// The button's width in pixels (-1: 8/10 of the inner height); returns the previous width.
    int SetButtonWidth(int width);
    /// A widget placed inside the frame beside the button (its current width is kept).
    void SetCompanionWindow(QWidget* window);
    void SetNotifyHandler(NotifyHandler handler) { m_notify = std::move(handler); }
    void SetButtonTip(const QString& tip);
    void SetEditTip(const QString& tip);
    QToolButton* Button() const { return m_button; }
    /// The button's rectangle in the control's coordinates.
    QRect ButtonRect() const;

    /// The full paths of the text's entries: in folder mode the one folder; otherwise the files,
    /// relative ones taken from the folder of the first entry, wildcards expanded with kWildcards.
    QStringList GetPaths();

    /// Runs the button's action (as a click or Ctrl+"." does).
    void ButtonClicked();
    /// Called first on every click; non-zero means handled and nothing else happens.
    virtual int OnButtonClicked() { return 0; }

protected:
    /// The folder dialog: the chosen folder, or "" when cancelled.
    virtual QString RunFolderDialog(const QString& initialFolder);
    /// The file dialog: the chosen files (full paths), or none when cancelled.
    virtual QStringList RunFileDialog(const QString& initialFolder, const QString& defaultName);

    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Parsed
    {
        QString base;
        QStringList names;
    };
    Parsed ParseText();
    void AddName(Parsed& parsed, const QString& name) const;
    QString ResolveLink(const QString& path) const;
    bool BrowseForFolder();
    bool BrowseForFile();
    int Notify(int code, QString& text);
    void PlaceButton();
    void UpdateFlatLook();

    unsigned m_flags = 0;
    int m_buttonWidth = -1;
    QToolButton* m_button = nullptr;
    QPointer<QWidget> m_companion;
    int m_companionWidth = 0;
    QString m_buttonTip;
    QString m_editTip;
    NotifyHandler m_notify;
};

/// A criteria text box with a recent-entries button: its click opens the zoom window (through the
/// runner that the window installs), either by itself (when it has a recent-entries id and its
/// own-zoom flag) or through the parent's "before browsing" answer.
class CSelectEditCtrl : public CFileEditCtrl
{
    Q_OBJECT

public:
    /// Opens the zoom window on `text` for the recent list `recentId`; true (with `text` changed)
    /// on OK.
    using ZoomRunner = std::function<bool(QWidget* parent, QString& text, unsigned recentId)>;
    static void SetZoomRunner(ZoomRunner runner);

    explicit CSelectEditCtrl(QWidget* parent = nullptr);
    /// Gives the box its button icon, the button tip and the tip "Select Recent Entries".
    void Initialize();
    unsigned m_recentId = 0;
    bool m_ownZoom = false;

    int OnButtonClicked() override;
};
