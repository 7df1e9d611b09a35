/*
 * Tests the review window for an inspection: a table of findings and a tree of account figures set
 * beside last year's. The fixture builds a TInspection with cash and receivables (two
 * sub-accounts), prior-year amounts and two findings, and redirects QSettings into a temporary
 * folder. The first test checks how findings are ordered and worded, how figure rows show amounts,
 * differences and rates, and that clicking a finding selects its row in the tree. The second
 * checks that a failed CSV save returns false and shows an error.
 */
#include "TReviewWindow.h"

#include <QColor>
#include <QLabel>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include "MessageBox.h"
#include "TFiguresModel.h"
#include "TempDir.h"

namespace rendo {
namespace {

Money Yen(int64_t yen) { return Money::FromUnits(yen); }

// Cash, and receivables with two customers; last year knew cash and one customer.
class TReviewWindowTest : public ::testing::Test {
protected:
    TReviewWindowTest() {
        // Any INI-format user settings read or written during the test land in the temporary
        // folder instead of the real user profile.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.File("settings")));
        in.figures = {{"111", "現金", 1, "B", Yen(-1500), {}},
                      {"122", "売掛金", 1, "B", Yen(1234567), {{"001", "青葉商事", Yen(1000000)}, {"002", "若葉商店", Yen(234567)}}}};
        in.prior.onRecord = true;
        // Receivables last year were exactly twice this year's, giving a difference of △1,234,567
        // and a rate of △50.0%. Cash goes from △1,000 to △1,500: a difference of △500, over a
        // prior size of 1,000, also gives △50.0%.
        in.prior.accounts = {{"111", Yen(-1000)}, {"122", Yen(2469134)}};
        // Only sub-account 001 has a prior figure (1,000,000 against 4,000,000: △3,000,000,
        // △75.0%), so 002 shows blank difference and rate.
        in.prior.subs = {{{"122", "001"}, Yen(4000000)}};
        TBooksFinding warning;
        warning.level = TBooksFinding::Level::Warning;
        warning.kind = TBooksFinding::Kind::BelowZero;
        warning.account = "122";
        warning.accountName = "売掛金";
        warning.sub = "002";
        warning.subName = "若葉商店";
        warning.amount = Yen(-5);
        // Its level is left at the default, which the summary counts as the one error; it names no
        // account, so it matches no figure row.
        TBooksFinding error;
        error.kind = TBooksFinding::Kind::PeriodUnbalanced;
        error.period = 3;
        error.credits = Yen(70);
        // With credits of 70 and no debits set, the message reads debit 0 yen, credit 70 yen,
        // difference △70 yen.
        error.amount = Yen(-70);
        in.check.findings = {warning, error};
    }

    // siblingAtColumn keeps the parent, so this works for sub-account rows as well as top rows.
    std::vector<QString> Row(const QAbstractItemModel& model, const QModelIndex& at) {
        std::vector<QString> cells;
        for (int c = 0; c < model.columnCount(); ++c) cells.push_back(at.siblingAtColumn(c).data().toString());
        return cells;
    }

    test::TempDir dir;
    TInspection in;
    ScriptedMessageBoxes boxes;
    ScopedMessageBoxes scoped{boxes};
};

TEST_F(TReviewWindowTest, ErrorsComeFirstAndAFindingSelectsItsSubAccountUnderItsAccount) {
    TReviewWindow review(in, dir.File("figures.csv"));
    review.show();
    EXPECT_EQ(review.CheckSummary()->text(), "チェック結果: エラー 1 件、警告 1 件");
    const QAbstractItemModel& findings = *review.Findings()->model();
    // The error was added second but is listed first.
    EXPECT_EQ(findings.index(0, 0).data().toString(), "エラー");
    EXPECT_EQ(findings.index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(findings.index(0, 1).data().toString(), "第3期間: 借方合計 0円と貸方合計 70円が一致しません（差額 △70円）");
    EXPECT_EQ(findings.index(1, 0).data().toString(), "警告");

    // The figures: accounts at the top, sub-accounts under them, amounts as a Japanese reader
    // expects them, a rate only where last year had the figure with the same sign.
    const QAbstractItemModel& figures = *review.Figures()->model();
    ASSERT_EQ(figures.rowCount(), 2);
    const QModelIndex receivable = figures.index(1, 0);
    ASSERT_EQ(figures.rowCount(receivable), 2);
    EXPECT_EQ(Row(figures, figures.index(0, 0)), (std::vector<QString>{"111", "", "現金", "△1,500", "△1,000", "△500", "△50.0%"}));
    EXPECT_EQ(Row(figures, receivable), (std::vector<QString>{"122", "", "売掛金", "1,234,567", "2,469,134", "△1,234,567", "△50.0%"}));
    EXPECT_EQ(Row(figures, figures.index(0, 0, receivable)),
              (std::vector<QString>{"", "001", "青葉商事", "1,000,000", "4,000,000", "△3,000,000", "△75.0%"}));
    EXPECT_EQ(Row(figures, figures.index(1, 0, receivable)), (std::vector<QString>{"", "002", "若葉商店", "234,567", "", "", ""}));
    // Cash is negative, so its balance is red; the positive receivable has no foreground colour at
    // all.
    EXPECT_EQ(figures.index(0, TFiguresModel::Balance).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(receivable.siblingAtColumn(TFiguresModel::Balance).data(Qt::ForegroundRole).isValid());
    // Hidden because prior.onRecord is true.
    EXPECT_FALSE(review.PriorYearNote()->isVisible());

    // The error is about no row: nothing is selected. The warning selects its sub-account, even
    // with its account folded away.
    review.Figures()->collapseAll();
    QTableView* list = review.Findings();
    // Clicking the error, which names no account, leaves the tree with no current index.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(findings.index(0, 1)).center());
    EXPECT_FALSE(review.Figures()->currentIndex().isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(findings.index(1, 1)).center());
    const QModelIndex current = review.Figures()->currentIndex();
    EXPECT_EQ(current.parent(), receivable);
    EXPECT_EQ(current.siblingAtColumn(TFiguresModel::SubCode).data().toString(), "002");
    EXPECT_TRUE(review.Figures()->isExpanded(receivable));
    EXPECT_TRUE(review.Figures()->selectionModel()->isRowSelected(current.row(), receivable));
}

TEST_F(TReviewWindowTest, ACsvThatCannotBeWrittenIsSaidAndReported) {
    // An empty path is passed as the window's figures file.
    TReviewWindow review(in, {});
    EXPECT_FALSE(review.SaveCsv(dir.File("no-such-folder") + "/figures.csv"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].kind, MsgKind::Error);
    // Only the start is checked, up to the \r; the rest of the text is printed when the check
    // fails.
    EXPECT_TRUE(boxes.Boxes()[0].text.starts_with("CSVファイルを保存できませんでした。\r")) << boxes.Boxes()[0].text;
    // The same window can still save once the folder exists.
    EXPECT_TRUE(review.SaveCsv(dir.File("figures.csv")));
}

}  // namespace
}  // namespace rendo
