// The review window of the wizard's summary ("内容確認") on the sample installation, held against
// what rendo-export's --check and --preview print for the same data set and range.
#include <cstdio>

#include <QColor>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "RunProgram.h"
#include "ScopedEnv.h"
#include "ExportFigures.h"
#include "TFiguresModel.h"
#include "TLastFilePart.h"
#include "TReviewWindow.h"
#include "TSummaryPage.h"
#include "TxKikanPanel16.h"
#include "WidgetDriver.h"
#include "WizardWalk.h"
#include "WizardWalkFixture.h"

namespace rendo {
namespace {

using test::RunProgram;
using test::TRun;

//! Every row of the figures, accounts and the sub-accounts under them, as the view shows them.
std::vector<std::vector<QString>> ShownRows(const QAbstractItemModel& model) {
    std::vector<std::vector<QString>> rows;
    auto add = [&](const QModelIndex& parent, int r) {
        std::vector<QString> cells;
        for (int c = 0; c < model.columnCount(); ++c) cells.push_back(model.index(r, c, parent).data().toString());
        rows.push_back(cells);
    };
    for (int a = 0; a < model.rowCount(); ++a) {
        add({}, a);
        const QModelIndex account = model.index(a, 0);
        for (int s = 0; s < model.rowCount(account); ++s) add(account, s);
    }
    return rows;
}

//! A shown amount or rate as the CSV writes it: "△1,234" is -1234, "△12.5%" is -12.5.
std::string AsInCsv(QString shown) {
    shown.remove(',').remove('%').replace(QStringLiteral("△"), QStringLiteral("-"));
    return shown.toStdString();
}

std::vector<std::vector<std::string>> CsvLines(const std::string& csv) {
    std::vector<std::vector<std::string>> lines;
    size_t at = 3;  // after the byte order mark
    for (size_t end; (end = csv.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::vector<std::string> cells;
        const std::string line = csv.substr(at, end - at);
        for (size_t from = 0, comma;; from = comma + 1) {
            comma = line.find(',', from);
            std::string cell = line.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            // The sample's names hold no comma or quote: a quoted cell is a code with blank ends.
            if (cell.size() >= 2 && cell.front() == '"') cell = cell.substr(1, cell.size() - 2);
            cells.push_back(cell);
            if (comma == std::string::npos) break;
        }
        lines.push_back(cells);
    }
    return lines;
}

std::vector<std::string> BoxTexts(const ScriptedMessageBoxes& boxes) {
    std::vector<std::string> texts;
    for (const auto& b : boxes.Boxes()) texts.push_back(b.text);
    return texts;
}

class ReviewWindowTest : public test::WizardWalkFixture {
protected:
    void SetUp() override {
        WizardWalkFixture::SetUp();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(dir.File("settings")));
    }

    //! The wizard on its summary for data list row `row`, with the range and tax mode it offers.
    std::unique_ptr<TForm1> ToSummary(int row) {
        walk.row = row;
        auto form = Start();
        test::Next(*form);
        form->OpenDataButton()->click();
        test::Next(*form);
        test::Next(*form);
        form->FileEdit()->setText(QString::fromStdString(dir.File("review.xml")));
        test::Next(*form);
        EXPECT_EQ(form->Wizard()->CurrentPageName(), "page5");
        return form;
    }

    //! Opens the review from the summary's button, lets `look` at it, and closes it. The progress
    //! window that shows while the inspection made ahead finishes is left to close by itself.
    void Review(TForm1& form, const std::function<void(TReviewWindow&)>& look) {
        bool looked = false;
        test::WhenModalOfTypeOpens<TReviewWindow>([&](TReviewWindow* review) {
            look(*review);
            looked = true;
            review->close();
        });
        form.InspectButton()->click();
        EXPECT_TRUE(looked) << "the review window did not open";
    }

    //! "CSVに保存" through its file dialog, choosing `file`.
    static void SaveCsvAs(TReviewWindow& review, const std::string& file) {
        test::WhenModalOfTypeOpens<QFileDialog>([&](QFileDialog* files) {
            // Typed, as a user would: a file selected in the list depends on when the dialog's
            // folder listing has come in, and the completer of an earlier dialog may stand in for it.
            const QString path = QString::fromStdString(file);
            files->selectFile(path);
            if (auto* name = files->findChild<QLineEdit*>("fileNameEdit")) name->setText(path);
            QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        });
        review.SaveCsvButton()->click();
    }

    //! What rendo-export prints for the data set with `mode` (--check, --preview) and the wizard's defaults.
    TRun Export(int row, std::vector<std::string> mode) {
        test::ScopedEnv password("RENDO_PASSWORD", inst->fullPassword);
        std::vector<std::string> args = {std::string(RENDO_BIN_DIR) + "/rendo-export", "--operator",
                                         std::to_string(kSampleFullOperator), "--row", std::to_string(row)};
        args.insert(args.end(), mode.begin(), mode.end());
        return RunProgram(args, dir.Path().string());
    }

};

}  // namespace

// The sample corporation: the findings of --check in Japanese, errors first, each finding about an
// account selecting its row; the figures of --preview row for row with last year's beside them,
// grouped, negatives with a triangle in red; "CSVに保存" writes what --preview --format csv prints;
// the window comes back at the size it was left at.
TEST_F(ReviewWindowTest, ShowsTheCheckInJapaneseAndTheFiguresBesideLastYear) {
    const TRun check = Export(1, {"--check"});
    const TRun preview = Export(1, {"--preview", "--format", "csv"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    std::vector<std::vector<std::string>> csv = CsvLines(preview.out);
    ASSERT_FALSE(csv.empty());
    csv.erase(csv.begin());
    const std::string savedCsv = dir.File("saved.csv");

    auto form = ToSummary(1);
    Review(*form, [&](TReviewWindow& review) {
        EXPECT_EQ(review.windowTitle(), "内容確認");
        EXPECT_TRUE(review.isModal());
        EXPECT_EQ(review.parentWidget(), form.get());

        // The counts of --check's last line, and every finding in Japanese.
        const size_t counts = check.out.rfind('\n', check.out.size() - 2);
        int errors = -1, warnings = -1;
        ASSERT_EQ(std::sscanf(check.out.c_str() + (counts == std::string::npos ? 0 : counts + 1), "%d errors, %d warnings", &errors, &warnings), 2)
            << check.out;
        EXPECT_GT(warnings, 0) << check.out;
        EXPECT_EQ(review.CheckSummary()->text(), QStringLiteral("チェック結果: エラー %1 件、警告 %2 件").arg(errors).arg(warnings));
        EXPECT_NE(review.findChild<QSplitter*>(), nullptr) << "the findings share the height with the figures";
        const QAbstractItemModel& findings = *review.Findings()->model();
        ASSERT_EQ(findings.rowCount(), errors + warnings);
        int accountFinding = -1;
        for (int r = 0; r < findings.rowCount(); ++r) {
            const QString level = findings.index(r, 0).data().toString(), text = findings.index(r, 1).data().toString();
            EXPECT_EQ(level, r < errors ? "エラー" : "警告");
            EXPECT_TRUE(text.startsWith("勘定科目 ") || text.startsWith("補助科目 ") || text.startsWith("第")) << text.toStdString();
            EXPECT_EQ(text.indexOf(QRegularExpression("[a-z]{3}")), -1) << text.toStdString();
            if (text.startsWith("勘定科目 ") && accountFinding < 0) accountFinding = r;
        }
        // The sample corporation's books grew two accounts tenfold against last year.
        EXPECT_NE(check.out.find("warning: account 214 裏書手形: 1978094 against 449 at the same period end last year, more "
                                 "than 10 times as much"),
                  std::string::npos)
            << check.out;
        EXPECT_EQ(findings.match(findings.index(0, 1), Qt::DisplayRole,
                                 "勘定科目 214 裏書手形: 残高 1,978,094円が前期同期 449円の10倍を超えています", 1, Qt::MatchExactly)
                      .size(),
                  1);

        // A row for every account and sub-account, in the order and with the figures of --preview.
        const QAbstractItemModel& figures = *review.Figures()->model();
        const std::vector<std::vector<QString>> shown = ShownRows(figures);
        ASSERT_EQ(shown.size(), csv.size());
        size_t grouped = 0, negative = 0, priorFilled = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            const std::vector<QString>& row = shown[i];
            const bool sub = !csv[i][1].empty();
            EXPECT_EQ(row[TFiguresModel::Code].toStdString(), sub ? "" : csv[i][0]) << i;
            EXPECT_EQ(row[TFiguresModel::SubCode].toStdString(), csv[i][1]) << i;
            EXPECT_EQ(row[TFiguresModel::Name].toStdString(), csv[i][2]) << i;
            for (int c = TFiguresModel::Balance; c <= TFiguresModel::Rate; ++c)
                EXPECT_EQ(AsInCsv(row[c]), csv[i][static_cast<size_t>(c)]) << i << " column " << c;
            grouped += row[TFiguresModel::Balance].contains(',') ? 1 : 0;
            priorFilled += row[TFiguresModel::Prior].isEmpty() ? 0 : 1;
        }
        EXPECT_GT(grouped, 10u);
        EXPECT_GT(priorFilled, shown.size() / 2);
        EXPECT_FALSE(review.PriorYearNote()->isVisible());
        for (int a = 0; a < figures.rowCount(); ++a)
            for (int c = TFiguresModel::Balance; c <= TFiguresModel::Rate; ++c) {
                const QModelIndex at = figures.index(a, c);
                EXPECT_TRUE(at.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
                const bool red = at.data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
                EXPECT_EQ(red, at.data().toString().startsWith("△")) << at.data().toString().toStdString();
                negative += red ? 1 : 0;
            }
        EXPECT_GT(negative, 0u);

        // A click on a finding about an account selects the account's row.
        ASSERT_GE(accountFinding, 0);
        QTableView* list = review.Findings();
        const QModelIndex finding = findings.index(accountFinding, 1);
        list->scrollTo(finding);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(finding).center());
        const QModelIndex current = review.Figures()->currentIndex();
        ASSERT_TRUE(current.isValid());
        EXPECT_FALSE(current.parent().isValid());
        const QString code = current.siblingAtColumn(TFiguresModel::Code).data().toString();
        EXPECT_TRUE(finding.data().toString().startsWith("勘定科目 " + code + " ")) << finding.data().toString().toStdString();
        EXPECT_TRUE(review.Figures()->selectionModel()->isRowSelected(current.row(), current.parent()));

        SaveCsvAs(review, savedCsv);
        review.resize(700, 480);

    });
    EXPECT_TRUE(test::Bytes(savedCsv) == preview.out) << "the saved CSV differs from rendo-export --preview --format csv";
    Review(*form, [](TReviewWindow& review) { EXPECT_EQ(review.size(), QSize(700, 480)); });
    EXPECT_TRUE(boxes.Boxes().empty());
}

// "CSVに保存" over a file that is there asks first, in the wizard's words: No leaves the file as it
// was, Yes replaces it with the figures.
TEST_F(ReviewWindowTest, SavingOverAnExistingFileAsksFirst) {
    const TRun preview = Export(1, {"--preview", "--format", "csv"});
    ASSERT_EQ(preview.status, 0) << preview.err;
    const std::string file = dir.File("既にある 数字.csv");
    WriteFileAtomically(file, "mine\n");
    auto form = ToSummary(1);
    Review(*form, [&](TReviewWindow& review) {
        boxes.Answer(MsgButton::No);
        SaveCsvAs(review, file);
        EXPECT_EQ(test::Bytes(file), "mine\n");
        boxes.Answer(MsgButton::Yes);
        SaveCsvAs(review, file);
    });
    const std::string question = "「" + file + "」は既にあります。\r上書きしますか？";
    EXPECT_EQ(BoxTexts(boxes), (std::vector<std::string>{question, question}));
    EXPECT_TRUE(test::Bytes(file) == preview.out) << "the saved CSV differs from rendo-export --preview --format csv";
}

// The size the window was left at comes back at the scale it was left at only: numbers of another
// scale would make another window (640 × 400 left at scale 2 is a small one at scale 1).
TEST_F(ReviewWindowTest, ASizeLeftAtAnotherScaleIsNotReused) {
    auto form = ToSummary(1);
    QSize first;
    Review(*form, [&](TReviewWindow& review) { first = review.size(); });
    const QString here = QSettings(QSettings::IniFormat, QSettings::UserScope, "romeda", "romeda-rendo").value("ReviewWindow/Scale").toString();
    ASSERT_FALSE(here.isEmpty()) << "the scale is kept beside the size";
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "romeda", "romeda-rendo");
        settings.setValue("ReviewWindow/Size", QSize(700, 480));
        settings.setValue("ReviewWindow/Scale", QString::number(here.toDouble() * 2, 'f', 2));
    }
    Review(*form, [&](TReviewWindow& review) { EXPECT_EQ(review.size(), first); });
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, "romeda", "romeda-rendo");
        settings.setValue("ReviewWindow/Size", QSize(700, 480));
        settings.setValue("ReviewWindow/Scale", here);
    }
    Review(*form, [&](TReviewWindow& review) { EXPECT_EQ(review.size(), QSize(700, 480)); });
}

// Books without findings: the summary's line stands above the figures, with no grip between them
// that would move nothing.
TEST_F(ReviewWindowTest, WithoutFindingsThereIsNoGripToMove) {
    auto form = ToSummary(3);
    Review(*form, [](TReviewWindow& review) {
        EXPECT_EQ(review.CheckSummary()->text(), "チェック結果: 問題は見つかりませんでした");
        EXPECT_FALSE(review.Findings()->isVisible());
        EXPECT_EQ(review.findChild<QSplitter*>(), nullptr);
        EXPECT_GT(review.Figures()->height(), review.height() / 2);
    });
}

// A first fiscal year: the comparison columns stay empty and the window says once why.
TEST_F(ReviewWindowTest, AFirstYearSaysOnceThatLastYearIsNotOnRecord) {
    auto form = ToSummary(2);
    Review(*form, [](TReviewWindow& review) {
        EXPECT_TRUE(review.PriorYearNote()->isVisible());
        EXPECT_EQ(review.PriorYearNote()->text(), "前期同期: 前期の記録がありません");
        const std::vector<std::vector<QString>> shown = ShownRows(*review.Figures()->model());
        ASSERT_GT(shown.size(), 10u);
        for (const std::vector<QString>& row : shown)
            EXPECT_EQ((std::vector<QString>{row[TFiguresModel::Prior], row[TFiguresModel::Change], row[TFiguresModel::Rate]}),
                      (std::vector<QString>{"", "", ""}));
    });
}

// The inspection starts when the summary is entered and is kept for its conditions: opening the
// window after it, twice, and coming back to the same conditions make no second one; other
// conditions drop it, and the window then shows theirs.
TEST_F(ReviewWindowTest, TheInspectionMadeAheadServesItsConditionsOnly) {
    auto form = ToSummary(1);
    TSummaryPage& summary = *form->SummaryPage();
    EXPECT_EQ(summary.InspectionsStarted(), 1);
    ASSERT_TRUE(test::WaitFor([&] { return !summary.InspectionsRunning(); }));
    QString wholeYear;
    Review(*form, [&](TReviewWindow& review) { wholeYear = review.Figures()->model()->index(0, TFiguresModel::Balance).data().toString(); });
    Review(*form, [](TReviewWindow&) {});
    EXPECT_EQ(summary.InspectionsStarted(), 1);

    form->BackButton()->click();
    ASSERT_EQ(form->Wizard()->CurrentPageName(), "page4");
    test::Next(*form);
    EXPECT_EQ(summary.InspectionsStarted(), 1) << "the same conditions again";

    form->BackButton()->click();
    form->BackButton()->click();
    ASSERT_EQ(form->Wizard()->CurrentPageName(), "page3");
    TxKikanPanel16* panel = form->Panel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, panel->CellRect(panel->Stno() + 2).center());
    test::Next(*form);
    test::Next(*form);
    ASSERT_EQ(form->Wizard()->CurrentPageName(), "page5");
    EXPECT_EQ(summary.InspectionsStarted(), 2);
    // Opened at once after entering: the window waits for the inspection under way, not a third one.
    QString shortRange;
    Review(*form, [&](TReviewWindow& review) { shortRange = review.Figures()->model()->index(0, TFiguresModel::Balance).data().toString(); });
    EXPECT_EQ(summary.InspectionsStarted(), 2);
    EXPECT_NE(shortRange, wholeYear);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// "完了" while the inspection made ahead is still under way waits for it and then writes the file
// rendo-export writes for the same conditions; closing while one is under way neither crashes nor hangs.
TEST_F(ReviewWindowTest, ExportingOrClosingWhileTheInspectionRunsIsSafe) {
    const std::string file = dir.File("review.xml");
    {
        auto form = ToSummary(1);
        EXPECT_TRUE(form->SummaryPage()->InspectionsRunning());
        test::Next(*form);
        EXPECT_TRUE(test::WaitFor([&] { return !form->isVisible(); }));
        EXPECT_EQ(form->Outcome(), TOutcomeCode::Created);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, "中間ファイルが作成されました。\r");
    }
    const std::string exported = dir.File("export.xml");
    const TRun run = Export(1, {"--out", exported});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(test::Bytes(file) == test::Bytes(exported)) << "the wizard's file differs from rendo-export's";

    boxes.Clear();
    auto form = ToSummary(1);
    EXPECT_TRUE(form->SummaryPage()->InspectionsRunning());
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->SummaryPage()->InspectionsRunning());
    form.reset();
}

// The file chosen on page 4 is there already, as the one handed over before the books were
// corrected: the window lists what the new file changes against it, and says when nothing would;
// looking changes neither file nor books.
TEST_F(ReviewWindowTest, AFileThereAlreadyShowsWhatTheNewOneWouldChange) {
    const std::string file = dir.File("review.xml");
    ASSERT_EQ(Export(3, {"--out", file}).status, 0);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(file, bytes));
    // The handed-over file said 1,000 yen more for its first account than the books say now.
    const std::string codeTag = "<KANJYOKAMOKU_CODE>", balanceTag = "<KANJYOKAMOKU_ZANDAKA>";
    const size_t codeAt = bytes.find(codeTag) + codeTag.size();
    const std::string code = bytes.substr(codeAt, bytes.find('<', codeAt) - codeAt);
    const size_t at = bytes.find(balanceTag, codeAt) + balanceTag.size();
    const size_t end = bytes.find('<', at);
    const int64_t books = std::stoll(bytes.substr(at, end - at));
    bytes.replace(at, end - at, std::to_string(books + 1000));
    WriteFileAtomically(file, bytes);

    auto form = ToSummary(3);
    Review(*form, [&](TReviewWindow& review) {
        ASSERT_NE(review.LastFile(), nullptr);
        EXPECT_EQ(review.LastFile()->Summary()->text(), "前回のファイルとの差: 1 件");
        const QTableWidget& changes = *review.LastFile()->Changes();
        EXPECT_TRUE(changes.isVisible());
        ASSERT_EQ(changes.rowCount(), 1);
        auto cell = [&](int column) { return changes.item(0, column)->text().toStdString(); };
        EXPECT_EQ(cell(TLastFilePart::Kind), "残高変更");
        EXPECT_EQ(cell(TLastFilePart::Code), code);
        EXPECT_EQ(cell(TLastFilePart::SubCode), "");
        EXPECT_EQ(cell(TLastFilePart::Before), YenTextJa(Money::FromUnits(books + 1000)));
        EXPECT_EQ(cell(TLastFilePart::Now), YenTextJa(Money::FromUnits(books)));
        EXPECT_EQ(cell(TLastFilePart::Difference), "△1,000");
        EXPECT_EQ(changes.item(0, TLastFilePart::Difference)->foreground().color(), QColor(Qt::red));
        EXPECT_FALSE(changes.accessibleName().isEmpty());
    });
    std::string after;
    ASSERT_TRUE(ReadWholeFile(file, after));
    EXPECT_TRUE(after == bytes) << "looking replaced the file";

    // The file of the books as they are: nothing would change.
    form.reset();
    ASSERT_EQ(Export(3, {"--out", file}).status, 0);
    form = ToSummary(3);
    Review(*form, [&](TReviewWindow& review) {
        ASSERT_NE(review.LastFile(), nullptr);
        EXPECT_EQ(review.LastFile()->Summary()->text(), "前回のファイルとの差: ありません");
        EXPECT_FALSE(review.LastFile()->Changes()->isVisible());
    });
}

}  // namespace rendo
