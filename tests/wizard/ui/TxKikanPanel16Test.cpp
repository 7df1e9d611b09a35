/*
 * Tests a sixteen-cell period picker by mouse, keyboard, focus and painting. Stno and Edno are the
 * first and last selected cell, and SetKikanMove decides whether a drag or a shift-arrow spans a
 * range. MouseUp signals a finished choice. The fixture sizes the panel to sixteen cells of 24
 * pixels and shows an April-to-March year. It waits until the window is exposed, so cell
 * rectangles and grabbed pixels are real.
 */
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "TxKikanPanel16.h"

using namespace rendo;
using namespace std::chrono;

namespace {

class TxKikanPanel16Test : public ::testing::Test {
protected:
    void SetUp() override {
        panel.resize(16 * 24, 28);
        // In the later tests, the second date is the first open month and the fourth is the start
        // of the year: July against April closes the first cells.
        panel.ShowPanelFiscalYear(99, 2024y / April / 1, 2025y / March / 31, 2024y / April / 1);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    void Click(int cell) { QTest::mouseClick(&panel, Qt::LeftButton, {}, panel.CellRect(cell).center()); }
    // The move is sent by hand so that the panel sees the left button held between press and
    // release.
    void Drag(int from, int to) {
        QTest::mousePress(&panel, Qt::LeftButton, {}, panel.CellRect(from).center());
        // The event carries both local and global positions of the target cell's centre.
        QMouseEvent move(QEvent::MouseMove, QPointF(panel.CellRect(to).center()), panel.mapToGlobal(QPointF(panel.CellRect(to).center())),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&panel, &move);
        QTest::mouseRelease(&panel, Qt::LeftButton, {}, panel.CellRect(to).center());
    }
    std::pair<int, int> Range() const { return {panel.Stno(), panel.Edno()}; }

    TxKikanPanel16 panel;
};

}  // namespace

TEST_F(TxKikanPanel16Test, ClicksSelectOneCellAndRaiseMouseUp) {
    panel.SetKikanMove(false);
    QSignalSpy up(&panel, &TxKikanPanel16::MouseUp);
    // Each click gives a one-cell range and one MouseUp, three in all.
    for (int cell : {9, 7, 15}) {
        Click(cell);
        EXPECT_EQ(Range(), std::make_pair(cell, cell));
    }
    EXPECT_EQ(up.count(), 3);
    // Dragging without range selection keeps one cell.
    Drag(2, 5);
    // With range selection off, the drag stays on the pressed cell, 2.
    EXPECT_EQ(Range(), std::make_pair(2, 2));
}

TEST_F(TxKikanPanel16Test, DraggingSelectsARangeEitherWay) {
    panel.SetKikanMove(true);
    Drag(9, 4);
    // Dragging backwards from 9 to 4 still gives a range in order, (4, 9).
    EXPECT_EQ(Range(), std::make_pair(4, 9));
    Drag(1, 12);
    EXPECT_EQ(Range(), std::make_pair(1, 12));
}

TEST_F(TxKikanPanel16Test, CellsOutsideTheYearCannotBeChosen) {
    panel.SetKikanMove(false);
    // A short first year from October to March.
    panel.ShowPanelFiscalYear(99, 2024y / October / 1, 2025y / March / 31, 2024y / October / 1);
    // A six-month year ends at cell 7, so cell 10 cannot be clicked and SetEdno(15) is clamped to
    // 7.
    EXPECT_EQ(panel.LastNo(), 7);
    Click(3);
    Click(10);
    EXPECT_EQ(Range(), std::make_pair(3, 3));
    panel.SetEdno(15);
    EXPECT_EQ(panel.Edno(), 7);
    // Bookkeeping from the fourth month: the first three months and their adjustment are closed.
    panel.ShowPanelFiscalYear(99, 2024y / July / 1, 2025y / March / 31, 2024y / April / 1);
    // Opening in July moves the selection past the closed April-to-June cells and their adjustment
    // cell 3, to cell 4.
    EXPECT_EQ(Range(), std::make_pair(4, 4));
    Click(1);
    EXPECT_EQ(Range(), std::make_pair(4, 4));
    EXPECT_EQ(panel.CellText(0), "4");
    EXPECT_FALSE(panel.CellEnabled(3));
}

TEST_F(TxKikanPanel16Test, KeyboardMovesSelectsAndCompletes) {
    panel.SetKikanMove(true);
    panel.ShowPanelFiscalYear(99, 2024y / July / 1, 2025y / March / 31, 2024y / April / 1);
    panel.SetStno(4);
    panel.SetEdno(4);
    panel.setFocus();
    QSignalSpy up(&panel, &TxKikanPanel16::MouseUp);
    // Cell 4 is the first open cell, so Left does nothing.
    QTest::keyClick(&panel, Qt::Key_Left);  // not before the first open cell
    EXPECT_EQ(Range(), std::make_pair(4, 4));
    QTest::keyClick(&panel, Qt::Key_Right);
    QTest::keyClick(&panel, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&panel, Qt::Key_Right, Qt::ShiftModifier);
    // Right moves to 5, which becomes the anchor; two shift-Rights extend the end to 7.
    EXPECT_EQ(Range(), std::make_pair(5, 7));
    QTest::keyClick(&panel, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&panel, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&panel, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyRelease(&panel, Qt::Key_Shift);
    // Three shift-Lefts move the end from 7 past the anchor 5 to 4, so the range is (4, 5).
    EXPECT_EQ(Range(), std::make_pair(4, 5));
    // Keys alone finish nothing; Return emits the one MouseUp.
    EXPECT_EQ(up.count(), 0);
    QTest::keyClick(&panel, Qt::Key_Return);
    EXPECT_EQ(up.count(), 1);
    // Twenty presses would pass the end, but the movement stops at cell 15.
    for (int i = 0; i < 20; ++i) QTest::keyClick(&panel, Qt::Key_Right);
    EXPECT_EQ(Range(), std::make_pair(15, 15));  // the closing cell is the last choice
}

TEST_F(TxKikanPanel16Test, LeavingAfterArrowKeysCompletesTheSelection) {
    // A window of its own, with a second focusable widget, gives focus somewhere to go when it
    // leaves the panel.
    QWidget window;
    auto* p = new TxKikanPanel16(&window);
    p->setGeometry(0, 0, 16 * 24, 28);
    auto* next = new QWidget(&window);
    next->setFocusPolicy(Qt::StrongFocus);
    next->setGeometry(0, 40, 20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Activating the window lets the setFocus calls deliver focus events in the test.
    QApplication::setActiveWindow(&window);
    p->SetKikanMove(false);
    p->setFocus();
    QSignalSpy up(p, &TxKikanPanel16::MouseUp);
    next->setFocus();
    EXPECT_EQ(up.count(), 0);  // nothing chosen by keys: nothing to complete
    p->setFocus();
    QTest::keyClick(p, Qt::Key_Right);
    next->setFocus();
    EXPECT_EQ(up.count(), 1);
}

TEST_F(TxKikanPanel16Test, SelectedCellsArePaintedInTheSelectionColours) {
    panel.SetKikanMove(true);
    panel.SetStno(4);
    panel.SetEdno(6);
    const QImage enabled = panel.grab().toImage();
    // Sampled three pixels inside the cell's corner, away from its edges.
    const auto at = [](const QImage& img, const QRect& r) { return img.pixelColor(r.left() + 3, r.top() + 3); };
    // Cell 5 lies inside the range 4 to 6 and is drawn in BackColor; cell 8 lies outside it.
    EXPECT_EQ(at(enabled, panel.CellRect(5)), panel.BackColor);
    EXPECT_NE(at(enabled, panel.CellRect(8)), panel.BackColor);
    panel.setEnabled(false);
    const QImage disabled = panel.grab().toImage();
    // When the panel is disabled, the same selected cell is drawn light gray.
    EXPECT_EQ(at(disabled, panel.CellRect(5)), QColor(Qt::lightGray));
}
