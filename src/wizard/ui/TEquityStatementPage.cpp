/*
 * Builds the page that asks whether to make the equity statement, with two grids enabled only
 * while the box is ticked. A notice label is laid over the whole page. Prepare ticks the box for
 * corporate-return targets. For those targets, TakeDataSet turns the box off and shows the notice
 * when the data set's DATATYPE is 3.
 */
#include "SessionContext.h"
#include "TEquityStatementPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "SelectedData.h"

namespace rendo {

TEquityStatementPage::TEquityStatementPage(TWizardContext& context) : TWizardPage(context) {
    QVBoxLayout* layout = PageLayout(this);
    equityStatement_ = new QCheckBox(QStringLiteral("株主資本等変動計算書を作成する"));
    layout->addWidget(equityStatement_);
    auto* grids = new QGridLayout;
    auto* accountsLabel = new QLabel(QStringLiteral("[勘定科目]"));
    grids->addWidget(accountsLabel, 0, 0);
    auto* reasonsLabel = new QLabel(QStringLiteral("[変動事由]"));
    grids->addWidget(reasonsLabel, 0, 1);
    auto* accounts = new QTableWidget(8, 2);
    grids->addWidget(accounts, 1, 0);
    auto* reasons = new QTableWidget(7, 2);
    grids->addWidget(reasons, 1, 1);
    // Each label's buddy is its grid, and Tab leaves a grid instead of walking its cells.
    for (auto [label, grid] : {std::pair{accountsLabel, accounts}, std::pair{reasonsLabel, reasons}}) {
        grid->setTabKeyNavigation(false);
        label->setBuddy(grid);
    }
    layout->addLayout(grids, 1);
    // Laid over the whole page (resizeEvent), in front of what it stands for.
    notice_ = new QLabel(QStringLiteral("※ 注意 ※\n損益計算書の 「剰余金増加額」 または 「剰余金減少額」の 科目残高が発生して\n"
                                        "いる場合は該当科目の連動は行われません。\n"
                                        "データ連動後に、「法人税のロメダ」より残高を入力する必要があります。"),
                         this);
    notice_->setObjectName("Panel9a");
    notice_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notice_->setMargin(16);
    notice_->setAutoFillBackground(true);
    notice_->hide();
    // Not in the layout, so the page keeps the room of its lines itself.
    setMinimumWidth(std::max(notice_->sizeHint().width(), minimumSizeHint().width()));
    // Enables or disables both grids together. The call below with false keeps them off until the
    // box is ticked.
    auto paint = [=](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{accounts, reasons}) w->setEnabled(on);
    };
    connect(equityStatement_, &QCheckBox::toggled, this, paint);
    paint(false);
}

void TEquityStatementPage::Prepare(TTargetKind code) {
    if (IsCorporateReturn(code)) equityStatement_->setChecked(true);
}

void TEquityStatementPage::TakeDataSet() {
    const TTargetKind code = context_.Target();
    if (!IsCorporateReturn(code)) return;
    const bool medical = context_.Records().Selected.AccInf.DATATYPE == 3;
    if (medical) equityStatement_->setChecked(false);
    // For DATATYPE 3 the box stays unticked and disabled. Any other DATATYPE enables the box again
    // without ticking it.
    equityStatement_->setEnabled(!medical);
    notice_->setVisible(medical);
}

}  // namespace rendo

namespace rendo {

void TEquityStatementPage::resizeEvent(QResizeEvent* e) {
    TWizardPage::resizeEvent(e);
    // Keeps the notice the size of the page after every resize.
    notice_->setGeometry(rect());
}

}  // namespace rendo
