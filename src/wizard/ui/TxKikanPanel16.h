#pragma once
#include <chrono>

#include <QColor>
#include <QWidget>

#include "KikanPanelLayout.h"

namespace rendo {

//! The period panel: sixteen cells in a row for the periods of one fiscal year (twelve months, an
//! adjustment period after every third month, the closing period). The user picks one cell, or a
//! range by dragging or with Shift and the arrow keys when KikanMove is on.
class TxKikanPanel16 : public QWidget {
    Q_OBJECT
public:
    explicit TxKikanPanel16(QWidget* parent = nullptr);

    //! Lays the cells out for the year from `kishu` to `kimatu` whose books start on `kaisi`.
    void ShowPanelFiscalYear(int sime, const std::chrono::year_month_day& kaisi, const std::chrono::year_month_day& kimatu,
                             const std::chrono::year_month_day& kishu);

    int Stno() const { return stno_; }
    void SetStno(int value);
    int Edno() const { return edno_; }
    //! Clamped to LastNo.
    void SetEdno(int value);
    int LastNo() const { return layout_.LastNo; }
    bool KikanMove() const { return kikanMove_; }
    //! Off: one cell at a time, and the selection shrinks to its first cell.
    void SetKikanMove(bool on);
    bool Kessan() const { return kessan_; }
    void SetKessan(bool on);
    QColor BackColor = QColor(0, 0, 128);
    QColor FontColor = Qt::white;
    bool KBDMOUSE = true;  // kept for the form; the panel does not read it

    const TKikanLayout& Layout() const { return layout_; }
    //! The cell's text as painted ("4", "・", "決", or empty).
    QString CellText(int cell) const { return QString::fromStdString(layout_.Text[cell]); }
    QRect CellRect(int cell) const;
    bool CellEnabled(int cell) const { return layout_.Enabled[cell]; }
    //! Completes a selection the arrow keys made and the panel has not yet completed (it does so
    //! when it loses the focus, which a button's shortcut does not take from it).
    void FinishKeySelection();

signals:
    //! A selection was completed: mouse released, Enter, or the panel left after arrow keys.
    void MouseUp();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    void changeEvent(QEvent*) override;

private:
    int CellAt(const QPoint& p) const;
    void Complete();

    TKikanLayout layout_;
    int stno_ = 0, edno_ = 0;
    int anchor_ = 0, moving_ = 0;
    bool kikanMove_ = true;
    bool kessan_ = true;
    bool dragging_ = false;
    bool keySelection_ = false;  // arrow keys moved the selection since it was last completed
    int sime_ = 99;
    std::chrono::year_month_day kaisi_{}, kimatu_{}, kishu_{};
};

}  // namespace rendo
