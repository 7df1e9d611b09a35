#include "SessionContext.h"
#include "TConditionsPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "IncomeKind.h"
#include "KikanRules.h"
#include "MessageBox.h"
#include "SelectedData.h"
#include "TxKikanPanel16.h"

namespace rendo {

TConditionsPage::TConditionsPage(TWizardContext& context) : TWizardPage(context) {
    AddLabel(this, "Label3a", QStringLiteral("計算条件を指定してください。"), 16, 16, kPageWidth - 32);
    periodComment_ = AddLabel(this, "Label3c", QStringLiteral("期首月～６ヶ月目までを選ぶと上期、７ヶ月目以降を選ぶと通期として処理します。"),
                              16, 38, kPageWidth - 32);
    periodComment_->hide();
    periodGroup_ = new QGroupBox(QStringLiteral("計算対象期間"), this);
    periodGroup_->setObjectName("GroupBox3a");
    periodGroup_->setGeometry(16, 60, kPageWidth - 32, 70);
    panel_ = new TxKikanPanel16(periodGroup_);
    panel_->setObjectName("xKikanPanel3a");
    panel_->setGeometry(12, 26, kPageWidth - 56, 28);
    panel_->SetStno(0);
    panel_->SetEdno(0);
    panel_->SetKikanMove(false);
    panel_->KBDMOUSE = true;
    connect(panel_, &TxKikanPanel16::MouseUp, this, &TConditionsPage::OnPanelMouseUp);

    incomeGroup_ = new QGroupBox(QStringLiteral("所得種類（一般）"), this);
    incomeGroup_->setObjectName("GroupBox3c");
    incomeGroup_->setGeometry(16, 60, 220, 70);
    incomeBusiness_ = new QRadioButton(QStringLiteral("営業所得用"), incomeGroup_);
    incomeBusiness_->setGeometry(12, 24, 190, 20);
    incomeOther_ = new QRadioButton(QStringLiteral("その他所得用"), incomeGroup_);
    incomeOther_->setGeometry(12, 44, 190, 20);
    incomeGroup_->hide();

    taxGroup_ = new QGroupBox(QStringLiteral("消費税計算区分"), this);
    taxGroup_->setObjectName("GroupBox3b");
    taxGroup_->setGeometry(16, 140, 220, 70);
    taxIn_ = new QRadioButton(QStringLiteral("税込み"), taxGroup_);
    taxIn_->setObjectName("RadioButton3a");
    taxIn_->setGeometry(12, 24, 190, 20);
    taxEx_ = new QRadioButton(QStringLiteral("税抜き"), taxGroup_);
    taxEx_->setObjectName("RadioButton3b");
    taxEx_->setGeometry(12, 44, 190, 20);
    taxIn_->setChecked(true);

    targetItemsGroup_ = new QGroupBox(QStringLiteral("連動対象項目"), this);
    targetItemsGroup_->setObjectName("GroupBox3d");
    targetItemsGroup_->setGeometry(244, 140, kPageWidth - 260, 70);
    includeItems_ = new QCheckBox(QStringLiteral("「給料賃金の内訳」を始めとした情報を含める"), targetItemsGroup_);
    includeItems_->setGeometry(12, 30, kPageWidth - 284, 20);
    targetItemsGroup_->hide();

    AddLabel(this, "Label3b", QStringLiteral("計算条件が正しく指定されているか確認し、[次へ]をクリックしてください。"), 16,
             kPageHeight - 30, kPageWidth - 32);
}

void TConditionsPage::Prepare(TTargetKind code) {
    if (IsCorporateReturn(code)) {
        // Disabled and enabled again: the panel paints itself anew.
        panel_->setEnabled(false);
        panel_->setEnabled(true);
        panel_->SetKikanMove(false);
    } else if (code == TTargetKind::SY) {
        panel_->SetKikanMove(true);
        taxGroup_->hide();
    } else if (code == TTargetKind::ST) {
        targetItemsGroup_->show();
        includeItems_->setChecked(false);
    }
}

void TConditionsPage::TakeDataSet() {
    const TACCINF& a = context_.Records().Selected.AccInf;
    panel_->ShowPanelFiscalYear(a.SIME, a.KAISI, a.KIMATU, a.KISHU);
    panel_->SetStno(a.StartCell);
    panel_->SetEdno(a.EndCell);
    if (a.TAXDEFUH == 0) taxIn_->setChecked(true);
    if (a.TAXDEFUH == 1) taxEx_->setChecked(true);
    const TTargetKind code = context_.Target();
    if (code == TTargetKind::ST) {
        const int income = IncomeKindOf(a);
        findChild<QLabel*>("Label3a")->setText(QStringLiteral("連動情報を指定してください。"));
        findChild<QLabel*>("Label3b")->setText(QStringLiteral("正しく指定されているか確認し、[次へ]をｸﾘｯｸしてください。"));
        periodGroup_->hide();
        taxGroup_->setEnabled(false);
        incomeBusiness_->setChecked(true);
        includeItems_->setText(income == 4 ? QStringLiteral("「収入金額の内訳」を始めとした情報を含める")
                                           : QStringLiteral("「給料賃金の内訳」を始めとした情報を含める"));
        if (income == 1 || income == 2) {
            incomeGroup_->move(periodGroup_->pos());
            incomeGroup_->show();
        } else {
            incomeGroup_->hide();
            targetItemsGroup_->move(taxGroup_->pos());
            taxGroup_->move(periodGroup_->pos());
        }
    } else if (IsCorporateReturn(code)) {
        periodComment_->show();
    }
}

void TConditionsPage::OnPanelMouseUp() {
    const TACCINF& a = context_.Records().Selected.AccInf;
    const TKikanRuleResult r = RulesAfterSelection({context_.Target(), panel_->KikanMove(), a.StartCell, a.KAISINO, panel_->LastNo()},
                                                   {panel_->Stno(), panel_->Edno()});
    if (!r.Notice.empty()) ShowMessage(MsgKind::Information, r.Notice);
    panel_->SetStno(r.Selection.Stno);
    panel_->SetEdno(r.Selection.Edno);
}

void TConditionsPage::Leave() {
    const TACCINF& a = context_.Records().Selected.AccInf;
    const TKikanRuleResult r = RulesOnLeaving({context_.Target(), panel_->KikanMove(), a.StartCell, a.KAISINO, panel_->LastNo()},
                                              {panel_->Stno(), panel_->Edno()});
    if (!r.Notice.empty()) ShowMessage(MsgKind::Information, r.Notice);
    panel_->SetStno(r.Selection.Stno);
    panel_->SetEdno(r.Selection.Edno);
}

TConditionsChoice TConditionsPage::Choice() const {
    TConditionsChoice c;
    c.Stno = panel_->Stno();
    c.Edno = panel_->Edno();
    c.LastNo = panel_->LastNo();
    c.TaxExcluded = !taxIn_->isChecked();
    c.IncomeOffered = incomeGroup_->isVisible();
    c.BusinessIncome = incomeBusiness_->isChecked();
    return c;
}

}  // namespace rendo
