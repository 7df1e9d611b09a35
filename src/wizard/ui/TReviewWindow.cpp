/*
 * Shows a dialog over one inspection: a summary line and a table of the check's findings, a tree
 * of account figures beside the prior year, and a part for the file being replaced when there is
 * one. The constructor moves the TInspection into a const member and builds both models and all
 * parts from it. Choosing a finding calls ShowFindingRow, which looks up its account in the
 * figures model and brings that row into view. The save button asks for a path, asks about
 * overwriting itself, and writes the figures as CSV. The window size is stored in user-scope INI
 * settings together with the screen's scale, and is reused only at that same scale.
 */
#include "TReviewWindow.h"

#include <filesystem>
#include <system_error>

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

#include "AtomicFile.h"
#include "FiguresText.h"
#include "MessageBox.h"
#include "TFiguresModel.h"
#include "TFindingsModel.h"
#include "TLastFilePart.h"

namespace rendo {
namespace {

// Size and scale are kept under separate keys, and the size is used only when the stored scale
// matches the current screen's.
const char* const kSizeKey = "ReviewWindow/Size";
const char* const kScaleKey = "ReviewWindow/Scale";

// Two decimals, so a ratio of 1.5 is stored as "1.50" and compared as text, which avoids comparing
// floating-point values.
QString ScaleText(const QScreen& screen) { return QString::number(screen.devicePixelRatio(), 'f', 2); }

//! The user's own settings of the wizard's windows (on Linux ~/.config/romeda/romeda-rendo.ini).
QSettings WindowSettings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "romeda", "romeda-rendo"); }

// One pass counts the errors, and every other finding is taken as a warning: three findings, one
// of them an error, read as 1 error and 2 warnings.
QString CheckSummaryText(const TBooksCheck& check) {
    if (check.findings.empty()) return QStringLiteral("チェック結果: 問題は見つかりませんでした");
    size_t errors = 0;
    for (const TBooksFinding& f : check.findings) errors += f.level == TBooksFinding::Level::Error ? 1 : 0;
    return QStringLiteral("チェック結果: エラー %1 件、警告 %2 件").arg(errors).arg(check.findings.size() - errors);
}

}  // namespace

TReviewWindow::TReviewWindow(TInspection inspection, std::string csvFile, QWidget* parent)
    : QDialog(parent), inspection_(std::move(inspection)), csvFile_(std::move(csvFile)) {
    setWindowTitle(QStringLiteral("内容確認"));
    setObjectName("ReviewWindow");
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);

    auto* checkPart = new QWidget;
    auto* checkLayout = new QVBoxLayout(checkPart);
    checkLayout->setContentsMargins(0, 0, 0, 0);
    checkSummary_ = new QLabel(CheckSummaryText(inspection_.check));
    checkLayout->addWidget(checkSummary_);
    // Both models are parented to the dialog, so Qt deletes them when the dialog is deleted.
    findingsModel_ = new TFindingsModel(inspection_.check.findings, this);
    findings_ = new QTableView;
    findings_->setObjectName("Findings");
    findings_->setModel(findingsModel_);
    findings_->setSelectionBehavior(QAbstractItemView::SelectRows);
    findings_->setSelectionMode(QAbstractItemView::SingleSelection);
    findings_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    findings_->setWordWrap(false);
    findings_->setTabKeyNavigation(false);
    findings_->setAccessibleName(QStringLiteral("チェック結果"));
    // The summary text also serves as the table's description, so a screen reader hears the counts
    // of errors and warnings.
    findings_->setAccessibleDescription(checkSummary_->text());
    findings_->verticalHeader()->hide();
    // Word wrap is off, so each row is one line high plus 6 pixels.
    findings_->verticalHeader()->setDefaultSectionSize(findings_->fontMetrics().height() + 6);
    findings_->horizontalHeader()->setSectionResizeMode(TFindingsModel::Level, QHeaderView::ResizeToContents);
    findings_->horizontalHeader()->setStretchLastSection(true);
    // With no findings the table is hidden and only the summary line is shown.
    findings_->setVisible(!inspection_.check.findings.empty());
    checkLayout->addWidget(findings_, 1);

    auto* figuresPart = new QWidget;
    auto* figuresLayout = new QVBoxLayout(figuresPart);
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    auto* figuresLabel = new QLabel(QStringLiteral("科目残高"));
    figuresLayout->addWidget(figuresLabel);
    figuresModel_ = new TFiguresModel(inspection_.figures, inspection_.prior, this);
    figures_ = new QTreeView;
    figures_->setObjectName("Figures");
    // A tree takes no name from its label: it is given one.
    figuresLabel->setBuddy(figures_);
    figures_->setAccessibleName(figuresLabel->text());
    // Thousands of rows of one height: the view need not ask each for its size.
    figures_->setUniformRowHeights(true);
    figures_->setModel(figuresModel_);
    // The expand arrows sit in the Name column instead of the first column.
    figures_->setTreePosition(TFiguresModel::Name);
    figures_->setSelectionBehavior(QAbstractItemView::SelectRows);
    figures_->setSelectionMode(QAbstractItemView::SingleSelection);
    figures_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    figures_->setAlternatingRowColors(true);
    // Every account starts expanded, so its sub-accounts are visible without clicking.
    figures_->expandAll();
    figuresLayout->addWidget(figures_, 1);
    // Said once for the whole table, not in every row of an empty column.
    priorNote_ = new QLabel(QString::fromUtf8(kNoPriorYear));
    priorNote_->setObjectName("PriorYearNote");
    // The note shows only when no prior year is on record.
    priorNote_->setVisible(!inspection_.prior.onRecord);
    figuresLayout->addWidget(priorNote_);

    // Only when the export would replace a file: what the new one changes against it.
    if (inspection_.sinceLastFile || !inspection_.lastFileProblem.empty())
        lastFile_ = new TLastFilePart(inspection_.sinceLastFile, inspection_.lastFileProblem);

    const bool findings = !inspection_.check.findings.empty();
    if (!findings && !lastFile_) {
        // Nothing to share the height with: the summary's line above the figures, and no grip
        // between them that moves nothing.
        layout->addWidget(checkPart);
        layout->addWidget(figuresPart, 1);
    } else {
        // With no findings the summary stays a fixed line above the splitter, and only the figures
        // and the part for the replaced file share the height.
        if (!findings) layout->addWidget(checkPart);
        auto* splitter = new QSplitter(Qt::Vertical);
        splitter->setChildrenCollapsible(false);
        if (findings) splitter->addWidget(checkPart);
        splitter->addWidget(figuresPart);
        if (lastFile_) splitter->addWidget(lastFile_);
        // The figures get stretch 3 and every other part 1, so with findings and a replaced file
        // the figures take three fifths of the height.
        for (int i = 0; i < splitter->count(); ++i)
            splitter->setStretchFactor(i, splitter->widget(i) == figuresPart ? 3 : 1);
        layout->addWidget(splitter, 1);
    }

    auto* buttons = new QHBoxLayout;
    saveCsv_ = new QPushButton(QStringLiteral("CSVに保存"));
    saveCsv_->setObjectName("SaveCsvBtn");
    close_ = new QPushButton(QStringLiteral("閉じる"));
    close_->setObjectName("CloseBtn");
    // Enter closes the window unless another button has focus.
    close_->setDefault(true);
    buttons->addWidget(saveCsv_);
    buttons->addStretch(1);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    connect(saveCsv_, &QPushButton::clicked, this, &TReviewWindow::AskAndSaveCsv);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    // A click covers clicking the row that is already current, which emits no row change; the
    // currentRowChanged connection below covers moves made with the keyboard.
    connect(findings_, &QTableView::clicked, this, [this](const QModelIndex& at) { ShowFindingRow(at.row()); });
    connect(findings_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& at) { ShowFindingRow(at.row()); });

    // Columns are sized before the window, because SizeColumns sets the tree's minimum width and
    // that feeds minimumSizeHint below.
    SizeColumns();
    // A size is kept with the scale it was given at: the same numbers at another scale are another
    // window (640 × 400 left at scale 2 is a small window at scale 1).
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Starts at 960 × 640. A stored size replaces it only at a matching scale, is then capped to
    // the screen's free area, and is raised to the layout's minimum, so a size saved on a larger
    // screen still fits.
    QSize size(960, 640);
    const QSettings settings = WindowSettings();
    if (screen && settings.value(kScaleKey).toString() == ScaleText(*screen))
        size = settings.value(kSizeKey, size).toSize();
    if (screen) size = size.boundedTo(screen->availableGeometry().size());
    resize(size.expandedTo(minimumSizeHint()));
}

void TReviewWindow::SizeColumns() {
    // From the widest text of each column rather than from every row: a large data set has
    // thousands, and the font's digits are all of one width.
    const QFontMetrics metrics(figures_->font());
    QHeaderView* header = figures_->header();
    header->setStretchLastSection(false);
    // The padding is the width of two digits, added to every fixed column.
    const int padding = metrics.horizontalAdvance(QStringLiteral("00"));
    for (const TFiguresModel::Column column : {TFiguresModel::Code, TFiguresModel::SubCode, TFiguresModel::Balance,
                                               TFiguresModel::Prior, TFiguresModel::Change, TFiguresModel::Rate}) {
        const int text = metrics.horizontalAdvance(figuresModel_->WidestText(column));
        const int caption = header->fontMetrics().horizontalAdvance(figuresModel_->headerData(column, Qt::Horizontal).toString());
        // Each column is as wide as its widest value or its caption, whichever is wider.
        header->resizeSection(column, std::max(text, caption) + padding);
    }
    // Name takes whatever width the fixed columns leave.
    header->setSectionResizeMode(TFiguresModel::Name, QHeaderView::Stretch);
    header->setMinimumSectionSize(metrics.horizontalAdvance(QStringLiteral("0000")));
    // The tree asks for at least half the columns' total width, so a narrowed window squeezes Name
    // before the figures.
    figures_->setMinimumWidth(header->length() / 2);
}

void TReviewWindow::ShowFindingRow(int row) {
    // Rows out of range and findings without an account are ignored, and so is an account that the
    // figures do not contain.
    if (row < 0 || row >= findingsModel_->rowCount()) return;
    const TBooksFinding& f = findingsModel_->Finding(row);
    if (f.account.empty()) return;
    const QModelIndex at = figuresModel_->Find(f.account, f.sub);
    if (!at.isValid()) return;
    // A sub-account's parent is expanded first, because the user may have collapsed it.
    if (at.parent().isValid()) figures_->expand(at.parent());
    figures_->setCurrentIndex(at);
    figures_->scrollTo(at, QAbstractItemView::PositionAtCenter);
}

bool TReviewWindow::SaveCsv(const std::string& path) {
    try {
        // Formats with the prior year for comparison; any exception, from formatting or from
        // writing, becomes an error message and a false result.
        WriteFileAtomically(path, FormatFigures(inspection_.figures, TFiguresFormat::Csv, &inspection_.prior));
        return true;
    } catch (const std::exception& e) {
        ShowMessage(MsgKind::Error, "CSVファイルを保存できませんでした。\r" + std::string(e.what()));
        return false;
    }
}

void TReviewWindow::AskAndSaveCsv() {
    // The file dialog's own question would depend on the platform's dialog (and speak its
    // language); this one is asked the way every question of the wizard is.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("CSVに保存"), QString::fromStdString(csvFile_),
                                                      QStringLiteral("CSVファイル (*.csv)"), nullptr,
                                                      QFileDialog::DontConfirmOverwrite);
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    const std::string file = path.toStdString();
    // An error from the existence check counts as no file, so the save goes ahead without asking.
    std::error_code ec;
    if (std::filesystem::exists(file, ec) &&
        ShowMessage(MsgKind::Confirmation, "「" + file + "」は既にあります。\r上書きしますか？", {MsgButton::Yes, MsgButton::No}) !=
            MsgButton::Yes)
        return;
    SaveCsv(file);
}

// Accept, reject and closing from the title bar all end in done, so the size is saved however the
// window closes; the scale is written only when the window has a screen.
void TReviewWindow::done(int result) {
    QSettings settings = WindowSettings();
    settings.setValue(kSizeKey, size());
    if (const QScreen* shownOn = screen()) settings.setValue(kScaleKey, ScaleText(*shownOn));
    QDialog::done(result);
}

}  // namespace rendo
