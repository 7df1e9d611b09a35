#include "TForm1.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "BusyWork.h"
#include "FixedFrame.h"
#include "MessageBox.h"
#include "NotifyCaller.h"
#include "ProgressViewOf.h"
#include "QtMessageBoxes.h"
#include "SharedSettings.h"
#include "SpecialFolders.h"
#include "TConditionsPage.h"
#include "TDataSelectionPage.h"
#include "TEquityStatementPage.h"
#include "TExportSession.h"
#include "TOutputFilePage.h"
#include "TPassivePages.h"
#include "TSummaryPage.h"
#include "TUtiwakesyoDataExport.h"
#include "TWelcomePage.h"
#include "TxAnimeProgressDialog.h"
#include "TxWizard.h"

namespace rendo {

TForm1::TForm1(const std::string& programFile, const std::vector<std::string>& arguments, TWizardScreens screens)
    : programFile_(programFile),
      screens_(std::move(screens)),
      session_(std::make_unique<TExportSession>(programFile)),
      context_(*session_, params_) {
    BuildWindow();
    // 1. The shared frame's hooks.
    TFrameHooks& hooks = session_->Context().Frame;
    hooks.HostQuery = [](int, const std::string&) { return 0; };
    hooks.StartProcess = screens_.StartProcess;
    // 2.
    context_.SystemDrive = SystemFolder();
    outcome_ = TOutcomeCode::Failed;
    wizard_->setCurrentIndex(0);
    // 3.
    const TStartMode mode = ReadStartParameters(arguments, params_);
    if (mode == TStartMode::Refused) return;
    called_ = context_.Called = mode == TStartMode::Called;
    if (called_) wizard_->RemovePage(Q(PageName(TPageKind::OutputFile)));
    // 4.-8.
    if (!session_->CreateExportObject(params_.ExportFileName, params_.CallerValue)) return;
    // 9.
    context_.DocumentFolder = DocumentsFolder();
    if (context_.DocumentFolder.empty()) context_.DocumentFolder = std::filesystem::path(programFile_).parent_path().string();
    context_.AnimationFile = (std::filesystem::path(programFile_).parent_path() / "progress.avi").string();
    setWindowTitle(Q(session_->Exporter().WindowTitle()));
    // 10.-12.
    ApplyPagePlan();
    created_ = true;
}

TForm1::~TForm1() {
    // The pages go with the window; none of them is entered on the way.
    disconnect(wizard_, nullptr, this, nullptr);
    ReleaseDatabases();
    // The session outlives any inspection of the summary still under way on its own thread.
    if (summaryPage_) summaryPage_->WaitForInspection();
    // Freeing the export object writes the target settings back.
    session_.reset();
    NotifyCaller(params_, outcome_);
}

TSessionContext& TForm1::Context() { return session_->Context(); }

bool TForm1::Initialise() {
    if (!session_->Initialise()) return false;
    SetApplicationTitle(Q(session_->Exporter().WindowTitle()));
    setWindowTitle(Q(session_->Exporter().WindowTitle()));
    return true;
}

void TForm1::BuildWindow() {
    setObjectName("Form1");
    // Only a close box: the window has one size, which no maximise or minimise box may change.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    wizard_ = new TxWizard;
    wizard_->setObjectName("xWizard1");
    layout->addWidget(wizard_, 1);
    progress_ = new TxAnimeProgressDialog(this);
    context_.Window = this;
    context_.Wizard = wizard_;
    context_.Progress = progress_;
    for (TPageKind kind : WizardPageOrder()) {
        TWizardPage* page = MakePage(kind);
        page->setObjectName(Q(PageName(kind)));
        wizard_->addWidget(page);
        pages_.push_back(page);
    }
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [&](QPushButton* b, const char* name) {
        b->setObjectName(name);
        b->setMinimumSize(85, 25);
        buttons->addWidget(b);
        return b;
    };
    back_ = button(new QPushButton, "BackButton");
    // "次へ" stays where it is when "戻る" is hidden on the first page.
    QSizePolicy keep = back_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    back_->setSizePolicy(keep);
    next_ = button(new QPushButton, "NextButton");
    next_->setDefault(true);
    buttons->addSpacing(8);
    cancel_ = button(new QPushButton(QStringLiteral("ｷｬﾝｾﾙ")), "CancelButton");
    layout->addLayout(buttons);
    wizard_->SetNextButton(next_);
    wizard_->SetBackButton(back_);
    wizard_->OnNextClicking = [this](QObject*, bool, bool& allow) { OnNextClicking(allow); };
    wizard_->OnNextClick = [this](QObject*, bool finalState) { OnNextClick(finalState); };
    connect(wizard_, &QStackedWidget::currentChanged, this, [this] {
        TWizardPage* page = CurrentPage();
        // The pages left for may use the session, which the summary's inspection may still hold.
        if (summaryPage_ && page != summaryPage_) summaryPage_->SettleInspection();
        if (page) page->Enter();
    });
    connect(cancel_, &QPushButton::clicked, this, &TForm1::CancelClick);
    // The designed size is the least: a larger font or another face makes the window grow until
    // every text has its room, and the window stays fixed at that size. A screen too small for
    // it gets a window as large as the screen, whose contents scroll.
    FixBorder(this, {kPageWidth + 20, kPageHeight + 60});
    FitWindow();
}

void TForm1::FitWindow() {
    FitFixedBorder(this);
    if (!isVisible()) CentreWithinScreen(this);
}

bool TForm1::event(QEvent* e) {
    const bool handled = QWidget::event(e);
    // A page's control asked for more room (a longer text shown): the window follows.
    if (e->type() == QEvent::LayoutRequest && created_) FitWindow();
    return handled;
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    // Enter reaches the window from a field that does not use it: like a dialog, the window then
    // presses its default button ("次へ" or "完了"), or the button that has the focus.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* target = focused && focused->isVisible() && focused->isEnabled() ? focused : next_;
        if (target->isVisible() && target->isEnabled()) target->click();
        return;
    }
    // Esc is "ｷｬﾝｾﾙ", with its question, as in every dialog of the program.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        if (cancel_->isVisible() && cancel_->isEnabled()) cancel_->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

TWizardPage* TForm1::MakePage(TPageKind kind) {
    switch (kind) {
        case TPageKind::Welcome: return new TWelcomePage(context_);
        case TPageKind::DataSelection:
            dataPage_ = new TDataSelectionPage(context_);
            connect(dataPage_, &TDataSelectionPage::DataSetConfirmed, this, &TForm1::TakeDataSet);
            return dataPage_;
        case TPageKind::Conditions: return conditionsPage_ = new TConditionsPage(context_);
        case TPageKind::FormEdition: return new TFormEditionPage(context_);
        case TPageKind::MainAccounts: return new TAccountAssignmentPage(context_, QStringLiteral("概況書の『7 主要科目』"));
        case TPageKind::MonthlySales:
            return new TAccountAssignmentPage(context_, QStringLiteral("概況書の『15 月別の売上高等の状況』ﾌﾞﾛｯｸ"));
        case TPageKind::EquityStatement: return new TEquityStatementPage(context_);
        case TPageKind::ChangeReasons: return new TChangeReasonsPage(context_);
        case TPageKind::OutputFile: return outputFilePage_ = new TOutputFilePage(context_);
        case TPageKind::Summary:
            return summaryPage_ = new TSummaryPage(context_, {[this] { return conditionsPage_->Choice(); },
                                                              [this] { return outputFilePage_->TypedFile(); }});
    }
    return nullptr;
}

QPushButton* TForm1::OpenDataButton() const { return dataPage_->OpenDataButton(); }
QTableWidget* TForm1::DataGrid() const { return dataPage_->DataGrid(); }
TxKikanPanel16* TForm1::Panel() const { return conditionsPage_->Panel(); }
QRadioButton* TForm1::TaxIncluded() const { return conditionsPage_->TaxIncluded(); }
QRadioButton* TForm1::TaxExcluded() const { return conditionsPage_->TaxExcluded(); }
QLineEdit* TForm1::FileEdit() const { return outputFilePage_->FileEdit(); }
QPushButton* TForm1::BrowseButton() const { return outputFilePage_->BrowseButton(); }
QPlainTextEdit* TForm1::Summary() const { return summaryPage_->Summary(); }
QPushButton* TForm1::InspectButton() const { return summaryPage_->InspectButton(); }
const std::optional<TExportConditions>& TForm1::Conditions() const { return summaryPage_->Conditions(); }

QLabel* TForm1::PageText(const char* name) const { return findChild<QLabel*>(name); }

void TForm1::ApplyPagePlan() {
    const TTargetKind code = context_.Target();
    for (TWizardPage* page : pages_) page->Prepare(code);
    for (TPageKind kind : WizardPageOrder())
        if (PageRemoved(kind, code, called_)) wizard_->RemovePage(Q(PageName(kind)));
    wizard_->SetNextButton(next_);
    FitWindow();
}

TWizardPage* TForm1::CurrentPage() const { return static_cast<TWizardPage*>(wizard_->currentWidget()); }

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shownOnce_ || !created_) return;
    shownOnce_ = true;
    // After the window has painted: the logon window opens over it.
    QTimer::singleShot(0, this, &TForm1::FirstShow);
}

void TForm1::FirstShow() {
    // Ended before it was ever used (a signal at start-up): no logon.
    if (!isVisible()) return;
    repaint();
    session_->Context().Shared.ApplicationName = "ロメダ連動コンポーネント";
    const bool loggedOn = screens_.Logon && screens_.Logon(this, session_->Context());
    if (!loggedOn) {
        session_->AbandonLogon();
        ended_ = true;
        CloseByProgram();
        return;
    }
    if (!session_->AcceptLogon()) {
        ended_ = true;
        CloseByProgram();
    }
}

void TForm1::CloseByProgram() {
    closingByProgram_ = true;
    close();
    closingByProgram_ = false;
}

void TForm1::EndBySignal() {
    if (isVisible() && !closingByProgram_) outcome_ = TOutcomeCode::Cancelled;
    // The databases are released on this thread, so work of another thread ends first; a box or
    // dialog waiting for the user is closed unanswered, and the code that opened it goes on.
    if (!BusyWorkRunning())
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        }
    if (BusyWorkRunning() || QApplication::activeModalWidget()) {
        QTimer::singleShot(20, this, &TForm1::EndBySignal);
        return;
    }
    if (isVisible()) CloseByProgram();
    QApplication::quit();
}

void TForm1::closeEvent(QCloseEvent* e) {
    // Closed from outside (close box, system menu, another program): cancelled, without a question.
    if (!closingByProgram_) outcome_ = TOutcomeCode::Cancelled;
    ReleaseDatabases();
    e->accept();
}

void TForm1::ReleaseDatabases() {
    if (released_ || !session_) return;
    released_ = true;
    if (!created_) return;
    const TProgressView view = isVisible() ? ProgressViewOf(*progress_, this, context_.AnimationFile) : TProgressView{};
    RunBusy(nullptr, [&] {
        if (summaryPage_) summaryPage_->WaitForInspection();
        session_->Release(view);
    });
}

void TForm1::CancelClick() {
    if (ShowMessage(MsgKind::Information,
                    "[キャンセル]ボタンが押されました。\r連動データの作成ウィザードを終了してもよろしいですか？\r",
                    {MsgButton::Yes, MsgButton::No}) != MsgButton::Yes)
        return;
    outcome_ = TOutcomeCode::Cancelled;
    CloseByProgram();
}

void TForm1::OnNextClicking(bool& allow) {
    allow = false;
    TWizardPage* page = CurrentPage();
    if (!page->CheckForward()) return;
    // A calling product names the file; it is checked where the user would have typed it, when the
    // summary is made, and not only when the file is written.
    if (called_ && page->DecidesConditions() && LastPageDecidingConditions() &&
        !CheckExportFileName(params_.ExportFileName, context_.SystemDrive))
        return;
    page->Leave();
    if (page->DecidesConditions() && LastPageDecidingConditions()) summaryPage_->Build();
    allow = true;
}

bool TForm1::LastPageDecidingConditions() const {
    for (int i = wizard_->currentIndex() + 1; i < wizard_->count(); ++i)
        if (static_cast<TWizardPage*>(wizard_->widget(i))->DecidesConditions()) return false;
    return true;
}

void TForm1::TakeDataSet() {
    // Only the pages of this target's walk: the others are never shown.
    for (int i = 0; i < wizard_->count(); ++i) static_cast<TWizardPage*>(wizard_->widget(i))->TakeDataSet();
    // The pages' texts for the data set may need more room.
    FitWindow();
}

void TForm1::OnNextClick(bool finalState) {
    if (!finalState) return;
    if (const std::optional<TOutcomeCode> outcome = summaryPage_->Finish()) {
        outcome_ = *outcome;
        if (*outcome != TOutcomeCode::Cancelled) CloseByProgram();
    }
}

}  // namespace rendo
