#include "TForm1.h"

#include <filesystem>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ConnectionSettings.h"
#include "BusyWork.h"
#include "DataCheck.h"
#include "DataSelectionStep.h"
#include "FiguresText.h"
#include "FrameHooks.h"
#include "IncomeKind.h"
#include "KikanRules.h"
#include "MessageBox.h"
#include "NotifyCaller.h"
#include "PagePlan.h"
#include "RunExport.h"
#include "SelectedData.h"
#include "SharedSettings.h"
#include "SpecialFolders.h"
#include "TExportSession.h"
#include "TUtiwakesyoDataExport.h"
#include "ProgressViewOf.h"
#include "TxAnimeProgressDialog.h"
#include "TxKikanPanel16.h"
#include "TxWizard.h"
#include "WizardSummary.h"

namespace rendo {
namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

QLabel* AddLabel(QWidget* page, const char* name, const QString& text, int x, int y, int w, int h = 18) {
    auto* l = new QLabel(text, page);
    l->setObjectName(name);
    l->setGeometry(x, y, w, h);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QString Fmt(const char* pattern, const std::string& a, const std::string& b = {}) {
    QString text = QString::fromUtf8(pattern);
    text.replace(text.indexOf("%s"), 2, Q(a));
    if (text.contains("%s")) text.replace(text.indexOf("%s"), 2, Q(b));
    return text;
}

constexpr int kPageWidth = 480;
constexpr int kPageHeight = 330;

}  // namespace

TForm1::TForm1(const std::string& programFile, const std::vector<std::string>& arguments, TWizardScreens screens)
    : programFile_(programFile), screens_(std::move(screens)), session_(std::make_unique<TExportSession>(programFile)) {
    BuildWindow();
    // 1. The shared frame's hooks.
    FrameHooks().HostQuery = [](int, const std::string&) { return 0; };
    FrameHooks().StartProcess = screens_.StartProcess;
    FrameHooks().DataCheck = CheckDataSet;
    // 2.
    systemDrive_ = SystemFolder();
    outcome_ = TOutcomeCode::Failed;
    wizard_->setCurrentIndex(0);
    // 3.
    const TStartMode mode = ReadStartParameters(arguments, params_);
    if (mode == TStartMode::Refused) return;
    called_ = mode == TStartMode::Called;
    if (called_) wizard_->RemovePage("page4");
    // 4.-8.
    if (!session_->CreateExportObject(params_.ExportFileName, params_.CallerValue)) return;
    // 9.
    documentFolder_ = DocumentsFolder();
    if (documentFolder_.empty()) documentFolder_ = std::filesystem::path(programFile_).parent_path().string();
    setWindowTitle(Q(session_->Exporter().WindowTitle));
    // 10.-12.
    FillWelcomeTexts();
    ApplyPagePlan();
    if (fileEdit_) fileEdit_->setText(Q(session_->Exporter().ExportFileName));
    created_ = true;
}

TForm1::~TForm1() {
    ReleaseDatabases();
    // Freeing the export object writes the target settings back.
    session_.reset();
    FrameHooks() = TFrameHooks{};
    NotifyCaller(params_, outcome_);
}

bool TForm1::Initialise() {
    if (!session_->Initialise()) return false;
    QApplication::setApplicationDisplayName(Q(session_->Exporter().WindowTitle));
    setWindowTitle(Q(session_->Exporter().WindowTitle));
    return true;
}

void TForm1::BuildWindow() {
    setObjectName("Form1");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kPageWidth + 20, kPageHeight + 60);
    wizard_ = new TxWizard(this);
    wizard_->setObjectName("xWizard1");
    wizard_->setGeometry(10, 8, kPageWidth, kPageHeight);
    for (const std::string& name : kWizardPageOrder) {
        QWidget* page = name == "page1"   ? BuildPage1()
                        : name == "page2" ? BuildPage2()
                        : name == "page3" ? BuildPage3()
                        : name == "page4" ? BuildPage4()
                        : name == "page5" ? BuildPage5()
                                          : BuildPassivePage(name.c_str());
        page->setObjectName(Q(name));
        wizard_->addWidget(page);
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(10, kPageHeight + 12, kPageWidth, 2);
    back_ = new QPushButton(this);
    back_->setObjectName("BackButton");
    back_->setGeometry(kPageWidth - 265, kPageHeight + 22, 85, 25);
    next_ = new QPushButton(this);
    next_->setObjectName("NextButton");
    next_->setGeometry(kPageWidth - 178, kPageHeight + 22, 85, 25);
    next_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel_->setObjectName("CancelButton");
    cancel_->setGeometry(kPageWidth - 80, kPageHeight + 22, 85, 25);
    wizard_->SetNextButton(next_);
    wizard_->SetBackButton(back_);
    wizard_->OnNextClicking = [this](QObject*, bool, bool& allow) { OnNextClicking(allow); };
    wizard_->OnNextClick = [this](QObject*, bool finalState) { OnNextClick(finalState); };
    connect(wizard_, &QStackedWidget::currentChanged, this, [this] {
        if (wizard_->CurrentPageName() == "page2" && grid_->rowCount() <= 1) openData_->setFocus();
    });
    connect(cancel_, &QPushButton::clicked, this, &TForm1::CancelClick);
    progress_ = new TxAnimeProgressDialog(this);
    // Centred on the screen.
    if (QScreen* screen = QApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

QWidget* TForm1::BuildPage1() {
    auto* page = new QWidget;
    AddLabel(page, "Label1a", {}, 16, 16, kPageWidth - 32, 40);
    AddLabel(page, "Label1b", {}, 16, 80, kPageWidth - 32, 150);
    return page;
}

QWidget* TForm1::BuildPage2() {
    auto* page = new QWidget;
    AddLabel(page, "Label2a", {}, 16, 16, kPageWidth - 32, 36)->setWordWrap(true);
    openData_ = new QPushButton(QStringLiteral("データ選択を開く"), page);
    openData_->setObjectName("Button2a");
    openData_->setGeometry(16, 58, 140, 25);
    connect(openData_, &QPushButton::clicked, this, &TForm1::OpenDataClick);
    grid_ = new QTableWidget(1, 2, page);
    grid_->setObjectName("ValueListEditor2a");
    grid_->setGeometry(16, 92, 150 + 261 + 4, 150);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 150);
    grid_->setColumnWidth(1, 261);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 2; ++c) {
        auto* item = new QTableWidgetItem(c == 0 ? QStringLiteral("項目") : QStringLiteral("内容"));
        item->setBackground(palette().color(QPalette::Button));
        grid_->setItem(0, c, item);
    }
    AddLabel(page, "Label2b", QStringLiteral("対象のデータが正しく指定されているか確認し、[次へ]をクリックしてください。"), 16,
             kPageHeight - 30, kPageWidth - 32);
    return page;
}

QWidget* TForm1::BuildPage3() {
    auto* page = new QWidget;
    AddLabel(page, "Label3a", QStringLiteral("計算条件を指定してください。"), 16, 16, kPageWidth - 32);
    periodComment_ = AddLabel(page, "Label3c", QStringLiteral("期首月～６ヶ月目までを選ぶと上期、７ヶ月目以降を選ぶと通期として処理します。"),
                              16, 38, kPageWidth - 32);
    periodComment_->hide();
    periodGroup_ = new QGroupBox(QStringLiteral("計算対象期間"), page);
    periodGroup_->setObjectName("GroupBox3a");
    periodGroup_->setGeometry(16, 60, kPageWidth - 32, 70);
    panel_ = new TxKikanPanel16(periodGroup_);
    panel_->setObjectName("xKikanPanel3a");
    panel_->setGeometry(12, 26, kPageWidth - 56, 28);
    panel_->SetStno(0);
    panel_->SetEdno(0);
    panel_->SetKikanMove(false);
    panel_->KBDMOUSE = true;
    connect(panel_, &TxKikanPanel16::MouseUp, this, &TForm1::OnPanelMouseUp);

    incomeGroup_ = new QGroupBox(QStringLiteral("所得種類（一般）"), page);
    incomeGroup_->setObjectName("GroupBox3c");
    incomeGroup_->setGeometry(16, 60, 220, 70);
    incomeBusiness_ = new QRadioButton(QStringLiteral("営業所得用"), incomeGroup_);
    incomeBusiness_->setGeometry(12, 24, 190, 20);
    incomeOther_ = new QRadioButton(QStringLiteral("その他所得用"), incomeGroup_);
    incomeOther_->setGeometry(12, 44, 190, 20);
    incomeGroup_->hide();

    taxGroup_ = new QGroupBox(QStringLiteral("消費税計算区分"), page);
    taxGroup_->setObjectName("GroupBox3b");
    taxGroup_->setGeometry(16, 140, 220, 70);
    taxIn_ = new QRadioButton(QStringLiteral("税込み"), taxGroup_);
    taxIn_->setObjectName("RadioButton3a");
    taxIn_->setGeometry(12, 24, 190, 20);
    taxEx_ = new QRadioButton(QStringLiteral("税抜き"), taxGroup_);
    taxEx_->setObjectName("RadioButton3b");
    taxEx_->setGeometry(12, 44, 190, 20);
    taxIn_->setChecked(true);

    targetItemsGroup_ = new QGroupBox(QStringLiteral("連動対象項目"), page);
    targetItemsGroup_->setObjectName("GroupBox3d");
    targetItemsGroup_->setGeometry(244, 140, kPageWidth - 260, 70);
    includeItems_ = new QCheckBox(QStringLiteral("「給料賃金の内訳」を始めとした情報を含める"), targetItemsGroup_);
    includeItems_->setGeometry(12, 30, kPageWidth - 284, 20);
    targetItemsGroup_->hide();

    AddLabel(page, "Label3b", QStringLiteral("計算条件が正しく指定されているか確認し、[次へ]をクリックしてください。"), 16,
             kPageHeight - 30, kPageWidth - 32);
    return page;
}

QWidget* TForm1::BuildPage4() {
    auto* page = new QWidget;
    AddLabel(page, "Label4a", {}, 16, 16, kPageWidth - 32, 36)->setWordWrap(true);
    auto* group = new QGroupBox(QStringLiteral("中間ﾌｧｲﾙ"), page);
    group->setObjectName("GroupBox4a");
    group->setGeometry(16, 70, kPageWidth - 32, 64);
    fileEdit_ = new QLineEdit(group);
    fileEdit_->setObjectName("Edit4a");
    fileEdit_->setGeometry(12, 26, kPageWidth - 140, 24);
    browse_ = new QPushButton(QStringLiteral("参照"), group);
    browse_->setObjectName("Button4a");
    browse_->setGeometry(kPageWidth - 120, 25, 70, 26);
    connect(browse_, &QPushButton::clicked, this, &TForm1::BrowseClick);
    AddLabel(page, "Label4b", QStringLiteral("中間ファイル名が正しく指定されているか確認し、[次へ]をクリックしてください。"), 16,
             kPageHeight - 30, kPageWidth - 32);
    return page;
}

QWidget* TForm1::BuildPage5() {
    auto* page = new QWidget;
    AddLabel(page, "Label5a", QStringLiteral("以上で設定が完了しました。"), 16, 16, kPageWidth - 32);
    AddLabel(page, "Label5b", QStringLiteral("内容を確認し、よろしければ[完了]をクリックしてください。"), 16, 38, kPageWidth - 32);
    summary_ = new QPlainTextEdit(page);
    summary_->setObjectName("Memo5a");
    summary_->setReadOnly(true);
    summary_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    summary_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-pitch Japanese font, so that the colons of the lines stand one under the other.
    QFont fixed(QStringLiteral("IPAGothic"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    summary_->setFont(fixed);
    summary_->setGeometry(16, 66, kPageWidth - 32, kPageHeight - 110);
    // Accountants look at what they file before they file it.
    inspect_ = new QPushButton(QStringLiteral("内容確認"), page);
    inspect_->setObjectName("InspectBtn");
    inspect_->setGeometry(kPageWidth - 16 - 100, kPageHeight - 38, 100, 28);
    connect(inspect_, &QPushButton::clicked, this, [this] {
        const std::string report = InspectionReport();
        if (report.empty()) return;
        QDialog box(this);
        box.setWindowTitle(QStringLiteral("内容確認"));
        auto* layout = new QVBoxLayout(&box);
        auto* text = new QPlainTextEdit(&box);
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setFont(summary_->font());
        text->setPlainText(Q(report));
        layout->addWidget(text);
        auto* close = new QPushButton(QStringLiteral("閉じる"), &box);
        connect(close, &QPushButton::clicked, &box, &QDialog::accept);
        layout->addWidget(close, 0, Qt::AlignRight);
        box.resize(640, 480);
        box.exec();
    });
    return page;
}

QWidget* TForm1::BuildPassivePage(const char* name) {
    // The pages of the other targets: their grids carry no behaviour in this program.
    auto* page = new QWidget;
    const std::string n = name;
    if (n == "page10") {
        auto* group = new QGroupBox(QStringLiteral("様式の種類"), page);
        group->setGeometry(16, 40, 300, 80);
        auto* oldEdition = new QRadioButton(QStringLiteral("旧様式"), group);
        oldEdition->setGeometry(12, 24, 200, 20);
        auto* newEdition = new QRadioButton(QStringLiteral("新様式"), group);
        newEdition->setGeometry(12, 46, 200, 20);
        newEdition->setChecked(true);
    } else if (n == "page6" || n == "page7") {
        AddLabel(page, "Label", n == "page6" ? QStringLiteral("概況書の『7 主要科目』") : QStringLiteral("概況書の『15 月別の売上高等の状況』ﾌﾞﾛｯｸ"),
                 16, 16, kPageWidth - 32);
        (new QTableWidget(10, 2, page))->setGeometry(16, 40, kPageWidth - 32, 250);
    } else if (n == "page9") {
        equityStatement_ = new QCheckBox(QStringLiteral("株主資本等変動計算書を作成する"), page);
        equityStatement_->setGeometry(16, 16, 300, 20);
        AddLabel(page, "Label9a", QStringLiteral("[勘定科目]"), 16, 44, 200);
        auto* accounts = new QTableWidget(8, 2, page);
        accounts->setGeometry(16, 64, 220, 200);
        AddLabel(page, "Label9b", QStringLiteral("[変動事由]"), 244, 44, 200);
        auto* reasons = new QTableWidget(7, 2, page);
        reasons->setGeometry(244, 64, 220, 200);
        auto* notice = new QLabel(QStringLiteral("※ 注意 ※\n損益計算書の 「剰余金増加額」 または 「剰余金減少額」の 科目残高が発生して\n"
                                                 "いる場合は該当科目の連動は行われません。\n"
                                                 "データ連動後に、「法人税のロメダ」より残高を入力する必要があります。"),
                                  page);
        notice->setObjectName("Panel9a");
        notice->setGeometry(0, 0, kPageWidth, kPageHeight);
        notice->setAutoFillBackground(true);
        notice->hide();
        auto paint = [=](bool on) {
            for (QWidget* w : std::initializer_list<QWidget*>{accounts, reasons}) w->setEnabled(on);
        };
        connect(equityStatement_, &QCheckBox::toggled, page, paint);
        paint(false);
    } else if (n == "page8") {
        (new QTableWidget(20, 2, page))->setGeometry(16, 16, kPageWidth - 32, 280);
    }
    return page;
}

QLabel* TForm1::PageText(const char* name) const { return findChild<QLabel*>(name); }

void TForm1::FillWelcomeTexts() {
    const TUtiwakesyoDataExport& ex = session_->Exporter();
    QLabel* upper = PageText("Label1a");
    if (called_) {
        upper->setText(Fmt("『%s』から『%s』へデータの連動をおこないます。", ex.ProgramName, ex.TargetProductName));
    } else {
        upper->setText(Fmt("『%s』から『%s』へデータを連動させるための", ex.ProgramName, ex.TargetProductName) +
                       QStringLiteral("\n中間ファイルを作成します。"));
        PageText("Label4a")->setText(Fmt("連動先となる『%s』で使用する中間ファイルを指定します。", ex.TargetProductName));
    }
    PageText("Label1b")->setText(Fmt("『%s』が起動している場合は終了してください。", ex.ProgramName) +
                                 QStringLiteral("\n\n\n\n\n\n作成を始めるには[次へ]をクリックしてください。"));
    PageText("Label2a")->setText(QStringLiteral("連動元となる対象データを「データ選択を開く」ボタンを押して指定します。"));
}

void TForm1::ApplyPagePlan() {
    const std::string code = TargetCode();
    for (const std::string& page : kWizardPageOrder)
        if (PageRemoved(page, code, called_)) wizard_->RemovePage(Q(page));
    if (code == "HJ" || code == "RC") {
        panel_->setEnabled(false);
        panel_->setEnabled(true);
        panel_->SetKikanMove(false);
        if (equityStatement_) equityStatement_->setChecked(true);
    } else if (code == "SY") {
        panel_->SetKikanMove(true);
        taxGroup_->hide();
    } else if (code == "ST") {
        targetItemsGroup_->show();
        includeItems_->setChecked(false);
    }
    wizard_->SetNextButton(next_);
}

std::string TForm1::TargetCode() const { return session_->Exporter().TargetCode; }

bool TForm1::PageInWizard(const char* name) const { return wizard_->Page(name) != nullptr; }

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (shownOnce_ || !created_) return;
    shownOnce_ = true;
    // After the window has painted: the logon window opens over it.
    QTimer::singleShot(0, this, &TForm1::FirstShow);
}

void TForm1::FirstShow() {
    repaint();
    SharedSettings().ApplicationName = "ロメダ連動コンポーネント";
    const bool loggedOn = screens_.Logon && screens_.Logon(this);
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
    const TProgressView view = isVisible() ? ProgressViewOf(*progress_, this) : TProgressView{};
    RunBusy(nullptr, [&] { session_->Release(view); });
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
    const QString page = wizard_->CurrentPageName();
    const std::string code = TargetCode();
    const bool noConditionsPage = code == "HJ_G" || code == "ST_G" || code == "RC_G";
    if (page == "page2") {
        if (!ConfirmDataSelection()) return;
        PreparePage3();
        if (called_ && noConditionsPage) BuildSummary();
    } else if (page == "page3") {
        LeavePage3();
        if (called_) BuildSummary();
    } else if (page == "page4") {
        if (!CheckOutputFile()) {
            next_->setText(wizard_->NextButtonCap);
            return;
        }
        BuildSummary();
    }
    allow = true;
}

void TForm1::OnNextClick(bool finalState) {
    if (finalState) Finish();
}

bool TForm1::ConfirmDataSelection() {
    const TACCINF& a = SelectedData().AccInf;
    if (ConnectionSettings().SelectedDataPath.empty() || grid_->rowCount() <= 1) {
        ShowMessage(MsgKind::Warning, "会計データの選択が行われていません。\r「データ選択を開く」ボタンを押して選択して下さい。");
        openData_->setFocus();
        return false;
    }
    if (PageInWizard("page3")) {
        panel_->ShowPanelFiscalYear(a.SIME, a.KAISI, a.KIMATU, a.KISHU);
        panel_->SetStno(a.StartCell);
        panel_->SetEdno(a.EndCell);
        if (a.TAXDEFUH == 0) taxIn_->setChecked(true);
        if (a.TAXDEFUH == 1) taxEx_->setChecked(true);
    }
    const std::string code = TargetCode();
    if ((code == "ST" || code == "ST_G") && a.DATATYPE != 2) {
        ShowMessage(MsgKind::Warning, "指定された会計データは個人データではありません。\rもう一度、選びなおしてください。\r");
        return false;
    }
    return true;
}

void TForm1::PreparePage3() {
    const std::string code = TargetCode();
    const TACCINF& a = SelectedData().AccInf;
    if (code == "ST") {
        const int income = IncomeKindOf(a);
        PageText("Label3a")->setText(QStringLiteral("連動情報を指定してください。"));
        PageText("Label3b")->setText(QStringLiteral("正しく指定されているか確認し、[次へ]をｸﾘｯｸしてください。"));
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
    } else if (code == "HJ" || code == "RC") {
        periodComment_->show();
        if (QWidget* page9 = wizard_->Page("page9")) {
            QLabel* notice = page9->findChild<QLabel*>("Panel9a");
            const bool medical = a.DATATYPE == 3;
            if (medical) equityStatement_->setChecked(false);
            equityStatement_->setEnabled(!medical);
            notice->setVisible(medical);
        }
    }
}

void TForm1::OnPanelMouseUp() {
    const TACCINF& a = SelectedData().AccInf;
    const TKikanRuleResult r = RulesAfterSelection({TargetCode(), panel_->KikanMove(), a.StartCell, a.KAISINO, panel_->LastNo()},
                                                   {panel_->Stno(), panel_->Edno()});
    if (!r.Notice.empty()) ShowMessage(MsgKind::Information, r.Notice);
    panel_->SetStno(r.Selection.Stno);
    panel_->SetEdno(r.Selection.Edno);
}

void TForm1::LeavePage3() {
    const TACCINF& a = SelectedData().AccInf;
    const TKikanRuleResult r = RulesOnLeaving({TargetCode(), panel_->KikanMove(), a.StartCell, a.KAISINO, panel_->LastNo()},
                                              {panel_->Stno(), panel_->Edno()});
    if (!r.Notice.empty()) ShowMessage(MsgKind::Information, r.Notice);
    panel_->SetStno(r.Selection.Stno);
    panel_->SetEdno(r.Selection.Edno);
}

bool TForm1::CheckOutputFile() {
    const std::string text = S(fileEdit_->text());
    const std::filesystem::path path(text);
    if (text.empty() || path.filename().empty()) {
        ShowMessage(MsgKind::Warning, "中間ﾌｧｲﾙが指定されていません。\r指定してから[次へ]をｸﾘｯｸしてください。\r");
        return false;
    }
    std::string folder = path.parent_path().string();
    std::string drive = systemDrive_;
    if (!drive.ends_with('/')) drive += '/';
    if (!folder.empty() && !folder.ends_with('/')) folder += '/';
    if (folder == drive) {
        ShowMessage(MsgKind::Warning, "ｼｽﾃﾑﾄﾞﾗｲﾌﾞ(" + systemDrive_ + ")直下にﾌｧｲﾙは指定できません。\r" +
                                          "別のﾄﾞﾗｲﾌﾞまたはﾌｫﾙﾀﾞを指定してから[次へ]をｸﾘｯｸしてください。\r");
        return false;
    }
    return true;
}

void TForm1::BuildSummary() {
    const TACCINF& a = SelectedData().AccInf;
    const TUtiwakesyoDataExport& ex = session_->Exporter();
    const std::string code = TargetCode();
    const bool noConditionsPage = code == "HJ_G" || code == "ST_G" || code == "RC_G";
    TSummaryInput in;
    in.TargetCode = code;
    in.GyoumuPrefix = ex.GyoumuPrefix;
    in.ClientName = a.SHOUGOU;
    in.FiscalYear = a.NENDO;
    in.PeriodStart = a.KISHU;
    in.PeriodEnd = a.KIMATU;
    in.ClosingDay = a.SIME;
    in.Stno = noConditionsPage ? a.StartCell : panel_->Stno();
    in.Edno = noConditionsPage ? a.EndCell : panel_->Edno();
    in.LastNo = noConditionsPage ? a.EndCell : panel_->LastNo();
    in.TaxExcluded = !taxIn_->isChecked();
    in.DataKind = a.DATATYPE;
    in.SimplifiedTaxation = a.TAXKANNI;
    in.StandAlone = !called_;
    const std::string file = called_ ? params_.ExportFileName : SummaryExportFile(S(fileEdit_->text()), documentFolder_);
    in.ExportFile = file;
    std::optional<TTaxMode> tax;
    if (!noConditionsPage) tax = in.TaxExcluded ? TTaxMode::Excluding : TTaxMode::Including;
    TExportConditions c = session_->ConditionsFor(TPeriodRange(in.Stno, in.Edno, in.LastNo), tax, file);
    in.IncomeKind = c.IncomeKind;
    if (code == "ST" && (c.IncomeKind == 1 || c.IncomeKind == 2) && incomeGroup_->isVisible())
        c.IncomeKind = in.IncomeKind = incomeBusiness_->isChecked() ? 1 : 2;
    if (code == "ST_G") c.RoundingKind = a.SDAI_HASUU1;
    conditions_ = c;
    QStringList lines;
    for (const std::string& line : BuildSummaryLines(in)) lines << Q(line);
    summary_->setPlainText(lines.join('\n'));
}

std::string TForm1::InspectionReport() {
    if (!conditions_) return {};
    const TExportConditions c = *conditions_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<TInspection> inspection;
    try {
        inspection = RunBusyFor<std::optional<TInspection>>(nullptr, [&] { return session_->Inspect(c); });
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ShowMessage(MsgKind::Error, e.what());
        return {};
    }
    QApplication::restoreOverrideCursor();
    if (!inspection) return {};
    return BooksCheckReport(inspection->check) + "\n" + FormatFigures(inspection->figures, TFiguresFormat::Text);
}

void TForm1::Finish() {
    if (!conditions_) return;
    progress_->Caption = QStringLiteral("連動データの作成中");
    progress_->InfoLabel = QStringLiteral("連動データの作成中です…");
    // The program's busy indicator takes the place of the animation file.
    progress_->CommonAVI = true;
    progress_->AviFile.clear();
    progress_->CancelBtnShow = false;
    progress_->Open(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TOutcomeCode outcome = TOutcomeCode::Failed;
    try {
        const TExportConditions c = *conditions_;
        outcome = RunBusyFor<TOutcomeCode>(nullptr, [&] {
            return session_->Build(c, [this] { OnWindowThread([this] { progress_->SetAnimeActive(false); }); });
        });
    } catch (const std::exception& e) {
        progress_->Close();
        QApplication::restoreOverrideCursor();
        ShowMessage(MsgKind::Error, e.what());
        outcome_ = TOutcomeCode::Failed;
        CloseByProgram();
        return;
    }
    progress_->Close();
    QApplication::restoreOverrideCursor();
    ReportExportResult(outcome, !called_);
    outcome_ = outcome;
    if (outcome != TOutcomeCode::Cancelled) CloseByProgram();
}

void TForm1::OpenDataClick() {
    const TProgressView view = ProgressViewOf(*progress_, this);
    if (session_->CompanyConnected()) RunBusy(nullptr, [&] { session_->GiveUpDataSet(view); });
    const TUtiwakesyoDataExport& ex = session_->Exporter();
    const int r = OpenDataSelection(DataSelectionParams(ex.DataSelectionKind, ex.GenerationNumberText), true, [&] {
        return RunBusyFor<TOpenResult>(nullptr, [&] { return session_->OpenChosenDataSet(view); });
    });
    if (r == 1) {
        grid_->setRowCount(1);
        for (const auto& [key, value] : DataGridLines(SelectedData().AccInf)) {
            const int row = grid_->rowCount();
            grid_->insertRow(row);
            grid_->setItem(row, 0, new QTableWidgetItem(Q(key)));
            grid_->setItem(row, 1, new QTableWidgetItem(Q(value)));
        }
    }
    if (ConnectionSettings().SelectedDataPath.empty()) grid_->setRowCount(1);
}

void TForm1::BrowseClick() {
    QFileDialog dialog(this, QStringLiteral("中間ﾌｧｲﾙの指定"), Q(documentFolder_));
    dialog.setObjectName("SaveDialog4a");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({QStringLiteral("中間ﾌｧｲﾙ (*.xml *.XML)"), QStringLiteral("すべてのﾌｧｲﾙ(*.*) (*)")});
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    if (QFileInfo::exists(fileEdit_->text())) dialog.selectFile(fileEdit_->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) fileEdit_->setText(dialog.selectedFiles().first());
}

}  // namespace rendo
