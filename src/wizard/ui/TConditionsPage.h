#pragma once
#include "TWizardPage.h"

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QRadioButton;

namespace rendo {

class TxKikanPanel16;

//! What the user chose on the conditions page.
struct TConditionsChoice {
    int Stno = 0, Edno = 0, LastNo = 15;
    bool TaxExcluded = false;
    //! Whether the income-kind group was offered, and then whether business income was chosen.
    bool IncomeOffered = false;
    bool BusinessIncome = true;
};

//! The calculation conditions: the period on the period panel, the tax mode, and for the income-tax
//! target the kind of income and the items to include.
class TConditionsPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TConditionsPage(TWizardContext& context);
    void Prepare(TTargetKind code) override;
    //! The target's period rules, with their notice, before the wizard goes on.
    void Leave() override;
    bool DecidesConditions() const override { return true; }
    //! The chosen data set's fiscal year and tax mode, and the target's layout for its kind of data.
    void TakeDataSet() override;

    TConditionsChoice Choice() const;

    TxKikanPanel16* Panel() const { return panel_; }
    QRadioButton* TaxIncluded() const { return taxIn_; }
    QRadioButton* TaxExcluded() const { return taxEx_; }

private:
    void OnPanelMouseUp();

    TxKikanPanel16* panel_ = nullptr;
    QGroupBox *periodGroup_ = nullptr, *taxGroup_ = nullptr, *incomeGroup_ = nullptr, *targetItemsGroup_ = nullptr;
    QRadioButton *taxIn_ = nullptr, *taxEx_ = nullptr, *incomeBusiness_ = nullptr, *incomeOther_ = nullptr;
    QCheckBox* includeItems_ = nullptr;
    QLabel* periodComment_ = nullptr;
    //! The row of the period group, where other groups take its place when it is hidden.
    QHBoxLayout* upperRow_ = nullptr;
};

}  // namespace rendo
