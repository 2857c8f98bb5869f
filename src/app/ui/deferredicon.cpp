/*
 * Wraps a function that makes an icon in a QIcon and calls it only when the icon is first needed.
 * The engine forwards painting, size and name queries to the real icon through
 * DeferredIconState::Icon(). Copies share one state, so the function runs once for all of them.
 */
#include "app/ui/deferredicon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>

namespace
{

/// What the copies of one deferred icon share: the maker and, once made, the icon.
struct DeferredIconState
{
    std::function<QIcon()> make;
    QIcon icon;
    bool made = false;

    const QIcon& Icon()
    {
        if (!made) {
            // Set before the call, so a maker that asks for this same icon gets a null icon
            // instead of endless recursion.
            made = true;
            icon = make();
            // Frees whatever the function captured.
            make = nullptr;
        }
        return icon;
    }
};

class CDeferredIconEngine final : public QIconEngine
{
public:
    explicit CDeferredIconEngine(std::shared_ptr<DeferredIconState> state)
        : m_state(std::move(state))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_state->Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_state->Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_state->Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return m_state->Icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return m_state->Icon().availableSizes(mode, state);
    }
    QString iconName() override { return m_state->Icon().name(); }
    QString key() const override { return QStringLiteral("CDeferredIconEngine"); }
    QIconEngine* clone() const override { return new CDeferredIconEngine(m_state); }
    // Answers without making the icon: until the first use it reports non-null, even if the maker
    // will return a null icon.
    bool isNull() override { return m_state->made && m_state->icon.isNull(); }

private:
    std::shared_ptr<DeferredIconState> m_state;
};

} // namespace

QIcon DeferredIcon(std::function<QIcon()> make)
{
    auto state = std::make_shared<DeferredIconState>();
    state->make = std::move(make);
    return QIcon(new CDeferredIconEngine(std::move(state)));
}
