#pragma once
#include <functional>
#include <optional>

#include "ExportConditions.h"
#include "InspectionPrefetch.h"
#include "OutcomeCode.h"
#include "TConditionsPage.h"
#include "TExportSession.h"
#include "TWizardPage.h"

class QPlainTextEdit;
class QPushButton;
class QString;

namespace rendo {

class TxAnimeProgressDialog;

//! Where the summary takes the user's choices from.
struct TSummarySources {
    std::function<TConditionsChoice()> Conditions;
    //! The file as the user typed it (stand-alone).
    std::function<std::string()> TypedFile;
};

//! What will be written, fixed as the conditions of the export; its step forward is the finish.
class TSummaryPage : public TWizardPage {
    Q_OBJECT
public:
    TSummaryPage(TWizardContext& context, TSummarySources sources);

    //! Fixes the conditions of the chosen data set and the pages' choices, and shows them.
    void Build();
    //! Starts the inspection of the conditions ahead, so that "内容確認" need not wait for it.
    void Enter() override;
    //! A data set chosen anew may have changed since it was inspected.
    void TakeDataSet() override;
    //! The conditions the summary fixed, once it was built.
    const std::optional<TExportConditions>& Conditions() const { return conditions_; }
    //! Builds the file of the conditions under the progress window and reports the result. The
    //! outcome the wizard ends with; nothing when there was nothing to build.
    std::optional<TOutcomeCode> Finish();
    //! What the file of the conditions would hold, looked at before it is written: the check of the
    //! books, the figures and last year's (the same as rendo-export --check and --preview). None
    //! after a failure, which has been shown. The one made ahead when it is for these conditions
    //! (waited for under the progress window while under way), else one made now and kept.
    std::optional<TInspection> Inspect();
    //! Waits for the inspection made ahead under the progress window, painting meanwhile: before
    //! anything else uses the session.
    void SettleInspection();
    //! Blocks until no inspection made ahead is under way: for work already off the window thread.
    void WaitForInspection() { prefetch_.Wait(); }
    bool InspectionsRunning() const { return prefetch_.Running(); }
    //! How many inspections the page has started, ahead and in the open.
    int InspectionsStarted() const { return prefetch_.Started() + inspectedInOpen_; }

    QPlainTextEdit* Summary() const { return summary_; }
    QPushButton* InspectButton() const { return inspect_; }

private:
    void ShowInspection();
    //! The progress window over the wizard with `caption` and `info`, and the wait cursor.
    TxAnimeProgressDialog& OpenProgress(const QString& caption, const QString& info);
    void CloseProgress();

    TSummarySources sources_;
    std::optional<TExportConditions> conditions_;
    TInspectionPrefetch prefetch_;
    int inspectedInOpen_ = 0;
    QPlainTextEdit* summary_ = nullptr;
    QPushButton* inspect_ = nullptr;
};

}  // namespace rendo
