/*
 * Builds the wizard's last page: a read-only text listing the chosen settings, an inspect button,
 * and the step that writes the export. Build fixes the export conditions from the selected data
 * set and the conditions page. Enter then starts an inspection of those conditions in the
 * background through prefetch_, and SettleInspection waits for it under the progress window before
 * the session is used for anything else. Inspect reuses a kept inspection when the conditions are
 * equal, or runs a new one and keeps it; ShowInspection hands the result to the review window.
 * Finish waits for the prefetch inside the busy work and then builds the file.
 */
#include "SessionContext.h"
#include "TSummaryPage.h"

#include <filesystem>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "BusyWork.h"
#include "MessageBox.h"
#include "RunExport.h"
#include "SelectedData.h"
#include "StartParameters.h"
#include "TExportSession.h"
#include "TReviewWindow.h"
#include "TUtiwakesyoDataExport.h"
#include "TxAnimeProgressDialog.h"
#include "WizardSummary.h"

namespace rendo {

TSummaryPage::TSummaryPage(TWizardContext& context, TSummarySources sources)
    : TWizardPage(context), sources_(std::move(sources)), prefetch_(context.Session) {
    QVBoxLayout* layout = PageLayout(this);
    AddLabel(layout, "Label5a", QStringLiteral("以上で設定が完了しました。"));
    AddLabel(layout, "Label5b", QStringLiteral("内容を確認し、よろしければ[完了]をクリックしてください。"));
    summary_ = new QPlainTextEdit;
    summary_->setObjectName("Memo5a");
    summary_->setReadOnly(true);
    // Read only: the tab key goes on to the next control rather than staying in the text.
    summary_->setTabChangesFocus(true);
    summary_->setAccessibleName(QStringLiteral("設定内容"));
    summary_->setAccessibleDescription(QStringLiteral("ここまでに指定した連動の内容です。"));
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    summary_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-pitch Japanese font, so that the colons of the lines stand one under the other.
    QFont fixed(QStringLiteral("IPAGothic"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    summary_->setFont(fixed);
    layout->addWidget(summary_, 1);
    // Accountants look at what they file before they file it.
    inspect_ = new QPushButton(QStringLiteral("内容確認"));
    inspect_->setObjectName("InspectBtn");
    inspect_->setMinimumSize(100, 28);
    layout->addWidget(inspect_, 0, Qt::AlignRight);
    connect(inspect_, &QPushButton::clicked, this, &TSummaryPage::ShowInspection);
}

void TSummaryPage::Build() {
    const TACCINF& a = context_.Records().Selected.AccInf;
    TExportSession& session = context_.Session;
    const TUtiwakesyoDataExport& ex = session.Exporter();
    const TTargetKind code = context_.Target();
    // Targets with fixed conditions have no conditions page: the cell range comes from the data
    // set, its end cell is also used as the last number, and no tax mode is passed.
    const bool noConditionsPage = HasFixedConditions(code);
    const TConditionsChoice choice = sources_.Conditions();
    TSummaryInput in;
    in.Target = code;
    in.GyoumuPrefix = ex.GyoumuPrefix();
    in.ClientName = a.SHOUGOU;
    in.FiscalYear = a.NENDO;
    in.PeriodStart = a.KISHU;
    in.PeriodEnd = a.KIMATU;
    in.ClosingDay = a.SIME;
    in.Stno = noConditionsPage ? a.StartCell : choice.Stno;
    in.Edno = noConditionsPage ? a.EndCell : choice.Edno;
    in.LastNo = noConditionsPage ? a.EndCell : choice.LastNo;
    in.TaxExcluded = choice.TaxExcluded;
    in.DataKind = a.DATATYPE;
    in.SimplifiedTaxation = a.TAXKANNI;
    in.StandAlone = !context_.Called;
    // When another program called the wizard, the file comes from the start parameters;
    // stand-alone, it is derived from the typed name and the document folder.
    const std::string file = context_.Called ? context_.Params.ExportFileName
                                             : SummaryExportFile(sources_.TypedFile(), context_.DocumentFolder);
    in.ExportFile = file;
    std::optional<TTaxMode> tax;
    if (!noConditionsPage) tax = in.TaxExcluded ? TTaxMode::Excluding : TTaxMode::Including;
    // Each Build replaces the conditions; Enter, Inspect and Finish do nothing until the first
    // Build.
    conditions_.emplace(session.ConditionsFor(TPeriodRange(in.Stno, in.Edno, in.LastNo), tax, file,
                                              TIncomeChoice{choice.IncomeOffered, choice.BusinessIncome}));
    // The income kind in the summary is the one the session settled on, not the raw choice.
    in.IncomeKind = conditions_->IncomeKind;
    QStringList lines;
    for (const std::string& line : BuildSummaryLines(in)) lines << Q(line);
    summary_->setPlainText(lines.join('\n'));
}

// The override cursor pushed here has to be popped by CloseProgress; Inspect and Finish call it on
// both the normal path and the error path.
TxAnimeProgressDialog& TSummaryPage::OpenProgress(const QString& caption, const QString& info) {
    TxAnimeProgressDialog& progress = *context_.Progress;
    progress.Caption = caption;
    progress.InfoLabel = info;
    progress.CommonAVI = false;
    progress.AviFile = Q(context_.AnimationFile);
    progress.CancelBtnShow = false;
    progress.Open(context_.Window);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return progress;
}

void TSummaryPage::CloseProgress() {
    context_.Progress->Close();
    QApplication::restoreOverrideCursor();
}

void TSummaryPage::Enter() {
    if (!conditions_) return;
    // The data set is held in use while the summary shows, so its books stay as they are inspected.
    SettleInspection();
    prefetch_.Start(*conditions_);
}

// Waits for any running inspection before dropping the kept one, so the newly chosen data set gets
// inspected afresh.
void TSummaryPage::TakeDataSet() {
    SettleInspection();
    prefetch_.Drop();
}

void TSummaryPage::SettleInspection() {
    // Returns at once when nothing is running, so no progress window flashes.
    if (!prefetch_.Running()) return;
    OpenProgress(QStringLiteral("内容確認"), QStringLiteral("内容を確認しています…"));
    RunBusy(nullptr, [this] { prefetch_.Wait(); });
    CloseProgress();
}

std::optional<TInspection> TSummaryPage::Inspect() {
    if (!conditions_) return std::nullopt;
    // The conditions are copied first, and that copy is what the kept result is matched against
    // and what the inspection runs on.
    const TExportConditions c = *conditions_;
    SettleInspection();
    if (std::optional<TInspection> kept = prefetch_.Kept(c)) return kept;
    // A large data set takes seconds, two years of it: the wizard says it is at work meanwhile.
    OpenProgress(QStringLiteral("内容確認"), QStringLiteral("内容を確認しています…"));
    // Counted before the run, so an inspection that fails still counts as started.
    ++inspectedInOpen_;
    std::optional<TInspection> inspection;
    try {
        inspection = RunBusyFor<std::optional<TInspection>>(nullptr, [&] { return context_.Session.Inspect(c); });
    } catch (const std::exception& e) {
        CloseProgress();
        ShowMessage(MsgKind::Error, e.what());
        return std::nullopt;
    }
    CloseProgress();
    // A result is kept so that the next request for the same conditions returns at once.
    if (inspection) prefetch_.Keep(c, *inspection);
    return inspection;
}

void TSummaryPage::ShowInspection() {
    std::optional<TInspection> inspection = Inspect();
    if (!inspection) return;
    // The figures go beside the file they were looked at for.
    const std::string csv = std::filesystem::path(conditions_->ExportFile).replace_extension(".csv").string();
    TReviewWindow review(std::move(*inspection), csv, context_.Window);
    review.exec();
}

std::optional<TOutcomeCode> TSummaryPage::Finish() {
    if (!conditions_) return std::nullopt;
    // The progress window opens before the wait for the prefetch, so the user sees work from the
    // click on.
    TxAnimeProgressDialog& progress = OpenProgress(QStringLiteral("連動データの作成中"), QStringLiteral("連動データの作成中です…"));
    TOutcomeCode outcome = TOutcomeCode::Failed;
    try {
        const TExportConditions c = *conditions_;
        outcome = RunBusyFor<TOutcomeCode>(nullptr, [&] {
            // The build must not start while an inspection made ahead still uses the session.
            prefetch_.Wait();
            // The callback given to the build stops the animation, passed to the window thread
            // because it touches the dialog.
            return context_.Session.Build(c, [&progress] { OnWindowThread([&progress] { progress.SetAnimeActive(false); }); });
        });
    } catch (const std::exception& e) {
        CloseProgress();
        ShowMessage(MsgKind::Error, e.what());
        return TOutcomeCode::Failed;
    }
    CloseProgress();
    // A message is shown only when ExportResultMessage gives one for this outcome and way of
    // starting.
    if (const std::optional<TMessage> said = ExportResultMessage(outcome, !context_.Called)) ShowMessage(said->kind, said->text);
    return outcome;
}

}  // namespace rendo
