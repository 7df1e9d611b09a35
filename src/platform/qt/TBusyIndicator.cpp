/*
 * Draws eight dots on a circle and, every 80 ms while the timer runs, moves the faintest dot one
 * place on, so the shading turns around the ring.
 */
#include "TBusyIndicator.h"

#include <QPainter>
#include <QtMath>

namespace rendo {

TBusyIndicator::TBusyIndicator(QWidget* parent) : QWidget(parent) {
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        step_ = (step_ + 1) % 8;
        update();
    });
}

void TBusyIndicator::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = rect().center();
    const qreal radius = qMin(width(), height()) / 2.0 - 4;
    for (int i = 0; i < 8; ++i) {
        const qreal a = (i * 45.0) * M_PI / 180.0;
        QColor dot(0, 0, 128);
        // Alpha runs from 40 at dot step_ up to 40 + 7·27 = 229 at the dot just before it, so
        // every value stays below 255.
        dot.setAlpha(40 + ((i - step_ + 8) % 8) * 27);
        p.setBrush(dot);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(c.x() + radius * qCos(a), c.y() + radius * qSin(a)), 3, 3);
    }
}

}  // namespace rendo
