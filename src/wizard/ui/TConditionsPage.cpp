/*
 * Builds the calculation-conditions page from a period panel, a tax mode, an income-kind group and
 * an items group. Prepare adjusts the page per target, and TakeDataSet adjusts it per chosen data
 * set, deciding which groups show and what the panel allows. Period selections pass through the
 * shared period rules both when the mouse is released and when the page is left. Each time, the
 * rules' corrected start and end are written back to the panel. Choice then reads the final state
 * for the later pages.
 */
#include "SessionContext.h"
#include "TConditionsPage.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "IncomeKind.h"
#include "KikanRules.h"
#include "MessageBox.h"
#include "SelectedData.h"
#include "TxKikanPanel16.h"

namespace rendo {

TConditionsPage::TConditionsPage(TWizardContext& context) : TWizardPage(context) {
    QVBoxLayout* layout = PageLayout(this);
    AddLabel(layout, "Label3a", QStringLiteral("計算条件を指定してください。"));
    periodComment_ = AddLabel(layout, "Label3c", QStringLiteral("期首月～６ヶ月目までを選ぶと上期、７ヶ月目以降を選ぶと通期として処理します。"));
    periodComment_->hide();
    periodGroup_ = new QGroupBox(QStringLiteral("計算対象期間"));
    periodGroup_->setObjectName("GroupBox3a");
    panel_ = new TxKikanPanel16;
    panel_->setObjectName("xKikanPanel3a");
    // The height is the larger of 28 pixels and one text line plus 12, so a 20-pixel font gives
    // 32.
    panel_->setMinimumSize(16 * 24, std::max(28, panel_->fontMetrics().height() + 12));
    panel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    (new QVBoxLayout(periodGroup_))->addWidget(panel_);
    // Both ends start at cell 0 with moving off; TakeDataSet sets the data set's real start and
    // end.
    panel_->SetStno(0);
    panel_->SetEdno(0);
    panel_->SetKikanMove(false);
    panel_->KBDMOUSE = true;
    panel_->setAccessibleName(QStringLiteral("計算対象期間"));
    panel_->setAccessibleDescription(QStringLiteral("計算する期間の開始月と終了月を、矢印キーまたはマウスで指定します。"));
    connect(panel_, &TxKikanPanel16::MouseUp, this, &TConditionsPage::OnPanelMouseUp);

    // Stacks the given buttons in one column inside the group, with a stretch below so they stay
    // at the top.
    auto options = [](QGroupBox* group, std::initializer_list<QWidget*> buttons) {
        auto* column = new QVBoxLayout(group);
        for (QWidget* b : buttons) column->addWidget(b);
        column->addStretch();
    };
    incomeGroup_ = new QGroupBox(QStringLiteral("所得種類（一般）"));
    incomeGroup_->setObjectName("GroupBox3c");
    incomeBusiness_ = new QRadioButton(QStringLiteral("営業所得用"));
    incomeOther_ = new QRadioButton(QStringLiteral("その他所得用"));
    options(incomeGroup_, {incomeBusiness_, incomeOther_});
    // Shown only by TakeDataSet, for the ST target when IncomeKindOf gives 1 or 2.
    incomeGroup_->hide();

    taxGroup_ = new QGroupBox(QStringLiteral("消費税計算区分"));
    taxGroup_->setObjectName("GroupBox3b");
    taxIn_ = new QRadioButton(QStringLiteral("税込み"));
    taxIn_->setObjectName("RadioButton3a");
    taxEx_ = new QRadioButton(QStringLiteral("税抜き"));
    taxEx_->setObjectName("RadioButton3b");
    options(taxGroup_, {taxIn_, taxEx_});
    // Stays the default until TakeDataSet reads the data set's tax mode.
    taxIn_->setChecked(true);

    targetItemsGroup_ = new QGroupBox(QStringLiteral("連動対象項目"));
    targetItemsGroup_->setObjectName("GroupBox3d");
    includeItems_ = new QCheckBox(QStringLiteral("「給料賃金の内訳」を始めとした情報を含める"));
    options(targetItemsGroup_, {includeItems_});
    targetItemsGroup_->hide();

    upperRow_ = new QHBoxLayout;
    upperRow_->addWidget(periodGroup_, 1);
    upperRow_->addWidget(incomeGroup_);
    upperRow_->addStretch();
    layout->addLayout(upperRow_);
    auto* lowerRow = new QHBoxLayout;
    lowerRow->addWidget(taxGroup_);
    lowerRow->addWidget(targetItemsGroup_);
    lowerRow->addStretch();
    layout->addLayout(lowerRow);
    layout->addStretch();
    AddLabel(layout, "Label3b", QStringLiteral("計算条件が正しく指定されているか確認し、[次へ]をクリックしてください。"));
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
        // ST offers the extra items, and the box starts unchecked each time this target is
        // prepared.
        targetItemsGroup_->show();
        includeItems_->setChecked(false);
    }
}

void TConditionsPage::TakeDataSet() {
    const TACCINF& a = context_.Records().Selected.AccInf;
    panel_->ShowPanelFiscalYear(a.SIME, a.KAISI, a.KIMATU, a.KISHU);
    panel_->SetStno(a.StartCell);
    panel_->SetEdno(a.EndCell);
    // A TAXDEFUH other than 0 or 1 leaves the radio buttons as they were.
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
        // An IncomeKindOf result of 4 picks the other wording; every other kind keeps the
        // constructor's wording.
        includeItems_->setText(income == 4 ? QStringLiteral("「収入金額の内訳」を始めとした情報を含める")
                                           : QStringLiteral("「給料賃金の内訳」を始めとした情報を含める"));
        if (income == 1 || income == 2) {
            // The hidden period group leaves its place to the income kinds beside it.
            incomeGroup_->show();
        } else {
            incomeGroup_->hide();
            // The tax group goes up into the period group's place, the target items into its own.
            upperRow_->insertWidget(0, taxGroup_);
        }
    } else if (IsCorporateReturn(code)) {
        periodComment_->show();
    }
}

void TConditionsPage::OnPanelMouseUp() {
    const TACCINF& a = context_.Records().Selected.AccInf;
    // The rules get the target, whether moving is allowed, the data set's start cell and KAISINO,
    // and the panel's last number. They return a corrected selection plus an optional notice.
    const TKikanRuleResult r = RulesAfterSelection({context_.Target(), panel_->KikanMove(), a.StartCell, a.KAISINO, panel_->LastNo()},
                                                   {panel_->Stno(), panel_->Edno()});
    if (!r.Notice.empty()) ShowMessage(MsgKind::Information, r.Notice);
    // The corrected start and end are written back even when there is no notice, so the panel
    // holds only what the rules allowed.
    panel_->SetStno(r.Selection.Stno);
    panel_->SetEdno(r.Selection.Edno);
}

void TConditionsPage::Leave() {
    // Alt+N steps on with the focus still on the panel: the arrow keys' choice counts first.
    panel_->FinishKeySelection();
    const TACCINF& a = context_.Records().Selected.AccInf;
    // Takes the same inputs as after a mouse release, but the leaving rules decide. The corrected
    // period replaces the user's choice rather than holding the wizard back.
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
    // Anything but tax-included counts as excluded.
    c.TaxExcluded = !taxIn_->isChecked();
    // Whether the page offers the choice, not whether the page is on screen now: the summary is
    // made on a later page.
    c.IncomeOffered = incomeGroup_->isVisibleTo(this);
    // Reported even when the income group is hidden, where IncomeOffered says it carries no
    // meaning. TakeDataSet sets it to business for ST.
    c.BusinessIncome = incomeBusiness_->isChecked();
    return c;
}

}  // namespace rendo
