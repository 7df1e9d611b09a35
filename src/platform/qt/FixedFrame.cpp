#include "FixedFrame.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#ifdef RENDO_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace rendo {

void AskFixedFrame(QWidget* window) {
#ifdef RENDO_HAVE_XCB
    // The offscreen platform answers for X too, without a connection.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle()) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    static const char kName[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof kName - 1, kName), nullptr);
    if (!atom) return;
    // The Motif hints: which of their fields count, the functions, the decorations.
    enum : uint32_t { kFunctionsSet = 1, kDecorationsSet = 2 };
    enum : uint32_t { kMove = 4, kClose = 32 };
    enum : uint32_t { kBorder = 2, kTitle = 8, kMenu = 16 };
    const uint32_t hints[5] = {kFunctionsSet | kDecorationsSet, kMove | kClose, kBorder | kTitle | kMenu, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom->atom, atom->atom, 32, 5, hints);
    xcb_flush(c);
    std::free(atom);
#else
    (void)window;
#endif
}

namespace {

const char kContentsName[] = "Contents";
const char kBorderName[] = "FixedBorder";

//! The window manager's frame around `window`: what it reports once it has framed the window, else
//! the room of a title bar and a thin border, so that a window placed before it is framed still fits.
QMargins FrameOf(const QWidget* window) {
    QMargins frame;
    if (const QWindow* handle = window->windowHandle(); handle && window->isVisible()) frame = handle->frameMargins();
    if (frame.isNull()) {
        const int border = 4;
        const int title = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window),
                                   window->fontMetrics().height() + 8);
        frame = QMargins(border, title + border, border, border);
    }
    return frame;
}

QWidget* ContentsOf(QWidget* window) { return window->findChild<QWidget*>(kContentsName); }

//! Keeps a window of FixBorder at the size its contents need, within its screen.
class TFixedBorder : public QObject {
public:
    TFixedBorder(QWidget* window, QSize designed) : QObject(window), window_(window), designed_(designed) {
        setObjectName(kBorderName);
        window->installEventFilter(this);
        if (QWidget* contents = ContentsOf(window)) contents->installEventFilter(this);
    }

    void Fit() {
        QWidget* contents = ContentsOf(window_);
        if (!contents || !contents->layout()) return;
        QLayout* layout = contents->layout();
        layout->activate();
        QSize need = contents->minimumSizeHint().expandedTo(designed_);
        if (layout->hasHeightForWidth()) need.setHeight(std::max(need.height(), layout->totalHeightForWidth(need.width())));
        const QSize size = SizeWithinScreen(window_, need);
        if (window_->size() != size || window_->minimumSize() != window_->maximumSize()) window_->setFixedSize(size);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show) {
            Fit();
            CentreWithinScreen(window_);
            AskFixedFrame(window_);
        } else if (watched != window_ && event->type() == QEvent::LayoutRequest && !fitQueued_) {
            // Seen before the contents' layout has taken the change in: sized once it has.
            fitQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                fitQueued_ = false;
                Fit();
            });
        }
        return false;
    }

private:
    QWidget* window_;
    QSize designed_;
    bool fitQueued_ = false;
};

}  // namespace

QScrollArea* ScrollContents(QWidget* window) {
    auto* contents = new QWidget;
    contents->setObjectName(kContentsName);
    // Taken from the window with every widget it lays out.
    if (QLayout* layout = window->layout()) contents->setLayout(layout);
    auto* area = new QScrollArea;
    area->setObjectName("ContentsScroll");
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // Not a stop of its own for the tab key: the focus goes to the controls, and the area brings
    // the one that gets it into view.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(contents);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    return area;
}

QSize SizeWithinScreen(const QWidget* window, QSize need) {
    const QScreen* screen = window->screen();
    if (!screen) return need;
    const QMargins frame = FrameOf(window);
    const QSize room = screen->availableGeometry().size().shrunkBy(frame);
    QSize size = need.boundedTo(room);
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    if (need.width() > room.width()) size.setHeight(std::min(need.height() + bar, room.height()));
    if (need.height() > room.height()) size.setWidth(std::min(need.width() + bar, room.width()));
    return size;
}

void CentreWithinScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    QRect outer(QPoint(), window->size().grownBy(FrameOf(window)));
    outer.moveCenter(room.center());
    outer.moveLeft(std::max(room.left(), std::min(outer.left(), room.right() + 1 - outer.width())));
    outer.moveTop(std::max(room.top(), std::min(outer.top(), room.bottom() + 1 - outer.height())));
    // A window's position is that of its frame.
    window->move(outer.topLeft());
}

void FixBorder(QWidget* window, QSize designed) {
    ScrollContents(window);
    window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    auto* border = new TFixedBorder(window, designed);
    border->Fit();
}

void FitFixedBorder(QWidget* window) {
    if (auto* border = dynamic_cast<TFixedBorder*>(window->findChild<QObject*>(kBorderName, Qt::FindDirectChildrenOnly)))
        border->Fit();
}

}  // namespace rendo
