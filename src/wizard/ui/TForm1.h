#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "ExportConditions.h"
#include "OutcomeCode.h"
#include "StartParameters.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace rendo {

class TExportSession;
class TxAnimeProgressDialog;
class TxKikanPanel16;
class TxWizard;

//! The screens of the shared frame that the wizard starts but does not own.
struct TWizardScreens {
    //! The logon window, run modally over `owner`; true when the operator logged on.
    std::function<bool(QWidget* owner)> Logon;
    //! The shared frame's named-process starter (screen name, mode 1 = modal, parameter text) →
    //! the screen's result, −1 when nothing ran. The data selection screen is started through it.
    std::function<int(const std::string& name, int mode, const std::string& params)> StartProcess;
};

//! The wizard's main window: the pages, the three buttons, and the walk from logon to a written
//! file over the same session road as rendo-export.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    //! Window creation. `arguments` are the command line's (without the program name). When it
    //! fails (after its message) Created() is false and the program must end.
    TForm1(const std::string& programFile, const std::vector<std::string>& arguments, TWizardScreens screens);
    //! Frees the export object (the target settings are written back), empties the hooks, and gives
    //! a calling product its window back with the outcome.
    ~TForm1() override;

    bool Created() const { return created_; }
    //! Working folders, client settings, data module. False (after its message) when the program must end.
    bool Initialise();
    //! True once the first show has ended the wizard (logon refused): the program ends.
    bool Ended() const { return ended_; }

    TOutcomeCode Outcome() const { return outcome_; }
    bool CalledMode() const { return called_; }

    // The controls, for the tests and the screenshots.
    TxWizard* Wizard() const { return wizard_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* OpenDataButton() const { return openData_; }
    QTableWidget* DataGrid() const { return grid_; }
    TxKikanPanel16* Panel() const { return panel_; }
    QRadioButton* TaxIncluded() const { return taxIn_; }
    QRadioButton* TaxExcluded() const { return taxEx_; }
    QLineEdit* FileEdit() const { return fileEdit_; }
    QPushButton* BrowseButton() const { return browse_; }
    QPlainTextEdit* Summary() const { return summary_; }
    QPushButton* InspectButton() const { return inspect_; }
    QLabel* PageText(const char* name) const;
    TxAnimeProgressDialog* Progress() const { return progress_; }
    //! The conditions the summary fixed, once it was built.
    const std::optional<TExportConditions>& Conditions() const { return conditions_; }

    //! What the file of the summary's conditions would hold, looked at before it is written: the
    //! check of the books and the figures (the same as rendo-export --check and --preview). Empty
    //! after a failure, which has been shown.
    std::string InspectionReport();

    //! Closes the wizard as the program does (finish, cancel, failed logon): no outcome change.
    void CloseByProgram();

protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    void BuildWindow();
    QWidget* BuildPage1();
    QWidget* BuildPage2();
    QWidget* BuildPage3();
    QWidget* BuildPage4();
    QWidget* BuildPage5();
    QWidget* BuildPassivePage(const char* name);
    void FillWelcomeTexts();
    void ApplyPagePlan();
    void FirstShow();

    void OnNextClicking(bool& allow);
    void OnNextClick(bool finalState);
    void OnPanelMouseUp();
    bool ConfirmDataSelection();
    void PreparePage3();
    void LeavePage3();
    bool CheckOutputFile();
    void BuildSummary();
    void Finish();
    void OpenDataClick();
    void BrowseClick();
    void CancelClick();
    void ReleaseDatabases();
    bool PageInWizard(const char* name) const;
    std::string TargetCode() const;

    std::string programFile_;
    TWizardScreens screens_;
    std::unique_ptr<TExportSession> session_;
    TStartParameters params_;
    TOutcomeCode outcome_ = TOutcomeCode::Failed;
    bool called_ = false;
    bool created_ = false;
    bool ended_ = false;
    bool shownOnce_ = false;
    bool closingByProgram_ = false;
    bool released_ = false;
    std::string systemDrive_;
    std::string documentFolder_;
    std::optional<TExportConditions> conditions_;

    TxWizard* wizard_ = nullptr;
    QPushButton *next_ = nullptr, *back_ = nullptr, *cancel_ = nullptr;
    QPushButton *openData_ = nullptr, *browse_ = nullptr;
    QTableWidget* grid_ = nullptr;
    TxKikanPanel16* panel_ = nullptr;
    QGroupBox *periodGroup_ = nullptr, *taxGroup_ = nullptr, *incomeGroup_ = nullptr, *targetItemsGroup_ = nullptr;
    QRadioButton *taxIn_ = nullptr, *taxEx_ = nullptr, *incomeBusiness_ = nullptr, *incomeOther_ = nullptr;
    QCheckBox* includeItems_ = nullptr;
    QCheckBox* equityStatement_ = nullptr;
    QLabel* periodComment_ = nullptr;
    QLineEdit* fileEdit_ = nullptr;
    QPlainTextEdit* summary_ = nullptr;
    QPushButton* inspect_ = nullptr;
    TxAnimeProgressDialog* progress_ = nullptr;
};

}  // namespace rendo
