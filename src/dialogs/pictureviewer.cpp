/*
 * Loads the picture of a path on a worker thread and shows it in a CPictureView on the UI thread.
 * Load draws a new number from the counter m_latest; the job and Finished compare their own number
 * with it and give up when a later request has been made. ApplyOption opens the window and starts
 * a load when nothing is shown yet, while closeEvent makes the viewer inactive again. The fit mode
 * and the window placement are read from the settings in the constructor and written back on a
 * click and on closing.
 */
#include "dialogs/pictureviewer.h"

#include "app/syregkey.h"
#include "dialogs/dialoghelpers.h"
#include "dialogs/modalguard.h"
#include "dialogs/pictureview.h"
#include "toolkit/pathfunctions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStyle>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QVBoxLayout>

namespace
{

const QString kNoPicture = QStringLiteral("No picture!");
constexpr int kDefaultFitMode = 6;
/// The largest picture side decoded; bigger pictures are read scaled down to it, which keeps the
/// memory of a huge scan or panorama bounded.
constexpr int kMaxDecodedSide = 8192;
/// How long a metafile may take to convert before it counts as unreadable.
constexpr int kConverterTimeoutMs = 10000;

QString SettingsSection()
{
    return GetSettingsKeyPath() + QStringLiteral("\\Settings");
}

QString PlacementSection()
{
    return GetSettingsKeyPath() + QStringLiteral("\\Picture Viewer");
}

QImage ReadImage(const QString& path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file, so a photo taken upright is not shown lying on
    // its side. The size limit below is equal for both sides and therefore holds after the turn
    // too.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // A picture of 16384x4096 is read as 8192x2048. A format that can't tell its size before
    // decoding gives an invalid size and is read unscaled.
    if (size.isValid() && (size.width() > kMaxDecodedSide || size.height() > kMaxDecodedSide))
        reader.setScaledSize(size.scaled(kMaxDecodedSide, kMaxDecodedSide, Qt::KeepAspectRatio));
    return reader.read();
}

QString& ConverterProgram()
{
    // Created at the first call and returned by reference, which is how SetMetafileConverter
    // replaces the name.
    static QString program = QStringLiteral("wmf2svg");
    return program;
}

/// The SVG text of a Windows metafile, or nothing when the converter is missing or fails. The
/// converter runs as a process of its own with the path as its one argument (no shell), so no
/// name of a file can change what runs; the absolute path never starts with "-".
QByteArray ConvertMetafile(const QString& path, const QString& program)
{
    const QString converter = QStandardPaths::findExecutable(program);
    if (converter.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QProcess process;
    process.setProgram(converter);
    process.setArguments({QFileInfo(path).absoluteFilePath()});
    // A converter that tries to read its standard input meets the end at once instead of waiting
    // until the timeout.
    process.setStandardInputFile(QProcess::nullDevice());
    // Keeps messages on the error channel out of the SVG text, which is taken from standard output
    // alone.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start();
    // False after a timeout and also when the process could not be started. The second wait lets a
    // killed process end before the QProcess object goes out of scope.
    if (!process.waitForFinished(kConverterTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Output left by a crash or an error code may be incomplete, so it is not used.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

QImage RenderSvg(QSvgRenderer& renderer, QSize target)
{
    if (!renderer.isValid())
        return {};
    // A drawing without a size of its own counts as 256x256. The size is then enlarged or reduced
    // to fit the target: 100x50 for a target of 448x328 becomes 448x224. An empty target keeps the
    // drawing's own size.
    QSize size = renderer.defaultSize();
    if (size.isEmpty())
        size = QSize(256, 256);
    if (target.width() > 0 && target.height() > 0)
        size = size.scaled(target, Qt::KeepAspectRatio);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without the fill they would show wherever the
    // drawing paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

QImage RenderSvg(const QString& path, QSize target)
{
    QSvgRenderer renderer(path);
    return RenderSvg(renderer, target);
}

QImage RenderMetafile(const QString& path, QSize target, const QString& program)
{
    const QByteArray svg = ConvertMetafile(path, program);
    if (svg.isEmpty())
        return {};
    // The byte array makes the renderer parse the text itself; a QString here would be taken as
    // the name of a file.
    QSvgRenderer renderer(svg);
    return RenderSvg(renderer, target);
}

} // namespace

CPictureViewer::CPictureViewer(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
    , m_pool(std::make_unique<QThreadPool>())
    , m_latest(std::make_shared<std::atomic<quint64>>(0))
{
    setObjectName(QStringLiteral("152"));
    setWindowTitle(tr("查看器"));
    setSizeGripEnabled(true);
    // With one thread the jobs run one after another, so at most one picture is decoded at a time.
    // Outdated jobs waiting in the queue end at their first check.
    m_pool->setMaxThreadCount(1);

    m_view = new CPictureView(this);
    m_view->setObjectName(QStringLiteral("1163"));
    m_view->SetFitMode(StoredFitMode());
    connect(m_view, &CPictureView::Clicked, this, &CPictureViewer::CycleView);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(224, 164);
    // Comes after resize, so that a stored placement wins over the default size.
    RestorePlacement();
    // While a modal dialog of the main window is open the viewer takes no input.
    setEnabled(CModalDialogGuard::Count() == 0);
    connect(CModalDialogGuard::Notifier(), &CModalDialogNotifier::CountChanged, this,
            [this](int count) { setEnabled(count == 0); });
}

CPictureViewer::~CPictureViewer()
{
    // No request has this number, so waiting jobs return without reading anything, and the wait
    // lasts only as long as the job now running. A result already queued to the UI thread then
    // finds its QPointer null and is dropped.
    m_latest->store(~quint64(0));
    m_pool->waitForDone();
}

int CPictureViewer::StoredFitMode()
{
    int mode = kDefaultFitMode;
    // Reading the mode does not go through Create when the key is absent; the default then stays
    // in force.
    if (CSYRegKey::KeyExists(RegRoot::CurrentUser, SettingsSection())) {
        CSYRegKey key;
        if (key.Create(RegRoot::CurrentUser, SettingsSection()) == kRegSuccess)
            key.ReadDword(QStringLiteral("pict_viewer_default_view"), mode);
    }
    return mode >= 1 && mode <= 8 ? mode : 2;
}

void CPictureViewer::SetMetafileConverter(const QString& program)
{
    ConverterProgram() = program;
}

QString CPictureViewer::MetafileConverter()
{
    return ConverterProgram();
}

int CPictureViewer::FitMode() const
{
    return m_view->FitMode();
}

bool CPictureViewer::HasPicture() const
{
    return m_view->HasImage();
}

CPictureViewer::Kind CPictureViewer::KindOf(const QString& path)
{
    static const QStringList images = {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral(".png"),
                                       QStringLiteral(".gif"), QStringLiteral(".ico"),  QStringLiteral(".bmp"),
                                       QStringLiteral(".tif"), QStringLiteral(".tiff")};
    // Lower case makes "PHOTO.JPG" match ".jpg". The decision rests on the name alone; the file is
    // not opened here.
    const QString extension = GetExtension(GetLastPathComponent(path)).toLower();
    if (extension.isEmpty())
        return Kind::None;
    if (images.contains(extension))
        return Kind::Image;
    if (extension == QStringLiteral(".svg"))
        return Kind::Svg;
    // The toolkit reads no metafiles: they go through the converter and are drawn as SVG.
    if (extension == QStringLiteral(".wmf"))
        return Kind::Metafile;
    return Kind::None;
}

void CPictureViewer::ShowPicture(const QString& path)
{
    m_path = path;
    // An inactive viewer only notes the path; ApplyOption can load it later.
    if (m_active)
        Load();
}

void CPictureViewer::Load()
{
    // Counted before the kind is looked at: a path without a picture must also outdate a load
    // still running, or that older picture would appear afterwards.
    const quint64 request = ++*m_latest;
    const Kind kind = KindOf(m_path);
    if (kind == Kind::None) {
        // The outdated load won't reset this flag, because Finished returns early for it.
        m_loading = false;
        m_view->ClearImage();
        setWindowTitle(kNoPicture);
        emit PictureLoaded(m_path, false);
        return;
    }
    m_loading = true;
    const QString path = m_path;
    // The size in device pixels, so vector drawings stay sharp on a scaled screen: a view of
    // 224x164 at ratio 2 asks for 448x328.
    const QSize target = m_view->size() * m_view->devicePixelRatioF();
    // The job holds its own share of the counter and so can check it without touching the viewer.
    // The widget's size and the converter's name are likewise read here, on the UI thread, and
    // passed as copies.
    const std::shared_ptr<std::atomic<quint64>> latest = m_latest;
    QPointer<CPictureViewer> self(this);
    const QString converter = MetafileConverter();
    m_pool->start([self, latest, request, path, kind, target, converter] {
        // A newer path was asked for meanwhile: this one is not read at all.
        if (latest->load() != request)
            return;
        const QImage image = kind == Kind::Svg        ? RenderSvg(path, target)
                             : kind == Kind::Metafile ? RenderMetafile(path, target, converter)
                                                      : ReadImage(path);
        // Decoding may have taken long; a result outdated in the meantime is not even queued.
        if (latest->load() != request)
            return;
        // Queued to the application object, so the lambda runs on the UI thread. The viewer is
        // reached through self only there, where it is also destroyed, so it can't vanish between
        // the test and the call.
        QMetaObject::invokeMethod(
            qApp,
            [self, request, path, image, kind] {
                if (self)
                    self->Finished(request, path, image, kind != Kind::Image);
            },
            Qt::QueuedConnection);
    });
}

void CPictureViewer::Finished(quint64 request, const QString& path, const QImage& image, bool svg)
{
    // The last of three checks: a newer request may have been made while this call was waiting in
    // the event queue.
    if (request != m_latest->load())
        return;
    m_loading = false;
    if (image.isNull()) {
        m_view->ClearImage();
        setWindowTitle(kNoPicture);
        emit PictureLoaded(path, false);
        return;
    }
    if (svg)
        m_svgSeen = true;
    m_view->SetImage(image);
    setWindowTitle(path);
    emit PictureLoaded(path, true);
}

void CPictureViewer::ApplyOption(bool on)
{
    // Must be set before ShowPicture, which loads only while the viewer is active.
    m_active = on;
    if (on) {
        if (!HasPicture())
            ShowPicture(m_path);
        show();
        raise();
    } else if (isVisible()) {
        close();
    }
}

void CPictureViewer::CycleView()
{
    const int mode = m_view->FitMode();
    // Any mode other than 2 and 3 leads to 3, so a stored 4 or 7 joins the cycle at its first
    // click.
    const int next = mode == 3 ? 2 : mode == 2 ? 6 : 3;
    m_view->SetFitMode(next);
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, SettingsSection()) == kRegSuccess)
        key.WriteDword(QStringLiteral("pict_viewer_default_view"), next);
    // An SVG is drawn for the window's size: draw it again.
    if (m_svgSeen && (KindOf(m_path) == Kind::Svg || KindOf(m_path) == Kind::Metafile))
        ShowPicture(m_path);
}

void CPictureViewer::closeEvent(QCloseEvent* event)
{
    // Cleared before Closed is emitted, so a listener already finds the viewer inactive. The
    // placement is saved before the base class handles the event.
    m_active = false;
    SavePlacement();
    QDialog::closeEvent(event);
    emit Closed();
}

void CPictureViewer::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        OpenHelpTopic(QStringLiteral("::/PictureViewer.htm"));
        return;
    }
    // Escape closes the window as its close box does.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPictureViewer::SavePlacement() const
{
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, PlacementSection()) == kRegSuccess)
        key.WriteBinary(QStringLiteral("WindowPlacement"), saveGeometry());
}

void CPictureViewer::RestorePlacement()
{
    if (!CSYRegKey::KeyExists(RegRoot::CurrentUser, PlacementSection()))
        return;
    CSYRegKey key;
    if (key.Create(RegRoot::CurrentUser, PlacementSection()) != kRegSuccess)
        return;
    QByteArray placement;
    quint32 size = 1 << 16;
    // restoreGeometry checks the data itself and leaves the window as it is when it can't use
    // them.
    if (key.QueryValue(QStringLiteral("WindowPlacement"), placement, size) == kRegSuccess)
        restoreGeometry(placement);
}
