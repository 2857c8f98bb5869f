#pragma once

#include <QDialog>
#include <QString>

#include <atomic>
#include <memory>

class CPictureView;
class QThreadPool;

/// The picture viewer: a small always-on-top, resizable window that shows the picture of the file
/// selected in the list. ".jpg", ".jpeg", ".png", ".gif", ".ico", ".bmp", ".wmf", ".tif", ".tiff"
/// are read as images, ".svg" is drawn at the window's size; anything else shows no picture and the
/// title "No picture!". Pictures are read by Qt's image readers on a worker thread of the viewer's
/// own: a new path supersedes one still being read (its result is dropped), so moving through a
/// folder of large photos never blocks the list. A click cycles the fit mode 3 -> 2 -> 6 -> 3, kept
/// in the profile ("Settings"/"pict_viewer_default_view"); the placement is kept under "Picture
/// Viewer". While a modal dialog is open (CModalDialogGuard) the viewer is disabled. Closing the window clears its
/// active flag and emits Closed, after which the main window turns its option off. The object lives as long as the main
/// window. UI thread.
class CPictureViewer : public QDialog
{
    Q_OBJECT

public:
    explicit CPictureViewer(QWidget* parent = nullptr);
    ~CPictureViewer() override;

    /// Remembers `path` and, while active, loads its picture (an empty path shows none).
    void ShowPicture(const QString& path);
    QString Path() const { return m_path; }
    void SetActive(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    /// True while a picture is shown.
    bool HasPicture() const;
    /// True while a picture is being read.
    bool IsLoading() const { return m_loading; }

    /// Applies the option "Display Picture Viewer": on shows the window with the remembered
    /// picture, off closes it.
    void ApplyOption(bool on);

    /// The next fit mode, stored in the profile.
    void CycleView();
    int FitMode() const;
    CPictureView* View() const { return m_view; }

    /// The profile's fit mode (default 6; a value outside 1 ... 8 reads as 2).
    static int StoredFitMode();

    /// The program that turns a Windows metafile (".wmf") into SVG on its standard output, run
    /// with the file's absolute path as its one argument: "wmf2svg" unless replaced (tests). Any
    /// thread may read it; set it on the UI thread while no picture is read.
    static void SetMetafileConverter(const QString& program);
    static QString MetafileConverter();

signals:
    /// The user closed the window.
    void Closed();
    /// A load ended (shown or not); tests and the main window may listen.
    void PictureLoaded(const QString& path, bool shown);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Kind
    {
        None,
        Image,
        Svg,
        /// A Windows metafile: converted to SVG and drawn as one.
        Metafile
    };
    static Kind KindOf(const QString& path);
    void Load();
    void Finished(quint64 request, const QString& path, const QImage& image, bool svg);
    void SavePlacement() const;
    void RestorePlacement();

    CPictureView* m_view = nullptr;
    QString m_path;
    bool m_active = false;
    bool m_svgSeen = false;
    bool m_loading = false;
    std::unique_ptr<QThreadPool> m_pool;
    std::shared_ptr<std::atomic<quint64>> m_latest;
};
