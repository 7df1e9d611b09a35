#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "ExportConditions.h"
#include "OutcomeCode.h"
#include "PagePlan.h"
#include "SessionContext.h"
#include "StartParameters.h"
#include "TWizardPage.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace rendo {

class TConditionsPage;
class TDataSelectionPage;
class TExportSession;
class TOutputFilePage;
class TSummaryPage;
class TxAnimeProgressDialog;
class TxKikanPanel16;
class TxWizard;

//! The screens of the shared frame that the wizard starts but does not own.
struct TWizardScreens {
    //! The logon window, run modally over `owner`; true when the operator logged on.
    std::function<bool(QWidget* owner, TSessionContext& ctx)> Logon;
    //! The shared frame's named-process starter (screen name, mode 1 = modal, parameter text) →
    //! the screen's result, −1 when nothing ran. The data selection screen is started through it.
    std::function<int(const std::string& name, int mode, const std::string& params)> StartProcess;
};

//! The wizard's main window: the page control with the pages of the page plan, the three buttons,
//! and the outcome of the walk from logon to a written file over the same session road as
//! rendo-export. What happens on a page is the page's own.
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
    //! The context of the session the wizard walks; the shared frame's screens work in it.
    TSessionContext& Context();

    // The controls, for the tests and the screenshots.
    TxWizard* Wizard() const { return wizard_; }
    QPushButton* NextButton() const { return next_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* OpenDataButton() const;
    QTableWidget* DataGrid() const;
    TxKikanPanel16* Panel() const;
    QRadioButton* TaxIncluded() const;
    QRadioButton* TaxExcluded() const;
    QLineEdit* FileEdit() const;
    QPushButton* BrowseButton() const;
    QPlainTextEdit* Summary() const;
    QPushButton* InspectButton() const;
    TSummaryPage* SummaryPage() const { return summaryPage_; }
    QLabel* PageText(const char* name) const;
    TxAnimeProgressDialog* Progress() const { return progress_; }
    //! The conditions the summary fixed, once it was built.
    const std::optional<TExportConditions>& Conditions() const;

    //! Closes the wizard as the program does (finish, cancel, failed logon): no outcome change.
    void CloseByProgram();
    //! Ends the wizard as "ｷｬﾝｾﾙ" does, without its question (a signal asked the program to end):
    //! work under way ends first, a window waiting for the user is closed unanswered, then the data
    //! set and the logon are released and a caller is told 1.
    void EndBySignal();

protected:
    bool event(QEvent*) override;
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void BuildWindow();
    //! Sizes the window to what its texts need in the user's font, at least the designed size.
    void FitWindow();
    TWizardPage* MakePage(TPageKind kind);
    void ApplyPagePlan();
    void FirstShow();

    void OnNextClicking(bool& allow);
    void OnNextClick(bool finalState);
    void TakeDataSet();
    bool LastPageDecidingConditions() const;
    TWizardPage* CurrentPage() const;
    void CancelClick();
    void ReleaseDatabases();

    std::string programFile_;
    TWizardScreens screens_;
    std::unique_ptr<TExportSession> session_;
    TStartParameters params_;
    TWizardContext context_;
    TOutcomeCode outcome_ = TOutcomeCode::Failed;
    bool called_ = false;
    bool created_ = false;
    bool ended_ = false;
    bool shownOnce_ = false;
    bool closingByProgram_ = false;
    bool released_ = false;

    TxWizard* wizard_ = nullptr;
    QPushButton *next_ = nullptr, *back_ = nullptr, *cancel_ = nullptr;
    TxAnimeProgressDialog* progress_ = nullptr;
    //! Every page in the window's order, also those the plan took out.
    std::vector<TWizardPage*> pages_;
    TDataSelectionPage* dataPage_ = nullptr;
    TConditionsPage* conditionsPage_ = nullptr;
    TOutputFilePage* outputFilePage_ = nullptr;
    TSummaryPage* summaryPage_ = nullptr;
};

}  // namespace rendo
