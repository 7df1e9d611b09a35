/*
 * Draws and drives a strip of 16 cells from which a range of periods is picked with the mouse or
 * the keyboard. ShowPanelFiscalYear lays out the cells through LayoutFiscalYear, which gives the
 * enabled cells, the first enabled cell and the last selectable one. stno_ and edno_ hold the
 * chosen range, and anchor_ and moving_ hold its two ends while it moves. Drags and shifted arrows
 * widen the range only when kikanMove_ is on. A mouse release and Enter end a selection and emit
 * MouseUp, and losing focus does the same after keyboard moves.
 */
#include "TxKikanPanel16.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace rendo {

using namespace std::chrono;

TxKikanPanel16::TxKikanPanel16(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(16 * 22, 24);
    // Until a data set says otherwise, the panel shows the current calendar year.
    const year y = year_month_day{floor<days>(system_clock::now())}.year();
    // Until a data set arrives, the current year from 1 January to 31 December is used as the
    // period and as its first day.
    ShowPanelFiscalYear(99, y / January / 1, y / December / 31, y / January / 1);
}

void TxKikanPanel16::ShowPanelFiscalYear(int sime, const year_month_day& kaisi, const year_month_day& kimatu,
                                         const year_month_day& kishu) {
    sime_ = sime;
    kaisi_ = kaisi;
    kimatu_ = kimatu;
    kishu_ = kishu;
    layout_ = LayoutFiscalYear(sime, kaisi, kimatu, kishu, kessan_);
    // A new year resets the selection to the first enabled cell; with range moves on, it spans to
    // the last selectable cell.
    stno_ = layout_.FirstEnabled;
    edno_ = kikanMove_ ? layout_.LastSelectable : layout_.FirstEnabled;
    anchor_ = moving_ = stno_;
    update();
}

void TxKikanPanel16::SetStno(int value) {
    stno_ = value;
    update();
}

void TxKikanPanel16::SetEdno(int value) {
    // The end is limited to the layout's LastNo, while the start is taken as given.
    edno_ = std::min(value, layout_.LastNo);
    update();
}

void TxKikanPanel16::SetKikanMove(bool on) {
    kikanMove_ = on;
    // Turning range moves off collapses the range to its start cell.
    if (!on) SetEdno(stno_);
}

void TxKikanPanel16::SetKessan(bool on) {
    kessan_ = on;
    // The layout depends on kessan_, so the year is laid out again, which also resets the
    // selection.
    ShowPanelFiscalYear(sime_, kaisi_, kimatu_, kishu_);
}

QRect TxKikanPanel16::CellRect(int cell) const {
    // Each cell is the width divided by 16 and the leftover is split on both sides: at 360 pixels
    // a cell is 22 wide and the strip starts 4 pixels in.
    const int w = width() / 16;
    const int left = (width() - 16 * w) / 2;
    return QRect(left + cell * w, 0, w, height());
}

int TxKikanPanel16::CellAt(const QPoint& p) const {
    for (int c = 0; c < 16; ++c)
        if (CellRect(c).contains(p)) return c;
    // Points in the side margins give -1.
    return -1;
}

void TxKikanPanel16::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor face = palette().color(QPalette::Button);
    // The grey background shows that the panel has focus.
    p.fillRect(rect(), hasFocus() ? QColor(Qt::gray) : face);
    // A shifted key move can leave stno_ above edno_, so the range is ordered before drawing.
    const int lo = std::min(stno_, edno_), hi = std::max(stno_, edno_);
    for (int c = 0; c < 16; ++c) {
        const QRect r = CellRect(c).adjusted(1, 1, -1, -1);
        // A disabled cell inside the range is never drawn as selected.
        const bool selected = c >= lo && c <= hi && layout_.Enabled[c];
        QColor fill = face, text = palette().color(QPalette::ButtonText);
        if (!isEnabled()) {
            fill = selected ? QColor(Qt::lightGray) : face;
            text = Qt::gray;
        } else if (selected) {
            fill = BackColor;
            text = FontColor;
        } else if (!layout_.Enabled[c]) {
            text = Qt::gray;
        }
        p.fillRect(r, fill);
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(text);
        p.drawText(r, Qt::AlignCenter, CellText(c));
    }
}

void TxKikanPanel16::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    const int c = CellAt(e->position().toPoint());
    // Only enabled cells up to the last selectable one start a selection; a press anywhere else
    // only takes focus.
    if (c < 0 || c > layout_.LastSelectable || !layout_.Enabled[c]) return;
    anchor_ = moving_ = c;
    // A press always starts from a single cell, even when range moves are on.
    stno_ = edno_ = c;
    dragging_ = true;
    update();
}

void TxKikanPanel16::mouseMoveEvent(QMouseEvent* e) {
    if (!dragging_ || !kikanMove_) return;
    const int c = CellAt(e->position().toPoint());
    // Points outside the strip, disabled cells and the cell already reached leave the range as it
    // is.
    if (c < 0 || !layout_.Enabled[c] || c == moving_) return;
    moving_ = c;
    stno_ = std::min(anchor_, moving_);
    edno_ = std::max(anchor_, moving_);
    update();
}

void TxKikanPanel16::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton || !dragging_) return;
    dragging_ = false;
    stno_ = std::min(anchor_, moving_);
    edno_ = std::max(anchor_, moving_);
    // A mouse selection clears any pending keyboard selection, so losing focus afterwards emits
    // nothing more.
    keySelection_ = false;
    update();
    emit MouseUp();
}

void TxKikanPanel16::keyPressEvent(QKeyEvent* e) {
    // Arrow moves stay between the first enabled and the last selectable cell: Left on the first
    // enabled cell stays there.
    const int lo = layout_.FirstEnabled, hi = layout_.LastSelectable;
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const int step = e->key() == Qt::Key_Left ? -1 : 1;
            if (kikanMove_ && (e->modifiers() & Qt::ShiftModifier)) {
                moving_ = std::clamp(moving_ + step, lo, hi);
                // While Shift is held the start stays at the anchor and the end follows, even to
                // the left of the anchor; painting and the Shift release put them in order.
                stno_ = anchor_;
                edno_ = moving_;
            } else {
                anchor_ = moving_ = std::clamp(moving_ + step, lo, hi);
                stno_ = edno_ = moving_;
            }
            // Marks the range as changed by keys, so leaving the panel or calling
            // FinishKeySelection still completes it.
            keySelection_ = true;
            update();
            return;
        }
        case Qt::Key_Up:
            focusPreviousChild();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter completes the range and moves focus on, just as Up moves it back.
            Complete();
            focusNextChild();
            return;
        default:
            QWidget::keyPressEvent(e);
    }
}

void TxKikanPanel16::keyReleaseEvent(QKeyEvent* e) {
    // Releasing Shift orders the range without emitting MouseUp.
    if (e->key() == Qt::Key_Shift) {
        stno_ = std::min(anchor_, moving_);
        edno_ = std::max(anchor_, moving_);
        update();
    }
    QWidget::keyReleaseEvent(e);
}

void TxKikanPanel16::Complete() {
    keySelection_ = false;
    stno_ = std::min(anchor_, moving_);
    edno_ = std::max(anchor_, moving_);
    update();
    emit MouseUp();
}

void TxKikanPanel16::FinishKeySelection() {
    if (keySelection_) Complete();
}

void TxKikanPanel16::focusInEvent(QFocusEvent* e) {
    // The keyboard ends are taken from the current range, so arrows continue from its end.
    anchor_ = stno_;
    moving_ = edno_;
    update();
    QWidget::focusInEvent(e);
}

void TxKikanPanel16::focusOutEvent(QFocusEvent* e) {
    // After keyboard moves, leaving the panel completes the range and emits MouseUp; after a mouse
    // selection it does not.
    if (keySelection_) Complete();
    update();
    QWidget::focusOutEvent(e);
}

void TxKikanPanel16::changeEvent(QEvent* e) {
    // Painting depends on isEnabled, so a change in the enabled state repaints the panel.
    if (e->type() == QEvent::EnabledChange) update();
    QWidget::changeEvent(e);
}

}  // namespace rendo
