#pragma once
#include "TWizardPage.h"

class QCheckBox;
class QLabel;

namespace rendo {

//! The statement of changes in equity, and the notice that medical corporations fill it in later.
class TEquityStatementPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TEquityStatementPage(TWizardContext& context);
    //! The statement is made by default for the corporation-tax targets.
    void Prepare(TTargetKind code) override;
    //! A medical corporation's data set gets the notice instead of the statement.
    void TakeDataSet() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QCheckBox* equityStatement_ = nullptr;
    QLabel* notice_ = nullptr;
};

}  // namespace rendo
