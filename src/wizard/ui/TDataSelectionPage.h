#pragma once
#include "TWizardPage.h"

class QPushButton;
class QTableWidget;

namespace rendo {

//! The data set to export: chosen through the data selection screen, opened, and shown in a grid.
class TDataSelectionPage : public TWizardPage {
    Q_OBJECT
public:
    explicit TDataSelectionPage(TWizardContext& context);
    void Prepare(TTargetKind code) override;
    void Enter() override;
    //! Refuses when nothing is chosen, or when an income-tax target gets data that is not an individual's.
    bool CheckForward() override;
    void Leave() override;
    bool DecidesConditions() const override { return true; }

    QPushButton* OpenDataButton() const { return openData_; }
    QTableWidget* DataGrid() const { return grid_; }

signals:
    //! The step forward accepted the chosen data set: the pages after this one take it over.
    void DataSetConfirmed();

private:
    void OpenDataClick();

    QPushButton* openData_ = nullptr;
    QTableWidget* grid_ = nullptr;
};

}  // namespace rendo
