/*
 * Lets the user pick the export's data set through the data selection screen. It opens that set
 * through the export session under a busy indicator and lists the set's details in a two-column
 * grid below a header row. The grid's row count doubles as the record of whether a data set is
 * loaded: one row means only the header. CheckForward refuses to go on without a selected path and
 * data lines, and Leave announces the confirmed set to the later pages.
 */
#include "SessionContext.h"
#include "TDataSelectionPage.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "BusyWork.h"
#include "ConnectionSettings.h"
#include "DataSelectionStep.h"
#include "MessageBox.h"
#include "ProgressViewOf.h"
#include "SelectedData.h"
#include "TExportSession.h"
#include "TUtiwakesyoDataExport.h"

namespace rendo {

TDataSelectionPage::TDataSelectionPage(TWizardContext& context) : TWizardPage(context) {
    QVBoxLayout* layout = PageLayout(this);
    AddLabel(layout, "Label2a", {});
    openData_ = new QPushButton(QStringLiteral("データ選択を開く"));
    openData_->setObjectName("Button2a");
    openData_->setMinimumSize(140, 25);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(openData_);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    connect(openData_, &QPushButton::clicked, this, &TDataSelectionPage::OpenDataClick);
    // Row 0 is the header row filled below; data lines are appended after it.
    grid_ = new QTableWidget(1, 2);
    grid_->setObjectName("ValueListEditor2a");
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 150);
    grid_->setColumnWidth(1, 261);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the grid for the next control instead of walking its cells.
    grid_->setTabKeyNavigation(false);
    grid_->setAccessibleName(QStringLiteral("選択したデータ"));
    grid_->setAccessibleDescription(QStringLiteral("データ選択で指定した連動元のデータの情報です。"));
    // Room for the title row and every line of a data set in the user's font: nothing to scroll.
    const int rows = 5;
    // A row is one text line plus 6 pixels, but never below the header's minimum section size; a
    // 16-pixel font gives 22.
    const int rowHeight = std::max(grid_->verticalHeader()->minimumSectionSize(), grid_->fontMetrics().height() + 6);
    grid_->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // With 22-pixel rows and a 1-pixel frame, this asks for 2 + 5 × 22 = 112 pixels.
    grid_->setMinimumHeight(2 * grid_->frameWidth() + rows * rowHeight);
    grid_->setMinimumWidth(150 + 261 + 2 * grid_->frameWidth());
    for (int c = 0; c < 2; ++c) {
        auto* item = new QTableWidgetItem(c == 0 ? QStringLiteral("項目") : QStringLiteral("内容"));
        item->setBackground(palette().color(QPalette::Button));
        grid_->setItem(0, c, item);
    }
    layout->addWidget(grid_);
    layout->addStretch();
    AddLabel(layout, "Label2b", QStringLiteral("対象のデータが正しく指定されているか確認し、[次へ]をクリックしてください。"));
}

void TDataSelectionPage::Prepare(TTargetKind) {
    findChild<QLabel*>("Label2a")->setText(QStringLiteral("連動元となる対象データを「データ選択を開く」ボタンを押して指定します。"));
}

void TDataSelectionPage::Enter() {
    // The button takes the focus only while no data lines are shown, so coming back to a filled
    // page leaves the focus alone.
    if (grid_->rowCount() <= 1) openData_->setFocus();
}

bool TDataSelectionPage::CheckForward() {
    const TACCINF& a = context_.Records().Selected.AccInf;
    if (context_.Records().Connection.SelectedDataPath.empty() || grid_->rowCount() <= 1) {
        ShowMessage(MsgKind::Warning, "会計データの選択が行われていません。\r「データ選択を開く」ボタンを押して選択して下さい。");
        openData_->setFocus();
        return false;
    }
    const TTargetKind code = context_.Target();
    // ST and ST_G need a DATATYPE of 2; any other value is refused with a warning and the page
    // stays.
    if ((code == TTargetKind::ST || code == TTargetKind::ST_G) && a.DATATYPE != 2) {
        ShowMessage(MsgKind::Warning, "指定された会計データは個人データではありません。\rもう一度、選びなおしてください。\r");
        return false;
    }
    return true;
}

void TDataSelectionPage::Leave() { emit DataSetConfirmed(); }

void TDataSelectionPage::OpenDataClick() {
    TExportSession& session = context_.Session;
    const TProgressView view = ProgressViewOf(*context_.Progress, context_.Window, context_.AnimationFile);
    // An already connected company data set is given up first, under the busy indicator, before
    // another is chosen.
    if (session.CompanyConnected()) RunBusy(nullptr, [&] { session.GiveUpDataSet(view); });
    const TUtiwakesyoDataExport& ex = session.Exporter();
    // The callback opens the chosen data set under the busy indicator and returns the result to
    // the selection screen. A result of 1 is the only case that refills the grid.
    const int r = OpenDataSelection(context_.Records(), DataSelectionParams(ex.DataSelectionKind(), ex.GenerationNumberText()), true, [&] {
        return RunBusyFor<TOpenResult>(nullptr, [&] { return session.OpenChosenDataSet(view); });
    });
    if (r == 1) {
        // Cutting back to the header row first keeps a previous data set's lines from staying
        // under the new ones.
        grid_->setRowCount(1);
        for (const auto& [key, value] : DataGridLines(context_.Records().Selected.AccInf)) {
            const int row = grid_->rowCount();
            grid_->insertRow(row);
            grid_->setItem(row, 0, new QTableWidgetItem(Q(key)));
            grid_->setItem(row, 1, new QTableWidgetItem(Q(value)));
        }
        // A long company name widens the grid, and the window with it, rather than being cut short.
        int valueWidth = 261;
        // Every row's hinted width in the value column counts, the header row included, with 261
        // as the floor.
        for (int line = 0; line < grid_->rowCount(); ++line)
            valueWidth = std::max(valueWidth, grid_->sizeHintForIndex(grid_->model()->index(line, 1)).width());
        // One character to spare: a text that falls back to another face for a sign (～) draws wider
        // than the view measures it.
        grid_->setMinimumWidth(2 * grid_->frameWidth() + 150 + valueWidth + grid_->fontMetrics().height());
    }
    // Whatever the outcome, an empty selected path leaves no data lines, which CheckForward then
    // refuses.
    if (context_.Records().Connection.SelectedDataPath.empty()) grid_->setRowCount(1);
}

}  // namespace rendo
