#include "SessionContext.h"
#include "TEquityStatementPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>

#include "SelectedData.h"

namespace rendo {

TEquityStatementPage::TEquityStatementPage(TWizardContext& context) : TWizardPage(context) {
    equityStatement_ = new QCheckBox(QStringLiteral("株主資本等変動計算書を作成する"), this);
    equityStatement_->setGeometry(16, 16, 300, 20);
    AddLabel(this, "Label9a", QStringLiteral("[勘定科目]"), 16, 44, 200);
    auto* accounts = new QTableWidget(8, 2, this);
    accounts->setGeometry(16, 64, 220, 200);
    AddLabel(this, "Label9b", QStringLiteral("[変動事由]"), 244, 44, 200);
    auto* reasons = new QTableWidget(7, 2, this);
    reasons->setGeometry(244, 64, 220, 200);
    notice_ = new QLabel(QStringLiteral("※ 注意 ※\n損益計算書の 「剰余金増加額」 または 「剰余金減少額」の 科目残高が発生して\n"
                                        "いる場合は該当科目の連動は行われません。\n"
                                        "データ連動後に、「法人税のロメダ」より残高を入力する必要があります。"),
                         this);
    notice_->setObjectName("Panel9a");
    notice_->setGeometry(0, 0, kPageWidth, kPageHeight);
    notice_->setAutoFillBackground(true);
    notice_->hide();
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
    equityStatement_->setEnabled(!medical);
    notice_->setVisible(medical);
}

}  // namespace rendo
